// The panel window.
#include "panel.h"

namespace toolkit {

namespace {

const wchar_t kPanelClass[] = L"TalvadorPanel";

}  // namespace

HWND Panel::CreateHandle(HWND parent, const Bounds& bounds, const std::string&)
{
    // The bevel follows the edges, so a resize must repaint everything, or old edges would remain
    // inside.
    RegisterWindowClass(kPanelClass, CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                        GetSysColorBrush(COLOR_BTNFACE));
    // WS_EX_CONTROLPARENT lets Tab reach the controls inside; Form's CollectTabStops descends only
    // into windows with it.
    return CreateOwnWindow(kPanelClass, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
                           parent, bounds, "");
}

bool Panel::OnMessage(HWND window, UINT message, WPARAM, LPARAM, LRESULT& result)
{
    if (message != WM_PAINT)
        return false;
    PAINTSTRUCT paint;
    // BeginPaint also validates the window; without it WM_PAINT would keep coming.
    const HDC dc = BeginPaint(window, &paint);
    RECT frame;
    GetClientRect(window, &frame);
    DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
    EndPaint(window, &paint);
    result = 0;
    return true;
}

}  // namespace toolkit
