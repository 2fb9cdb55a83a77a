// The label, a STATIC control drawn transparently.
#include "label.h"

namespace toolkit {

bool Label::CaptionFits() const
{
    RECT client;
    GetClientRect(Handle(), &client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    return TextFits(Caption(), client.right, client.bottom);
}

HWND Label::CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption)
{
    // An "&" in the caption shows as itself, and a long caption is clipped, not wrapped.
    return CreateStock(L"STATIC", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, parent, bounds, caption);
}

bool Label::OnReflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    if (message != WM_CTLCOLORSTATIC)
        return false;
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    // The same system brush as the form's background; the system owns it, so it is never deleted.
    result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    return true;
}

}  // namespace toolkit
