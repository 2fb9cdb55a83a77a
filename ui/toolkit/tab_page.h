// One page of a tab control: a container shown while its tab is current.
#pragma once

#include "control.h"

namespace toolkit {

class TabControl;

class TabPage : public Control {
public:
    // Creates the page in `tabs` behind a new tab that shows `caption`; the
    // page covers the tab control's display area, and only the first page
    // shows at first.
    void Create(TabControl& tabs, const std::string& caption);

    // Gives the focus to the page's first control that takes it with the
    // Tab key, or to the page itself when it has none.
    void FocusFirstControl();

    // The page covers its tab control's display area again.
    void ApplyScale() override;

protected:
    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;

private:
    TabControl* tabs_ = nullptr;
};

}  // namespace toolkit
