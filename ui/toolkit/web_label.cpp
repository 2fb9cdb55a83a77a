// The hyperlink label window.
#include "web_label.h"

#include <shellapi.h>
#include <uxtheme.h>
#include <windowsx.h>

#include "wide_text.h"

namespace toolkit {

namespace {

// Draws an outlined link and opens its address when the left button is released over it. OnMessage
// drives it: moving in sets hot_ and leaving clears it, each with a repaint in which Paint takes
// the letter colour from TextColor. The label owns font_, which MakeFont replaces at each change
// of scale and the destructor frees.
const wchar_t kWebLabelClass[] = L"TalvadorWebLabel";

}  // namespace

WebLabel::~WebLabel()
{
    if (font_)
        DeleteObject(font_);
}

HWND WebLabel::CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption)
{
    RegisterWindowClass(kWebLabelClass, CS_HREDRAW | CS_VREDRAW, nullptr, nullptr);
    // The window is created visible and may paint soon, so the font has to exist first.
    MakeFont();
    return CreateOwnWindow(kWebLabelClass, WS_CHILD | WS_VISIBLE, 0, parent, bounds, caption);
}

// The negative height asks for character height without internal leading. At 144 dots per inch 16
// becomes 24.
void WebLabel::MakeFont()
{
    if (font_)
        DeleteObject(font_);
    // "Arial" 12 points, bold and underlined: 16 pixels at 96 dots per inch.
    font_ = CreateFontW(-Scaled(16), 0, 0, 0, FW_BOLD, FALSE, TRUE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
}

void WebLabel::ApplyScale()
{
    // The new font comes first, so that a repaint caused by the base class's scaling already uses
    // it.
    MakeFont();
    Control::ApplyScale();
}

bool WebLabel::OnMessage(HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (message) {
    case WM_ERASEBKGND:
        result = 1;  // the parent's background is drawn with the text
        return true;
    case WM_PAINT: Paint(window); return true;
    case WM_SETCURSOR:
        SetCursor(pointer_ ? pointer_ : LoadCursor(nullptr, IDC_HAND));
        result = TRUE;
        return true;
    case WM_MOUSEMOVE:
        // TME_LEAVE reports one departure and then lapses, so tracking is requested again on each
        // entry; hot_ keeps further moves from repeating the request and the repaint.
        if (!hot_) {
            hot_ = true;
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
            TrackMouseEvent(&track);
            InvalidateRect(window, nullptr, FALSE);
        }
        return true;
    case WM_MOUSELEAVE:
        hot_ = false;
        InvalidateRect(window, nullptr, FALSE);
        return true;
    case WM_LBUTTONUP: {
        RECT client;
        GetClientRect(window, &client);
        // The macros keep the sign of the coordinates, so a point left of or above the label stays
        // negative and fails the test.
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (PtInRect(&client, at))
            Open();
        return true;
    }
    }
    return false;
}

void WebLabel::Paint(HWND window)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    // WM_ERASEBKGND drew nothing, so the background has to be laid down before the text.
    DrawThemeParentBackground(window, dc, &paint.rcPaint);
    RECT client;
    GetClientRect(window, &client);
    const HGDIOBJ oldFont = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    const UINT format = DT_CENTER | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;
    const std::wstring text = Wide(Caption());
    const int length = static_cast<int>(text.size());
    // The outline: the text in the outline colour one pixel off in every
    // direction, then the letters themselves on top.
    SetTextColor(dc, outlineColor);
    // The nine offsets less the centre give eight copies. Each uses its own rectangle, leaving
    // client unmoved for the letters.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0)
                continue;
            RECT shifted = client;
            OffsetRect(&shifted, dx, dy);
            DrawTextW(dc, text.c_str(), length, &shifted, format);
        }
    }
    SetTextColor(dc, TextColor());
    DrawTextW(dc, text.c_str(), length, &client, format);
    // MakeFont deletes font_ later, and a font must not be deleted while selected into a device
    // context.
    SelectObject(dc, oldFont);
    EndPaint(window, &paint);
}

WebLabel::Opener WebLabel::opener = WebLabel::OpenWithShell;

void WebLabel::OpenWithShell(const std::string& address)
{
    // The shell's answer is not shown: a failure stays silent.
    ShellExecuteW(nullptr, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// A null opener makes a click do nothing.
void WebLabel::Open() const
{
    if (opener)
        opener(address_);
}

}  // namespace toolkit
