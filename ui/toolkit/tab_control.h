// A tab control whose pages are child windows shown one at a time.
#pragma once

#include <vector>

#include "control.h"

namespace toolkit {

class TabPage;

class TabControl : public Control {
public:
    // Runs after the user has made another page current (TCN_SELCHANGE).
    Event onChange;

    int PageIndex() const { return current_; }
    // Makes a page current from code; the change event does not run.
    void SetPageIndex(int index);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TabPage& Page(int index) const { return *pages_[index]; }

    // Adds a tab for a page that is being created; returns the area that
    // the page covers, in this control's client coordinates.
    RECT AddPage(TabPage& page, const std::string& caption);
    // The area that the pages cover, in this control's client coordinates.
    RECT DisplayArea() const;

protected:
    HWND CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption) override;
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void ShowPage(int index);

    std::vector<TabPage*> pages_;
    int current_ = 0;
};

}  // namespace toolkit
