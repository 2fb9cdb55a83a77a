// The spin edit.
#include "spin_edit.h"

#include <commctrl.h>

#include <algorithm>

#include "dpi.h"

namespace toolkit {

namespace {

// The arrows take the right end of the bounds, as wide as a scroll bar at
// the layout's scale, the edit the rest.
int ArrowsWidth()
{
    // The width is in layout units, so it can be taken off a layout width before scaling.
    return SystemMetricForDpi(SM_CXVSCROLL, kDesignDpi);
}

// With bounds at left 10 and 80 wide and arrows 17 wide, the edit spans 10 to 73 and the arrows
// start at 10 + 80 - 17 = 73.
Bounds EditBounds(const Bounds& bounds)
{
    return {bounds.left, bounds.top, bounds.width - ArrowsWidth(), bounds.height};
}

Bounds ArrowsBounds(const Bounds& bounds)
{
    return {bounds.left + bounds.width - ArrowsWidth(), bounds.top, ArrowsWidth(), bounds.height};
}

}  // namespace

void SpinEdit::ApplyScale()
{
    PlaceScaled(Handle(), EditBounds(BoundsRect()));
    PlaceScaled(upDown_, ArrowsBounds(BoundsRect()));
    FitFont(Caption());
}

HWND SpinEdit::CreateHandle(HWND parent, const Bounds& bounds, const std::string&)
{
    const Bounds editBounds = EditBounds(bounds);
    const Bounds arrowsBounds = ArrowsBounds(bounds);
    const HWND edit = CreateStock(L"EDIT", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
                                  WS_EX_CLIENTEDGE, parent, editBounds, std::to_string(value_));
    if (!edit)
        return nullptr;
    // Without UDS_SETBUDDYINT and UDS_ARROWKEYS the arrows neither write the edit's text nor take
    // its keys; ChangeValue and OnMessage do that.
    upDown_ = CreateStock(UPDOWN_CLASSW, WS_CHILD | WS_VISIBLE | UDS_NOTHOUSANDS, 0, parent, arrowsBounds, "");
    if (!upDown_)
        return nullptr;
    SendMessageW(upDown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    // Taking a buddy may move the arrows; put them back in their place.
    PlaceScaled(upDown_, arrowsBounds);
    // The range goes first because the control pulls a position outside its range to the nearest
    // end.
    SendMessageW(upDown_, UDM_SETRANGE32, minimum_, maximum_);
    SendMessageW(upDown_, UDM_SETPOS32, 0, value_);
    return edit;
}

// The minimum must not exceed the maximum, since ChangeValue hands both to std::clamp. A value of
// 50 under a new range of 0 to 30 becomes 30 and onChange runs; 20 stays, without the event.
void SpinEdit::SetRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    SendMessageW(upDown_, UDM_SETRANGE32, minimum_, maximum_);
    ChangeValue(value_);
}

// Arrows, keys, SetValue and SetRange all change the value through here. At a maximum of 100, Up
// asks for 101, is held at 100 and raises no event.
void SpinEdit::ChangeValue(int value)
{
    value = std::clamp(value, minimum_, maximum_);
    const bool changed = value != value_;
    value_ = value;
    SetWindowTextW(Handle(), std::to_wstring(value_).c_str());
    SendMessageW(upDown_, UDM_SETPOS32, 0, value_);
    // The event comes last, so that a handler finds value, text and arrows already in agreement.
    if (changed)
        Fire(onChange);
}

// The arrows are a sibling of the edit, not its child, so they have to be disabled separately.
void SpinEdit::SetEnabled(bool enabled)
{
    Control::SetEnabled(enabled);
    EnableWindow(upDown_, enabled);
}

bool SpinEdit::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    if (window != Handle())
        return false;
    result = 0;
    switch (message) {
    case WM_CHAR:
        // Tab, Enter and Escape belong to the window's navigation.
        if (wParam == '\t' || wParam == '\r' || wParam == 27)
            return false;
        MessageBeep(MB_OK);
        return true;
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO: MessageBeep(MB_OK); return true;
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) {
            ChangeValue(value_ + (wParam == VK_UP ? 1 : -1));
            return true;
        }
        // Delete produces no WM_CHAR, so it has to be stopped as a key.
        if (wParam == VK_DELETE) {
            MessageBeep(MB_OK);
            return true;
        }
        return false;
    }
    return false;
}

bool SpinEdit::OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // lParam points to an NMHDR only for WM_NOTIFY, so the message is tested before the header is
    // read.
    if (message == WM_NOTIFY && header->hwndFrom == upDown_ && header->code == static_cast<UINT>(UDN_DELTAPOS)) {
        ChangeValue(value_ + reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
        result = 1;  // the position is set by ChangeValue
        return true;
    }
    return Control::OnReflected(message, wParam, lParam, result);
}

}  // namespace toolkit
