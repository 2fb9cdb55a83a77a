// The base control and the one message router: object lookup, reflection of
// notifications to the child that sent them, focus-enter events, and the
// try/catch that keeps errors from crossing a Win32 callback.
#include "control.h"

#include <commctrl.h>

#include <exception>
#include <unordered_map>

#include "dpi.h"
#include "os_error.h"
#include "wide_text.h"

namespace toolkit {

namespace {

const UINT_PTR kSubclassId = 1;

// Every window's object, by handle. It is looked up for every message, so it
// is kept in the process: a window property costs a round trip to the Wine
// server at every lookup. Windows live on the one UI thread.
std::unordered_map<HWND, Control*>& Objects()
{
    static std::unordered_map<HWND, Control*> objects;
    return objects;
}

}  // namespace

Control::~Control()
{
    Detach();
}

void Control::Create(Control& parent, const Bounds& bounds, const std::string& caption)
{
    CreateWindowFor(parent.Host(), &parent, bounds, caption);
}

void Control::Create(WindowHost& host, const Bounds& bounds, const std::string& caption)
{
    CreateWindowFor(host, nullptr, bounds, caption);
}

void Control::CreateWindowFor(WindowHost& host, Control* parent, const Bounds& bounds, const std::string& caption)
{
    host_ = &host;
    parent_ = parent;
    bounds_ = bounds;
    caption_ = caption;
    const HWND handle = CreateHandle(parent ? parent->Handle() : nullptr, bounds, caption);
    if (!handle)
        throw OsError(GetLastError());
    if (!handle_)
        Attach(handle);
    FitFont(caption);
}

void Control::FitFont(const std::string& text)
{
    const HFONT font = host_->FontFor(text);
    if (font == font_)
        return;
    const bool redraw = font_ != nullptr;
    font_ = font;
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), redraw);
}

Bounds Control::Scaled(const Bounds& bounds) const
{
    const int dpi = host_->Dpi();
    return {Scale(bounds.left, dpi), Scale(bounds.top, dpi), Scale(bounds.width, dpi), Scale(bounds.height, dpi)};
}

int Control::Scaled(int length) const
{
    return Scale(length, host_->Dpi());
}

void Control::PlaceScaled(HWND window, const Bounds& bounds) const
{
    const Bounds place = Scaled(bounds);
    SetWindowPos(window, nullptr, place.left, place.top, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::ApplyScale()
{
    PlaceScaled(handle_, bounds_);
    FitFont(caption_);
    InvalidateRect(handle_, nullptr, TRUE);
}

SIZE Control::TextExtent(const std::string& text) const
{
    SIZE extent{0, 0};
    const HDC dc = GetDC(handle_);
    const HGDIOBJ old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    const std::wstring wide = Wide(text);
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
    if (wide.empty()) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        extent.cy = metrics.tmHeight;
    }
    SelectObject(dc, old);
    ReleaseDC(handle_, dc);
    return extent;
}

bool Control::TextFits(const std::string& text, int width, int height) const
{
    const SIZE extent = TextExtent(text);
    return extent.cx <= width && extent.cy <= height;
}

void Control::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    FitFont(caption_);
    SetWindowTextW(handle_, Wide(caption_).c_str());
}

void Control::SetHint(const std::string& hint)
{
    hint_ = hint;
    if (host_)
        host_->UpdateTooltip(handle_, hint_, showHint_);
}

void Control::SetShowHint(bool show)
{
    showHint_ = show;
    if (host_)
        host_->UpdateTooltip(handle_, hint_, showHint_);
}

void Control::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    EnableWindow(handle_, enabled);
}

void Control::SetVisible(bool visible)
{
    visible_ = visible;
    ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
}

void Control::SetFocus()
{
    ::SetFocus(handle_);
}

Control* Control::FromHandle(HWND handle)
{
    const auto found = Objects().find(handle);
    return found != Objects().end() ? found->second : nullptr;
}

bool Control::OnMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

bool Control::OnReflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    // Stock controls drawn on a page show the page's colour around them.
    if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        return true;
    }
    return false;
}

void Control::RegisterWindowClass(const wchar_t* className, UINT style, HCURSOR cursor, HBRUSH background)
{
    WNDCLASSW windowClass{};
    windowClass.style = style;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    if (!RegisterClassW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw OsError(GetLastError());
}

void Control::Attach(HWND handle)
{
    handle_ = handle;
    Objects()[handle] = this;
}

void Control::Subclass(HWND handle)
{
    Objects()[handle] = this;
    SetWindowSubclass(handle, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void Control::Detach()
{
    if (handle_ && IsWindow(handle_))
        DestroyWindow(handle_);
    handle_ = nullptr;
}

HWND Control::CreateOwnWindow(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent, const Bounds& bounds,
                              const std::string& caption, bool inPixels)
{
    const Bounds place = inPixels ? bounds : Scaled(bounds);
    return CreateWindowExW(exStyle, className, Wide(caption).c_str(), style, place.left, place.top, place.width,
                           place.height, parent, nullptr, GetModuleHandleW(nullptr), this);
}

HWND Control::CreateStock(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent, const Bounds& bounds,
                          const std::string& caption)
{
    const Bounds place = Scaled(bounds);
    const HWND handle = CreateWindowExW(exStyle, className, Wide(caption).c_str(), style, place.left, place.top,
                                        place.width, place.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (handle) {
        Subclass(handle);
        if (!handle_)
            Attach(handle);
    }
    return handle;
}

LRESULT CALLBACK Control::WindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        if (auto* control = static_cast<Control*>(create->lpCreateParams))
            control->Attach(handle);
    }
    return Route(handle, message, wParam, lParam, false);
}

LRESULT CALLBACK Control::SubclassProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    return Route(handle, message, wParam, lParam, true);
}

LRESULT Control::Route(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, bool subclassed)
{
    // An error goes to the host of the window whose message failed; a
    // window without an object yet runs nothing that could fail.
    const Control* const addressee = FromHandle(handle);
    WindowHost* const host = addressee ? addressee->host_ : nullptr;
    try {
        if (host)
            host->RelayMouse(handle, message, wParam, lParam);
        LRESULT result = 0;
        if (Reflect(message, wParam, lParam, result))
            return result;
        if (message == WM_SETFOCUS)
            FocusTaken(handle, reinterpret_cast<HWND>(wParam));
        Control* control = FromHandle(handle);
        if (control && control->handle_ == handle && control->showHint_) {
            if (message == WM_WINDOWPOSCHANGED)
                control->host_->FollowTooltip(handle);
            else if (message == WM_DESTROY)
                control->host_->UpdateTooltip(handle, "", false);
        }
        // The last message always reaches the window's own procedure too.
        if (control && control->OnMessage(handle, message, wParam, lParam, result) && message != WM_NCDESTROY)
            return result;
        if (message == WM_NCDESTROY && control) {
            control->OnDestroy();
            if (control->handle_ == handle)
                control->handle_ = nullptr;
        }
    } catch (const std::exception& error) {
        if (host)
            host->ShowError(error);
    } catch (...) {
        if (host)
            host->ShowUnknownError();
    }
    if (message == WM_NCDESTROY) {
        // The handle may name another window from now on.
        Objects().erase(handle);
        if (subclassed)
            RemoveWindowSubclass(handle, SubclassProc, kSubclassId);
    }
    return subclassed ? DefSubclassProc(handle, message, wParam, lParam)
                      : DefWindowProcW(handle, message, wParam, lParam);
}

bool Control::Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    HWND child = nullptr;
    switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT: child = reinterpret_cast<HWND>(lParam); break;
    case WM_NOTIFY: child = reinterpret_cast<NMHDR*>(lParam)->hwndFrom; break;
    case WM_DRAWITEM: child = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem; break;
    default: return false;
    }
    Control* control = FromHandle(child);
    return control && control->OnReflected(message, wParam, lParam, result);
}

void Control::FocusTaken(HWND handle, HWND previous)
{
    // The top-level window knows which of its controls had the focus last,
    // also when the focus was away in another window in between.
    const HWND top = GetAncestor(handle, GA_ROOT);
    if (top == handle)
        return;
    if (Control* root = FromHandle(top))
        previous = root->FocusMovedInside(handle, previous);
    FocusEntered(handle, previous);
}

void Control::FocusEntered(HWND handle, HWND previous)
{
    // Every window from the one that took the focus up to the top whose
    // inside the focus was not in before: the focus entered it.
    for (HWND window = handle; window; window = GetParent(window)) {
        if (previous == window || (previous && IsChild(window, previous)))
            break;
        if (Control* control = FromHandle(window); control && control->handle_ == window)
            control->Fire(control->onEnter);
    }
}

}  // namespace toolkit
