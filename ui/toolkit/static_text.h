// A sunken text field: one left-aligned line on its own background colour.
#pragma once

#include "control.h"

namespace toolkit {

class StaticText : public Control {
public:
    ~StaticText() override;

    COLORREF Color() const { return color_; }
    void SetColor(COLORREF color);
    COLORREF FontColor() const { return fontColor_; }
    void SetFontColor(COLORREF color);

protected:
    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;
    // Answers WM_CTLCOLORSTATIC with the field's own colours.
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    COLORREF color_ = GetSysColor(COLOR_BTNFACE);
    COLORREF fontColor_ = GetSysColor(COLOR_WINDOWTEXT);
    HBRUSH brush_ = nullptr;
};

}  // namespace toolkit
