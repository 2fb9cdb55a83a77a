// A check box with a click event.
#pragma once

#include "control.h"

namespace toolkit {

class CheckBox : public Control {
public:
    // Runs when the box is ticked or cleared, by the user or by SetChecked.
    Event onClick;

    bool Checked() const { return checked_; }
    // The caption beside the box: the box and the gap after it take
    // kBoxWidth pixels of the layout.
    static constexpr int kBoxWidth = 17;
    bool CaptionFits() const override;
    void SetChecked(bool checked);

protected:
    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;
    // BN_CLICKED: the user changed the box.
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    bool checked_ = false;
};

}  // namespace toolkit
