// A panel: a frame with a lowered outer bevel that holds other controls
// and can take the keyboard focus.
#pragma once

#include "control.h"

namespace toolkit {

class Panel : public Control {
protected:
    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;
    bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace toolkit
