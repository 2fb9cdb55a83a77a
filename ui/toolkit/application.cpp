// The application object and its hidden owner window.
#include "application.h"

#include <commctrl.h>

#include "control.h"
#include "error_box.h"
#include "form.h"
#include "os_error.h"

toolkit::Application Application;

namespace toolkit {

namespace {

const char kOwnerClass[] = "TalvadorApplication";

HFONT CreateWindowFont(const char* face)
{
    return CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

// The face that the system actually chose for a font.
std::string FaceOf(HFONT font)
{
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, sizeof(face), face);
    SelectObject(dc, old);
    DeleteDC(dc);
    return face;
}

}  // namespace

void RegisterWindowClass(const char* className, UINT style, HCURSOR cursor, HBRUSH background)
{
    WNDCLASSA windowClass{};
    windowClass.style = style;
    windowClass.lpfnWndProc = Control::WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw OsError(GetLastError());
}

void Application::Initialize()
{
    if (owner_)
        return;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSA ownerClass{};
    ownerClass.lpfnWndProc = OwnerProc;
    ownerClass.hInstance = GetModuleHandleA(nullptr);
    ownerClass.lpszClassName = kOwnerClass;
    RegisterClassA(&ownerClass);
    // Of no size, and placed at the screen's centre so that boxes it owns
    // come up there. It owns the forms too, so that the task bar shows one
    // button for the program, with the application's title.
    owner_ = CreateWindowExA(0, kOwnerClass, title_.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                             GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!owner_)
        throw OsError(GetLastError());

    // "MS Sans Serif" 8 points: 11 pixels high at 96 dots per inch. Where
    // the system lacks it, Tahoma keeps the captions within their places.
    font_ = CreateWindowFont("MS Sans Serif");
    if (FaceOf(font_) != "MS Sans Serif") {
        DeleteObject(font_);
        font_ = CreateWindowFont("Tahoma");
    }

    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    // Long hints wrap instead of running off the screen.
    SendMessageA(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);
}

void Application::SetTitle(const std::string& title)
{
    title_ = title;
    SetWindowTextA(owner_, title_.c_str());
}

void Application::Run(Form& mainForm)
{
    if (!mainForm_)
        mainForm_ = &mainForm;
    mainForm.Show();
    MSG message;
    while (!terminated_) {
        if (GetMessageA(&message, nullptr, 0, 0) <= 0)
            break;
        Dispatch(message);
    }
}

void Application::ProcessMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The quit request is already recorded; the loop ends once the
        // operation pumping here has returned to it.
        if (message.message == WM_QUIT) {
            terminated_ = true;
            continue;
        }
        Dispatch(message);
    }
}

void Application::Dispatch(MSG& message)
{
    // Tab moves the focus between the form's controls as in a dialog.
    if (mainForm_ && mainForm_->Handle() &&
        (mainForm_->MoveFocusAroundTabStrip(message) || IsDialogMessageA(mainForm_->Handle(), &message)))
        return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

void Application::Terminate()
{
    terminated_ = true;
    PostQuitMessage(0);
}

void Application::SetHintDelay(int milliseconds)
{
    SendMessageA(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(milliseconds, 0));
}

int Application::HintDelay() const
{
    return static_cast<int>(SendMessageA(tooltip_, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
}

void Application::UpdateTooltip(HWND window, const std::string& text, bool show)
{
    if (!window || !tooltip_)
        return;
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(window);
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    const bool registered = SendMessageA(tooltip_, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
    tool.lpszText = const_cast<char*>(text.c_str());
    if (!show) {
        if (registered)
            SendMessageA(tooltip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    } else if (registered) {
        SendMessageA(tooltip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
        SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void Application::ShowError(const std::exception& error)
{
    ShowErrorBox(owner_, title_, error.what());
}

LRESULT CALLBACK Application::OwnerProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A dialog disables its owner, this window; the program's other windows
    // follow it, so that the dialog is modal for the whole program.
    const HWND mainWindow = ::Application.mainForm_ ? ::Application.mainForm_->Handle() : nullptr;
    if (message == WM_ENABLE && mainWindow)
        EnableWindow(mainWindow, static_cast<BOOL>(wParam));
    // Restored from the task bar: the main form comes back with it.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_RESTORE && mainWindow) {
        const LRESULT result = DefWindowProcA(handle, message, wParam, lParam);
        ShowWindow(mainWindow, SW_SHOW);
        SetActiveWindow(mainWindow);
        return result;
    }
    // Activated through its task-bar button: the main form takes over.
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && mainWindow && IsWindowVisible(mainWindow) &&
        IsWindowEnabled(mainWindow)) {
        SetActiveWindow(mainWindow);
        return 0;
    }
    return DefWindowProcA(handle, message, wParam, lParam);
}

}  // namespace toolkit
