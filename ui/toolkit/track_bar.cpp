// The track bar (TRACKBAR_CLASS).
#include "track_bar.h"

#include <commctrl.h>

#include <algorithm>

namespace toolkit {

HWND TrackBar::CreateHandle(HWND parent, const Bounds& bounds, const std::string&)
{
    const HWND handle = CreateStock(TRACKBAR_CLASSW, WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, 0,
                                    parent, bounds, "");
    if (handle) {
        // Both ends first, then one redraw.
        SendMessageW(handle, TBM_SETRANGEMIN, FALSE, min_);
        SendMessageW(handle, TBM_SETRANGEMAX, TRUE, max_);
        SendMessageW(handle, TBM_SETPOS, TRUE, position_);
    }
    return handle;
}

void TrackBar::SetRange(int minimum, int maximum)
{
    min_ = minimum;
    max_ = std::max(minimum, maximum);
    // Both ends first, then one redraw.
    SendMessageW(Handle(), TBM_SETRANGEMIN, FALSE, min_);
    SendMessageW(Handle(), TBM_SETRANGEMAX, TRUE, max_);
    // The position is held within the new range.
    SendMessageW(Handle(), TBM_SETPOS, TRUE, std::clamp(position_, min_, max_));
    Sync();
}

void TrackBar::SetPosition(int position)
{
    SendMessageW(Handle(), TBM_SETPOS, TRUE, std::clamp(position, min_, max_));
    Sync();
}

void TrackBar::SetLineSize(int size)
{
    SendMessageW(Handle(), TBM_SETLINESIZE, 0, size);
}

void TrackBar::SetPageSize(int size)
{
    SendMessageW(Handle(), TBM_SETPAGESIZE, 0, size);
}

void TrackBar::Sync()
{
    // The control has the last word on the position, and the change event
    // runs only when that differs from the one last seen.
    const int position = static_cast<int>(SendMessageW(Handle(), TBM_GETPOS, 0, 0));
    if (position == position_)
        return;
    position_ = position;
    Fire(onChange);
}

bool TrackBar::OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_HSCROLL) {
        Sync();
        result = 0;
        return true;
    }
    return Control::OnReflected(message, wParam, lParam, result);
}

}  // namespace toolkit
