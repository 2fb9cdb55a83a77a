// The sunken text field, a STATIC control with SS_SUNKEN.
#include "static_text.h"

namespace toolkit {

StaticText::~StaticText()
{
    if (brush_)
        DeleteObject(brush_);
}

HWND StaticText::CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption)
{
    // SS_NOTIFY: the field receives the mouse, so that its tooltip can show.
    return CreateStock(L"STATIC", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_SUNKEN | SS_NOTIFY, 0,
                       parent, bounds, caption);
}

void StaticText::SetColor(COLORREF color)
{
    if (color == color_)
        return;
    color_ = color;
    if (brush_)
        DeleteObject(brush_);
    brush_ = nullptr;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void StaticText::SetFontColor(COLORREF color)
{
    fontColor_ = color;
    InvalidateRect(Handle(), nullptr, TRUE);
}

bool StaticText::OnReflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    if (message != WM_CTLCOLORSTATIC)
        return false;
    if (!brush_)
        brush_ = CreateSolidBrush(color_);
    const HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, fontColor_);
    SetBkColor(dc, color_);
    result = reinterpret_cast<LRESULT>(brush_);
    return true;
}

}  // namespace toolkit
