// The progress bar (PROGRESS_CLASS with PBS_SMOOTH), subclassed so that its
// messages speak in the exact numbers and so that a step repaints only the
// pixels it changes.
#include "progress_bar.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace toolkit {

namespace {

// Sent to the bar itself with the filled length to draw, so that the
// drawing of a run can be watched on its way to the control.
const UINT kDrawLength = WM_APP + 1;

// A filling bar is drawn at most 30 times a second, which moves it smoothly;
// a length left undrawn is drawn when the frame has passed. Each picture
// costs a running cut about a third of a millisecond under Wine, most of it
// in handing the window's pixels to the X server, plus the work of the
// server itself: at 60 a second that was 4 % of a cut at 10,000-byte blocks.
const DWORD kFrameMilliseconds = 33;
const UINT_PTR kCatchUpTimer = 1;

// The pixels of a bitmap as 32-bit values, row after row.
std::vector<DWORD> PixelsOf(HDC dc, HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    if (!GetDIBits(dc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS))
        pixels.clear();
    return pixels;
}

}  // namespace

ProgressBar::~ProgressBar()
{
    DropLooks();
}

HWND ProgressBar::CreateHandle(HWND parent, const Bounds& bounds, const std::string&)
{
    return CreateStock(PROGRESS_CLASSW, WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 0, parent, bounds, "");
}

void ProgressBar::SetProgress(int position, int maximum)
{
    position_ = position;
    max_ = maximum;
    const int length = LengthOf(position_, max_);
    if (length == drawnLength_ || catchingUp_)
        return;
    // A bar that starts to fill shows it at once.
    const DWORD sinceDrawn = GetTickCount() - drawnAt_;
    if (drawnLength_ > 0 && sinceDrawn < kFrameMilliseconds &&
        SetTimer(Handle(), kCatchUpTimer, kFrameMilliseconds - sinceDrawn, nullptr)) {
        catchingUp_ = true;
        return;
    }
    SendMessageW(Handle(), kDrawLength, length, 0);
}

int ProgressBar::LengthOf(int position, int maximum) const
{
    if (maximum <= 0)
        return 0;
    const long long held = std::clamp(position, 0, maximum);
    return static_cast<int>(held * fillWidth_ / maximum);
}

bool ProgressBar::TakeLooks()
{
    // The stock control paints while its looks are being taken; those
    // paints wait for the looks.
    if (full_)
        return fullDc_ != nullptr;
    const HWND window = Handle();
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0)
        return false;
    const HDC screen = GetDC(window);
    const HDC canvas = CreateCompatibleDC(screen);
    empty_ = CreateCompatibleBitmap(screen, width, height);
    full_ = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ original = SelectObject(canvas, empty_);
    // The control's own drawing, at zero and at its end. The end is reached
    // by lowering the maximum under the position, which a themed control
    // shows at once instead of animating the filling towards it.
    DefSubclassProc(window, PBM_SETRANGE32, 0, 2);
    DefSubclassProc(window, PBM_SETPOS, 0, 0);
    DefSubclassProc(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas), PRF_CLIENT | PRF_ERASEBKGND);
    DefSubclassProc(window, PBM_SETPOS, 2, 0);
    DefSubclassProc(window, PBM_SETRANGE32, 0, 1);
    SelectObject(canvas, full_);
    DefSubclassProc(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas), PRF_CLIENT | PRF_ERASEBKGND);
    SelectObject(canvas, original);
    DeleteDC(canvas);

    // The filling covers the columns where the two looks differ.
    const std::vector<DWORD> empty = PixelsOf(screen, empty_, width, height);
    const std::vector<DWORD> full = PixelsOf(screen, full_, width, height);
    int left = width, right = 0;
    for (size_t i = 0; i < empty.size() && i < full.size(); ++i)
        if (empty[i] != full[i]) {
            const int column = static_cast<int>(i % width);
            left = std::min(left, column);
            right = std::max(right, column + 1);
        }
    fillLeft_ = left < right ? left : 0;
    fillWidth_ = left < right ? right - left : width;
    drawnLength_ = LengthOf(position_, max_);

    // Each look stays in a device context of its own: under Wine, selecting
    // a bitmap into one costs three round trips to its server, which every
    // frame would pay again.
    emptyDc_ = CreateCompatibleDC(screen);
    emptyOriginal_ = SelectObject(emptyDc_, empty_);
    fullDc_ = CreateCompatibleDC(screen);
    fullOriginal_ = SelectObject(fullDc_, full_);
    ReleaseDC(window, screen);
    InvalidateRect(window, nullptr, FALSE);
    return true;
}

void ProgressBar::DropLooks()
{
    if (fullDc_) {
        SelectObject(emptyDc_, emptyOriginal_);
        SelectObject(fullDc_, fullOriginal_);
        DeleteDC(emptyDc_);
        DeleteDC(fullDc_);
        emptyDc_ = fullDc_ = nullptr;
    }
    DeleteObject(empty_);
    DeleteObject(full_);
    empty_ = full_ = nullptr;
}

void ProgressBar::DrawLength()
{
    if (!TakeLooks())
        return;
    const int length = LengthOf(position_, max_);
    const int left = fillLeft_ + std::min(drawnLength_, length);
    const int right = fillLeft_ + std::max(drawnLength_, length);
    drawnLength_ = length;
    drawnAt_ = GetTickCount();
    // Only the strip between the two lengths changes; it is drawn at once,
    // without the invalidation and the paint message that a redraw costs.
    const HDC dc = GetDC(Handle());
    Paint(dc, left, right);
    ReleaseDC(Handle(), dc);
}

void ProgressBar::Paint(HDC dc, int left, int right)
{
    RECT client;
    GetClientRect(Handle(), &client);
    // Full up to the filled length, empty after it.
    const int edge = std::clamp(fillLeft_ + drawnLength_, left, right);
    BitBlt(dc, left, 0, edge - left, client.bottom, fullDc_, left, 0, SRCCOPY);
    BitBlt(dc, edge, 0, right - edge, client.bottom, emptyDc_, edge, 0, SRCCOPY);
}

void ProgressBar::Paint(HDC dc)
{
    if (!TakeLooks())
        return;
    RECT client;
    GetClientRect(Handle(), &client);
    Paint(dc, 0, client.right);
}

bool ProgressBar::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case kDrawLength:
        DrawLength();
        result = 0;
        return true;
    case WM_TIMER:
        if (wParam != kCatchUpTimer)
            return false;
        KillTimer(window, kCatchUpTimer);
        catchingUp_ = false;
        if (const int length = LengthOf(position_, max_); length != drawnLength_)
            SendMessageW(window, kDrawLength, length, 0);
        result = 0;
        return true;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        Paint(dc);
        EndPaint(window, &paint);
        result = 0;
        return true;
    }
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        result = 0;
        return true;
    case WM_ERASEBKGND:
        // The paint covers every pixel.
        result = 1;
        return true;
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
    case WM_SIZE:
        result = DefSubclassProc(window, message, wParam, lParam);
        DropLooks();
        InvalidateRect(window, nullptr, FALSE);
        return true;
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
