// A flat button: frame only while the pointer is over it, a 16 x 16 picture
// left of its caption (the pair centred), a second picture while disabled;
// it never takes the keyboard focus. An "&" in its caption marks its access
// key: the dialog manager clicks it on Alt and that letter, and the letter
// is underlined as the system shows access keys (hidden until Alt is
// pressed, where the system's setting says so). A real BUTTON, it tells
// accessibility tools its name (the caption), role and state.
#pragma once

#include "control.h"

#include <commctrl.h>

namespace toolkit {

class FlatButton : public Control {
public:
    Event onClick;

    // A 32 x 16 bitmap resource: the normal picture, then the disabled one;
    // its bottom-left pixel's colour is drawn transparent.
    void SetPicture(UINT bitmapId);
    // The picture's size and the gap after it, at 96 dots per inch; drawn
    // at the host's scale.
    static constexpr int kPictureSize = 16;
    static constexpr int kPictureGap = 4;
    void ApplyScale() override;
    bool CaptionFits() const override;
    void SetEnabled(bool enabled) override;

protected:
    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;
    bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // WM_DRAWITEM: the button draws itself.
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Draw(const DRAWITEMSTRUCT& item) const;
    bool Contains(LPARAM point) const;
    void Redraw() const { InvalidateRect(Handle(), nullptr, FALSE); }

    HIMAGELIST pictures_ = nullptr;
    UINT pictureId_ = 0;
    bool hot_ = false;
    bool pressed_ = false;
};

}  // namespace toolkit
