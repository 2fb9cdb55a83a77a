// The form window.
#include "form.h"

#include "application.h"

namespace toolkit {

namespace {

const char kFormClass[] = "TalvadorForm";
const DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
const DWORD kFormExStyle = WS_EX_CONTROLPARENT;

}  // namespace

Form* Form::activeForm_ = nullptr;

HWND Form::CreateHandle(HWND parent, const Bounds& clientBounds, const std::string& caption)
{
    RegisterWindowClass(kFormClass, 0, LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE));
    RECT frame{0, 0, clientBounds.width, clientBounds.height};
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
    Bounds outer;
    outer.width = frame.right - frame.left;
    outer.height = frame.bottom - frame.top;
    outer.left = (GetSystemMetrics(SM_CXSCREEN) - outer.width) / 2;
    outer.top = (GetSystemMetrics(SM_CYSCREEN) - outer.height) / 2;
    const HWND handle = CreateOwnWindow(kFormClass, kFormStyle, kFormExStyle, parent, outer, caption);
    if (handle && !::Application.MainForm())
        ::Application.SetMainForm(this);
    return handle;
}

void Form::SetIcon(HICON icon)
{
    SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void Form::Show()
{
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
}

void Form::Close() { SendMessageA(Handle(), WM_CLOSE, 0, 0); }

bool Form::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && activeForm_ != this) {
            activeForm_ = this;
            Fire(onActivate);
        }
        return false;
    case WM_CLOSE:
        // The main form ends the program; the window goes when the loop ends.
        if (::Application.MainForm() == this)
            ::Application.Terminate();
        else
            ShowWindow(Handle(), SW_HIDE);
        result = 0;
        return true;
    }
    return false;
}

}  // namespace toolkit
