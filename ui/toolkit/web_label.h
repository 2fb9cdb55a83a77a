// A hyperlink label: a bold underlined caption with a one-pixel outline,
// drawn on its parent's background, another colour under the pointer, a
// pointer of its own, and a left-button release that opens its address.
#pragma once

#include "control.h"

namespace toolkit {

class WebLabel : public Control {
public:
    ~WebLabel() override;

    const std::string& Address() const { return address_; }
    void SetAddress(const std::string& address) { address_ = address; }
    // The pointer shown over the label; the system's hand until one is set.
    void SetPointer(HCURSOR pointer) { pointer_ = pointer; }
    void ApplyScale() override;
    // The colour of the letters as now drawn.
    COLORREF TextColor() const { return hot_ ? hotColor : color; }

    // Hands an address to the system; the shell's "open" action unless
    // replaced (the tests record the address instead of starting a browser).
    using Opener = void (*)(const std::string& address);
    static void OpenWithShell(const std::string& address);
    static Opener opener;

    COLORREF color = RGB(0x00, 0x80, 0x00);
    COLORREF hotColor = RGB(0x00, 0xFF, 0x00);
    COLORREF outlineColor = RGB(0x00, 0x00, 0x80);

protected:
    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;
    bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Paint(HWND window);
    void MakeFont();
    void Open() const;

    std::string address_;
    HFONT font_ = nullptr;
    HCURSOR pointer_ = nullptr;
    bool hot_ = false;
};

}  // namespace toolkit
