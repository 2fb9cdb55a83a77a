// The progress bar (PROGRESS_CLASS with PBS_SMOOTH), subclassed so that its
// messages speak in the exact numbers.
#include "progress_bar.h"

#include <commctrl.h>

namespace toolkit {

namespace {

// Our own way to the control's real position and range, in pixels.
const UINT kDrawLength = WM_APP + 1;
const UINT kDrawRange = WM_APP + 2;

}  // namespace

HWND ProgressBar::CreateHandle(HWND parent, const Bounds& bounds, const std::string&)
{
    const HWND handle = CreateStock(PROGRESS_CLASSA, WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 0, parent, bounds, "");
    if (handle) {
        RECT client;
        GetClientRect(handle, &client);
        width_ = client.right - client.left;
        SendMessageA(handle, kDrawRange, width_, 0);
        SendMessageA(handle, kDrawLength, 0, 0);
    }
    return handle;
}

void ProgressBar::SetProgress(int position, int maximum)
{
    position_ = position;
    max_ = maximum;
    // The control holds the length within its width.
    const int length = max_ > 0 ? static_cast<int>(static_cast<long long>(position_) * width_ / max_) : 0;
    if (length == drawnLength_)
        return;
    drawnLength_ = length;
    SendMessageA(Handle(), kDrawLength, length, 0);
}

bool ProgressBar::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    // The control itself counts in pixels: its range is its width.
    case kDrawLength: result = DefSubclassProc(window, PBM_SETPOS, wParam, 0); return true;
    case kDrawRange: result = DefSubclassProc(window, PBM_SETRANGE32, 0, static_cast<LPARAM>(wParam)); return true;
    case PBM_GETPOS: result = position_; return true;
    case PBM_GETRANGE:
        if (lParam) {
            auto* range = reinterpret_cast<PBRANGE*>(lParam);
            range->iLow = 0;
            range->iHigh = max_;
        }
        result = wParam ? 0 : max_;
        return true;
    case PBM_SETPOS:
        result = position_;
        SetPosition(static_cast<int>(wParam));
        return true;
    case PBM_SETRANGE32:
        result = MAKELRESULT(0, max_);
        SetMax(static_cast<int>(lParam));
        return true;
    }
    return false;
}

}  // namespace toolkit
