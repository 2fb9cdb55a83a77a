// One page of a tab control: a container shown while its tab is current.
#pragma once

#include "control.h"

namespace toolkit {

class TabPage : public Control {
public:
    // Gives the focus to the page's first control that takes it with the
    // Tab key, or to the page itself when it has none.
    void FocusFirstControl();

protected:
    // The parent must be a TabControl; the bounds are the tab control's.
    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;
};

}  // namespace toolkit
