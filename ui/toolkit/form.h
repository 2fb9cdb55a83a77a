// A top-level form: fixed single border, system menu and minimise box,
// centred on the screen, with a client area of the size it is created with.
#pragma once

#include "control.h"

namespace toolkit {

class Form : public Control {
public:
    // Runs when this form becomes the application's active form; dialogs,
    // other programs and minimising do not count.
    Event onActivate;

    void SetIcon(HICON icon);
    void Show();
    // Asks the form to close, as its close box does.
    void Close();

protected:
    HWND CreateHandle(HWND parent, const Bounds& clientBounds, const std::string& caption) override;
    bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    static Form* activeForm_;
};

}  // namespace toolkit
