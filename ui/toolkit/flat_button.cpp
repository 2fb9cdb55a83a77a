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
    return TextFits(Caption(), client.right - edges - Scaled(kPictureSize + kPictureGap), client.bottom - edges);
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
    const POINT at{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    return PtInRect(&client, at) != 0;
}

bool FlatButton::OnMessage(HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (message) {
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
    const std::wstring text = Wide(Caption());
    const int length = static_cast<int>(text.size());
    SIZE textSize{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), length, &textSize);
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
    if (enabled) {
        SetTextColor(dc, RGB(0, 0, 0));
        TextOutW(dc, textLeft, textTop, text.c_str(), length);
    } else {
        // Embossed, as disabled captions are drawn.
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        TextOutW(dc, textLeft + 1, textTop + 1, text.c_str(), length);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        TextOutW(dc, textLeft, textTop, text.c_str(), length);
    }
    SelectObject(dc, oldFont);
}

}  // namespace toolkit
