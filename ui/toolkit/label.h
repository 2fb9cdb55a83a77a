// A label: a fixed caption on its parent's background; takes no input.
#pragma once

#include "control.h"

namespace toolkit {

class Label : public Control {
protected:
    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

public:
    bool CaptionFits() const override;
};

}  // namespace toolkit
