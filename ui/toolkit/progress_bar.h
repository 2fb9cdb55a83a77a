// A smooth progress bar. The position and maximum it is given live here and
// are what PBM_GETPOS and PBM_GETRANGE answer; the control itself is told
// only the filled length in pixels, and only when that length changes, since
// every change it is told repaints it at once.
#pragma once

#include "control.h"

namespace toolkit {

class ProgressBar : public Control {
public:
    int Max() const { return max_; }
    int Position() const { return position_; }
    // Both numbers at once, drawn once.
    void SetProgress(int position, int maximum);
    void SetMax(int maximum) { SetProgress(position_, maximum); }
    void SetPosition(int position) { SetProgress(position, max_); }

protected:
    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;
    bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    int max_ = 100;
    int position_ = 0;
    int width_ = 0;
    int drawnLength_ = 0;
};

}  // namespace toolkit
