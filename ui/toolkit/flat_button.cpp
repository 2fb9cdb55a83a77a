// The flat button: an owner-drawn BUTTON whose mouse handling is its own,
// so that a click never moves the focus.
#include "flat_button.h"

#include <windowsx.h>

#include <map>
#include <utility>

#include "wide_text.h"

namespace toolkit {

namespace {

constexpr int kPictureSize = FlatButton::kPictureSize;

// The strip of a picture drawn `size` pixels high: each pixel of the
// 16-pixel pictures becomes a block of whole pixels, the nearest one taken
// for each pixel drawn (no blending, so no blur): exactly twice as large at
// 200 %, blocks of one and two pixels in turn at 150 %.
HBITMAP ScaledStrip(HBITMAP strip, const BITMAP& info, int size)
{
    const int width = info.bmWidth * size / kPictureSize;
    const HDC screen = GetDC(nullptr);
    const HDC from = CreateCompatibleDC(screen);
    const HDC to = CreateCompatibleDC(screen);
    const HBITMAP scaled = CreateCompatibleBitmap(screen, width, size);
    const HGDIOBJ oldFrom = SelectObject(from, strip);
    const HGDIOBJ oldTo = SelectObject(to, scaled);
    SetStretchBltMode(to, COLORONCOLOR);
    StretchBlt(to, 0, 0, width, size, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
    return scaled;
}

// One image list per picture and size, shared by the buttons that show it.
HIMAGELIST PictureList(UINT bitmapId, int size)
{
    static std::map<std::pair<UINT, int>, HIMAGELIST> lists;
    if (auto found = lists.find({bitmapId, size}); found != lists.end())
        return found->second;
    HBITMAP strip =
        static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, 0));
    if (!strip)
        return nullptr;
    BITMAP info;
    GetObjectW(strip, sizeof(info), &info);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, strip);
    const COLORREF transparent = GetPixel(dc, 0, info.bmHeight - 1);
    SelectObject(dc, old);
    DeleteDC(dc);
    if (size != kPictureSize) {
        const HBITMAP scaled = ScaledStrip(strip, info, size);
        DeleteObject(strip);
        strip = scaled;
    }
    const HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 2, 0);
    ImageList_AddMasked(list, strip, transparent);
    DeleteObject(strip);
    lists[{bitmapId, size}] = list;
    return list;
}

// The caption as drawn while access keys are hidden: each "&" that marks
// one taken out, "&&" drawn as one "&".
std::wstring WithoutAccessKey(const std::wstring& text)
{
    std::wstring shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

}  // namespace

HWND FlatButton::CreateHandle(HWND parent, const Bounds& bounds, const std::string& caption)
{
    return CreateStock(L"BUTTON", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, parent, bounds, caption);
}

void FlatButton::SetPicture(UINT bitmapId)
{
    pictureId_ = bitmapId;
    pictures_ = PictureList(bitmapId, Scaled(kPictureSize));
    Redraw();
}

void FlatButton::ApplyScale()
{
    Control::ApplyScale();
    if (pictureId_)
        SetPicture(pictureId_);
}

bool FlatButton::CaptionFits() const
{
    // The picture, the gap and the caption side by side, within the frame.
    RECT client;
    GetClientRect(Handle(), &client);
    const int edges = 2 * GetSystemMetrics(SM_CXEDGE);
    // Measured as it is drawn: the "&" that marks the access key takes no room.
    const std::wstring shown = WithoutAccessKey(Wide(Caption()));
    return TextFits(Utf8(shown), client.right - edges - Scaled(kPictureSize + kPictureGap), client.bottom - edges);
}

void FlatButton::SetEnabled(bool enabled)
{
    if (!enabled)
        hot_ = pressed_ = false;
    Control::SetEnabled(enabled);
    Redraw();
}

bool FlatButton::Contains(LPARAM point) const
{
    RECT client;
    GetClientRect(Handle(), &client);
    // The signed macros matter during capture: a pointer 5 pixels left of the button is -5, which
    // LOWORD would read as 65531.
    const POINT at{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    return PtInRect(&client, at) != 0;
}

bool FlatButton::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (message) {
    case BM_CLICK:
        // From the dialog manager on the button's access key, or from an
        // accessibility tool: the click, the focus left where it is.
        if (Enabled())
            Fire(onClick);
        return true;
    case WM_UPDATEUISTATE:
        // The access keys shown or hidden: drawn again.
        result = DefSubclassProc(window, message, wParam, lParam);
        Redraw();
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (Enabled()) {
            SetCapture(window);
            pressed_ = true;
            Redraw();
        }
        return true;
    case WM_MOUSEMOVE: {
        const bool inside = Contains(lParam);
        if (!hot_ && inside && Enabled()) {
            hot_ = true;
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
            TrackMouseEvent(&track);
            Redraw();
        }
        if (GetCapture() == window && pressed_ != inside) {
            pressed_ = inside;
            Redraw();
        }
        return true;
    }
    case WM_MOUSELEAVE:
        if (GetCapture() != window) {
            hot_ = false;
            Redraw();
        }
        return true;
    case WM_LBUTTONUP: {
        const bool click = pressed_ && Contains(lParam) && Enabled();
        pressed_ = false;
        if (GetCapture() == window)
            ReleaseCapture();
        hot_ = Contains(lParam);
        Redraw();
        if (click)
            Fire(onClick);
        return true;
    }
    case WM_CAPTURECHANGED:
        if (pressed_) {
            pressed_ = false;
            Redraw();
        }
        return true;
    }
    return false;
}

bool FlatButton::OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != WM_DRAWITEM)
        return Control::OnReflected(message, wParam, lParam, result);
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    result = TRUE;
    return true;
}

void FlatButton::Draw(const DRAWITEMSTRUCT& item) const
{
    const HDC dc = item.hDC;
    RECT area = item.rcItem;
    const bool enabled = !(item.itemState & ODS_DISABLED);
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    if (enabled && (hot_ || pressed_))
        DrawEdge(dc, &area, pressed_ ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);

    const HGDIOBJ oldFont = SelectObject(dc, CurrentFont());
    // The "&" is no character of the caption: it underlines the next one,
    // or nothing while the window hides its access keys (taken out here:
    // Wine's DrawText underlines whatever DT_HIDEPREFIX says).
    const bool hideAccessKey =
        (item.itemState & ODS_NOACCEL) || (SendMessageW(Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL);
    const std::wstring text = hideAccessKey ? WithoutAccessKey(Wide(Caption())) : Wide(Caption());
    const UINT format = DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOCLIP | (hideAccessKey ? DT_NOPREFIX : 0);
    RECT measured{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), -1, &measured, format | DT_CALCRECT);
    const SIZE textSize{text.empty() ? 0 : measured.right, text.empty() ? 0 : measured.bottom};
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const int picture = Scaled(kPictureSize);
    const int gap = text.empty() ? 0 : Scaled(kPictureGap);
    const int shift = pressed_ ? 1 : 0;
    const int left = (width - (picture + gap + textSize.cx)) / 2 + shift;
    if (pictures_)
        ImageList_Draw(pictures_, enabled ? 0 : 1, dc, left, (height - picture) / 2 + shift, ILD_NORMAL);

    const int textLeft = left + picture + gap;
    const int textTop = (height - textSize.cy) / 2 + shift;
    SetBkMode(dc, TRANSPARENT);
    const auto drawText = [&](int x, int y) {
        RECT place{x, y, x + textSize.cx, y + textSize.cy};
        DrawTextW(dc, text.c_str(), -1, &place, format);
    };
    if (enabled) {
        SetTextColor(dc, RGB(0, 0, 0));
        drawText(textLeft, textTop);
    } else {
        // Embossed, as disabled captions are drawn.
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        drawText(textLeft + 1, textTop + 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        drawText(textLeft, textTop);
    }
    SelectObject(dc, oldFont);
}

}  // namespace toolkit
