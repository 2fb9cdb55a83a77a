// A smooth progress bar. The exact position and maximum live here and are
// what PBM_GETPOS and PBM_GETRANGE answer; the control itself is told only
// the filled length in pixels, and only when that length changes, since
// every change it is told repaints it at once.
#pragma once

#include "control.h"
#include "monitor.h"

namespace toolkit {

class ProgressBar : public Control {
public:
    int Max() const { return held_.Max(); }
    int Position() const { return held_.Position(); }
    void SetMax(int maximum);
    void SetPosition(int position);
    // The filled length last drawn, in pixels.
    int DrawnLength() const { return drawnLength_; }

protected:
    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;
    bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Redraw();

    HeldProgress held_;
    int width_ = 0;
    int drawnLength_ = 0;
};

}  // namespace toolkit
