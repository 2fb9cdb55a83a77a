// The form window.
#include "form.h"

#include <commctrl.h>
#include <shellapi.h>

#include <vector>

#include "dpi.h"
#include "wide_text.h"

namespace toolkit {

namespace {

const wchar_t kFormClass[] = L"TalvadorForm";
const DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
const DWORD kFormExStyle = WS_EX_CONTROLPARENT;

}  // namespace

Form* Form::activeForm_ = nullptr;

HWND Form::CreateHandle(HWND parent, const Bounds& clientBounds, const std::string& caption)
{
    RegisterWindowClass(kFormClass, 0, LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE));
    const Bounds client = Scaled(clientBounds);
    RECT frame{0, 0, client.width, client.height};
    AdjustWindowRectForDpi(frame, kFormStyle, kFormExStyle, Host().Dpi());
    Bounds outer;
    outer.width = frame.right - frame.left;
    outer.height = frame.bottom - frame.top;
    outer.left = (GetSystemMetrics(SM_CXSCREEN) - outer.width) / 2;
    outer.top = (GetSystemMetrics(SM_CYSCREEN) - outer.height) / 2;
    // Owned by the application's window, which carries the task-bar button.
    const HWND owner = parent ? parent : Host().OwnerWindow();
    const HWND handle = CreateOwnWindow(kFormClass, kFormStyle, kFormExStyle, owner, outer, caption, true);
    if (handle && !Host().MainForm())
        Host().SetMainForm(this);
    // Each monitor has a scale of its own: the one the form came up on is
    // its scale from the start (its controls are made after it).
    if (const int dpi = WindowDpi(handle); handle && dpi != Host().Dpi()) {
        Host().SetDpi(dpi);
        const Bounds scaled = Scaled(clientBounds);
        RECT rescaled{0, 0, scaled.width, scaled.height};
        AdjustWindowRectForDpi(rescaled, kFormStyle, kFormExStyle, dpi);
        const int width = rescaled.right - rescaled.left, height = rescaled.bottom - rescaled.top;
        SetWindowPos(handle, nullptr, outer.left + (outer.width - width) / 2, outer.top + (outer.height - height) / 2,
                     width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return handle;
}

void Form::SetIcon(HICON icon)
{
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void Form::Show()
{
    // The owner's task-bar button appears with the main form.
    if (Host().MainForm() == this)
        ShowWindow(Host().OwnerWindow(), SW_SHOWNOACTIVATE);
    // The access keys underlined from the start only where the system's
    // setting says so; otherwise once Alt is pressed (Application::Dispatch).
    BOOL keyboardCues = FALSE;
    SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &keyboardCues, 0);
    SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(keyboardCues ? UIS_CLEAR : UIS_SET, UISF_HIDEACCEL), 0);
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
}

void Form::AcceptFiles(bool accept)
{
    DragAcceptFiles(Handle(), accept);
}

namespace {

// The paths that a drop carries; the drop is then released.
std::vector<std::string> TakeDroppedPaths(HDROP drop)
{
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
        DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
        paths.push_back(Utf8(path));
    }
    DragFinish(drop);
    return paths;
}

}  // namespace

namespace {

BOOL CALLBACK AddDescendant(HWND window, LPARAM controls)
{
    // A control made of several windows is rescaled once, by its own.
    if (Control* control = Control::FromHandle(window); control && control->Handle() == window)
        reinterpret_cast<std::vector<Control*>*>(controls)->push_back(control);
    return TRUE;
}

}  // namespace

void Form::Rescale()
{
    // Parents first: a page takes its place from its tab control.
    std::vector<Control*> controls;
    EnumChildWindows(Handle(), AddDescendant, reinterpret_cast<LPARAM>(&controls));
    for (Control* control : controls)
        control->ApplyScale();
    // Where a font does not hold a caption in its control, it is made a
    // pixel smaller and every control takes it, until all fit.
    for (;;) {
        HFONT tight = nullptr;
        for (const Control* control : controls)
            if (!control->CaptionFits()) {
                tight = control->CurrentFont();
                break;
            }
        if (!tight || !Host().ShrinkFont(tight))
            break;
        for (Control* control : controls)
            control->ApplyScale();
    }
}

void Form::Close()
{
    SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

bool Form::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && activeForm_ != this) {
            activeForm_ = this;
            Fire(onActivate);
        }
        return false;
    case WM_SETFOCUS:
        // The form itself holds no input: the focus goes on to a control.
        if (const HWND target = FocusTarget()) {
            ::SetFocus(target);
            result = 0;
            return true;
        }
        return false;
    case WM_SYSCOMMAND:
        // The main form minimises the program: its owner, and with it every
        // window it owns, goes to the task bar and comes back from there.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && Host().MainForm() == this) {
            ShowWindow(Handle(), SW_HIDE);
            ShowWindow(Host().OwnerWindow(), SW_MINIMIZE);
            result = 0;
            return true;
        }
        return false;
    case WM_DPICHANGED: {
        // Moved to a monitor of another scale, or the scale changed: the
        // place that Windows suggests, then every control at the new scale.
        Host().SetDpi(HIWORD(wParam));
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        Rescale();
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        result = 0;
        return true;
    }
    case WM_DROPFILES: {
        // Released before the handler runs, which may show a dialog or fail.
        const std::vector<std::string> paths = TakeDroppedPaths(reinterpret_cast<HDROP>(wParam));
        if (onDropFiles)
            onDropFiles(*this, paths);
        result = 0;
        return true;
    }
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
        // Windows tells every top-level window: the main form passes it on
        // to its host, as the owner window does.
        if (Host().MainForm() == this) {
            if (message == WM_QUERYENDSESSION)
                Host().QueryEndSession();
            else
                Host().EndSession(wParam != FALSE);
        }
        result = message == WM_QUERYENDSESSION ? TRUE : 0;
        return true;
    case WM_CLOSE:
        // The main form ends the program; the window goes when the loop ends.
        if (Host().MainForm() == this)
            Host().Terminate();
        else
            ShowWindow(Handle(), SW_HIDE);
        result = 0;
        return true;
    }
    return false;
}

namespace {

bool CanTakeFocus(HWND window)
{
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    return (style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE);
}

// The tab control that is `window` or holds it, below `form`; or none.
HWND TabStripOf(HWND form, HWND window)
{
    for (HWND at = window; at && at != form; at = GetParent(at)) {
        wchar_t className[32] = L"";
        GetClassNameW(at, className, 32);
        if (lstrcmpiW(className, WC_TABCONTROLW) == 0)
            return at;
    }
    return nullptr;
}

// The tab stops inside `parent` in tab order, walking into the windows that
// hold controls of their own (pages, panels) as the dialog manager does.
void CollectTabStops(HWND parent, std::vector<HWND>& stops)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || !IsWindowEnabled(child))
            continue;
        if (GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
            CollectTabStops(child, stops);
        else if (CanTakeFocus(child))
            stops.push_back(child);
    }
}

}  // namespace

HWND Form::FocusMovedInside(HWND window, HWND)
{
    const HWND previous = activeControl_;
    activeControl_ = window;
    return previous;
}

HWND Form::FocusTarget() const
{
    if (activeControl_ && IsWindow(activeControl_) && IsChild(Handle(), activeControl_) &&
        IsWindowVisible(activeControl_) && IsWindowEnabled(activeControl_))
        return activeControl_;
    for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (CanTakeFocus(child))
            return child;
    return nullptr;
}

bool Form::MoveFocusAroundTabStrip(const MSG& message)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB)
        return false;
    const HWND focus = GetFocus();
    const HWND strip = TabStripOf(Handle(), focus);
    if (!strip)
        return false;
    const bool backwards = GetKeyState(VK_SHIFT) < 0;
    std::vector<HWND> stops;  // of the page on show
    CollectTabStops(strip, stops);
    if (focus == strip) {
        if (!stops.empty())
            ::SetFocus(backwards ? stops.back() : stops.front());
        return true;
    }
    // A combo box's focus is in its edit, a window of its own.
    const HWND edge = stops.empty() ? nullptr : backwards ? stops.front() : stops.back();
    if (edge && (focus == edge || IsChild(edge, focus))) {
        ::SetFocus(strip);
        return true;
    }
    return false;
}

}  // namespace toolkit
