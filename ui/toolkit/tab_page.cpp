// The tab page window.
#include "tab_page.h"

#include "tab_control.h"

namespace toolkit {

namespace {

// Creates the child windows that serve as tab pages and keeps them over the tab control's display
// area. Create stores tabs_ before the base class runs, because CreateHandle needs it to add the
// tab and to learn the area.
const wchar_t kPageClass[] = L"TalvadorTabPage";

}  // namespace

void TabPage::Create(TabControl& tabs, const std::string& caption)
{
    tabs_ = &tabs;
    Control::Create(tabs, {}, caption);
}

HWND TabPage::CreateHandle(HWND parent, const Bounds&, const std::string& caption)
{
    RegisterWindowClass(kPageClass, 0, LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE));
    // Read before AddPage, which raises the count; afterwards no page would count as the first.
    const bool first = tabs_->PageCount() == 0;
    const RECT area = tabs_->AddPage(*this, caption);
    const Bounds bounds{area.left, area.top, area.right - area.left, area.bottom - area.top};
    const DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (first ? WS_VISIBLE : 0);
    const HWND handle = CreateOwnWindow(kPageClass, style, WS_EX_CONTROLPARENT, parent, bounds, caption, true);
    RecordBounds(bounds);
    SetVisibleFlag(first);
    return handle;
}

// The area comes from the tab control's present size, so that control has to be resized before its
// pages. It is already in pixels and is not scaled again.
void TabPage::ApplyScale()
{
    const RECT area = tabs_->DisplayArea();
    const Bounds bounds{area.left, area.top, area.right - area.left, area.bottom - area.top};
    SetWindowPos(Handle(), nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RecordBounds(bounds);
    FitFont(Caption());
}

void TabPage::FocusFirstControl()
{
    for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        // All three bits are masked but two expected, so a disabled, hidden or non-tab child fails
        // the test.
        if ((style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE)) {
            ::SetFocus(child);
            return;
        }
    }
    ::SetFocus(Handle());
}

}  // namespace toolkit
