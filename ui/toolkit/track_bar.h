// A horizontal track bar without ticks: range, position, the arrow keys'
// step (line size) and the step of Page Up, Page Down and a channel click
// (page size).
#pragma once

#include "control.h"

namespace toolkit {

class TrackBar : public Control {
public:
    // Runs when the position changes: by the user, by SetPosition, or
    // because a new range moved it.
    Event onChange;

    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetRange(int minimum, int maximum);
    void SetMax(int maximum) { SetRange(min_, maximum); }
    void SetPosition(int position);
    void SetLineSize(int size);
    void SetPageSize(int size);

protected:
    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;
    // WM_HSCROLL: the user moved the thumb.
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Sync();

    int min_ = 0;
    int max_ = 10;
    int position_ = 0;
};

}  // namespace toolkit
