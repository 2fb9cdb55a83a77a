// The tab control (WC_TABCONTROL) and the switching of its pages.
#include "tab_control.h"

#include <commctrl.h>

#include "tab_page.h"
#include "wide_text.h"

namespace toolkit {

// Keeps a row of tabs and their page windows in step: the tab at an index belongs to the page at
// that index in pages_, and current_ is the page shown. A user's choice arrives in OnReflected
// after the control has already moved its selection, so only the page is switched and onChange
// runs. SetPageIndex has to move the selection itself, and TCM_SETCURSEL sends no TCN_SELCHANGE.
HWND TabControl::CreateHandle(HWND parent, const Bounds& bounds, const std::string&)
{
    return CreateStock(WC_TABCONTROLW,
                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | TCS_HOTTRACK |
                           TCS_MULTILINE | TCS_SCROLLOPPOSITE,
                       WS_EX_CONTROLPARENT, parent, bounds, "");
}

RECT TabControl::AddPage(TabPage& page, const std::string& caption)
{
    std::wstring text = Wide(caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(Handle(), TCM_INSERTITEMW, pages_.size(), reinterpret_cast<LPARAM>(&item));
    pages_.push_back(&page);
    // Measured after the insertion, since a new tab can start another row and shrink the area.
    return DisplayArea();
}

RECT TabControl::DisplayArea() const
{
    RECT area;
    GetClientRect(Handle(), &area);
    SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    return area;
}

void TabControl::SetPageIndex(int index)
{
    // The current index must not reach ShowPage, which would show the page and then hide it again.
    if (index < 0 || index >= PageCount() || index == current_)
        return;
    SendMessageW(Handle(), TCM_SETCURSEL, index, 0);
    ShowPage(index);
}

void TabControl::ShowPage(int index)
{
    TabPage& leaving = *pages_[current_];
    TabPage& entering = *pages_[index];
    const HWND focus = GetFocus();
    const bool focusWasInside = focus == leaving.Handle() || IsChild(leaving.Handle(), focus);
    // Set before the focus moves, so that enter handlers already read the new PageIndex.
    current_ = index;
    entering.SetVisible(true);
    // The focus follows into the new page when it was in the old one, so
    // that the new page's enter event runs before the change event.
    if (focusWasInside)
        entering.FocusFirstControl();
    leaving.SetVisible(false);
}

bool TabControl::OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(TCN_SELCHANGE)) {
        const int index = static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0));
        if (index >= 0 && index != current_) {
            ShowPage(index);
            Fire(onChange);
        }
        result = 0;
        return true;
    }
    return Control::OnReflected(message, wParam, lParam, result);
}

}  // namespace toolkit
