// A spin edit: a number between a minimum and a maximum that changes only
// by its arrows or the Up and Down keys; typing and pasting are refused.
// An EDIT with an UPDOWN control beside it.
#pragma once

#include "control.h"

namespace toolkit {

class SpinEdit : public Control {
public:
    // Runs when the value changes: by the arrows, the keys or SetValue, or
    // because a new range moved it.
    Event onChange;

    void SetRange(int minimum, int maximum);
    int MinValue() const { return minimum_; }
    int MaxValue() const { return maximum_; }
    int Value() const { return value_; }
    void SetValue(int value) { ChangeValue(value); }

    void SetEnabled(bool enabled) override;
    HWND UpDownHandle() const { return upDown_; }
    void ApplyScale() override;

protected:
    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;
    bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // UDN_DELTAPOS from the arrows.
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void ChangeValue(int value);

    HWND upDown_ = nullptr;
    int minimum_ = 0;
    int maximum_ = 100;
    int value_ = 0;
};

}  // namespace toolkit
