// The application object and its hidden owner window.
#include "application.h"

#include <commctrl.h>
#include <ole2.h>
#include <windowsx.h>

#include <algorithm>
#include <new>
#include <utility>

#include "control.h"
#include "dpi.h"
#include "error_box.h"
#include "form.h"
#include "os_error.h"
#include "wide_text.h"

toolkit::Application Application;

namespace toolkit {

namespace {

const wchar_t kOwnerClass[] = L"TalvadorApplication";
// Posted to the owner window for each piece of queued work.
const UINT kRunQueuedMessage = WM_APP + 1;
const UINT_PTR kTooltipSubclassId = 1;

// The window font: "MS Sans Serif" 8 points, 11 pixels high at 96 dots per
// inch, the layout's own font.
const wchar_t kLayoutFace[] = L"MS Sans Serif";
const int kLayoutFontHeight = 11;
// The smallest that a font is made to fit a caption, at 96 dots per inch.
const int kSmallestFontHeight = 7;

HFONT CreateWindowFont(const std::wstring& face, int height)
{
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
}

// The face that the system chose for a font, and the code page of its
// characters; 0 for a TrueType face, which speaks Unicode.
struct ChosenFace {
    std::wstring face;
    UINT codePage = 0;
    bool trueType = false;
};

ChosenFace FaceOf(HFONT font)
{
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = L"";
    GetTextFaceW(dc, LF_FACESIZE, face);
    ChosenFace chosen{face};
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    chosen.trueType = (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
    CHARSETINFO charset{};
    if (!(metrics.tmPitchAndFamily & TMPF_TRUETYPE) &&
        TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<UINT_PTR>(metrics.tmCharSet)), &charset,
                             TCI_SRCCHARSET))
        chosen.codePage = charset.ciACP;
    SelectObject(dc, old);
    DeleteDC(dc);
    return chosen;
}

}  // namespace

void Application::Initialize()
{
    if (owner_)
        return;
    // The shell's dialogs, drops and taskbar button are OLE's: the window's
    // thread is an OLE apartment (single-threaded) before any of them
    // opens, and stays one while the program runs.
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSW ownerClass{};
    ownerClass.lpfnWndProc = OwnerProc;
    ownerClass.hInstance = GetModuleHandleW(nullptr);
    ownerClass.lpszClassName = kOwnerClass;
    RegisterClassW(&ownerClass);
    // Of no size, and placed at the screen's centre so that boxes it owns
    // come up there. It owns the forms too, so that the task bar shows one
    // button for the program, with the application's title.
    owner_ = CreateWindowExW(0, kOwnerClass, Wide(title_).c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                             GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                             nullptr, GetModuleHandleW(nullptr), this);
    if (!owner_)
        throw OsError(GetLastError());
    taskbar_.Attach(owner_);

    ChooseFonts(SystemDpi());

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    // A long hint stays on one line as far as the screen is wide.
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN));
    SetWindowSubclass(tooltip_, TooltipProc, kTooltipSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

HFONT Application::Font(const std::wstring& face, int height)
{
    HFONT& font = fonts_[{face, height}];
    if (!font)
        font = CreateWindowFont(face, height);
    return font;
}

void Application::ChooseFonts(int dpi)
{
    dpi_ = dpi;
    fontHeight_ = Scale(kLayoutFontHeight, dpi);
    // At the layout's scale its own font, the bitmap face "MS Sans Serif",
    // as every place was measured in it. A bitmap face is drawn at the few
    // sizes it holds, so at any other scale, or where the system lacks it,
    // its TrueType face takes its place: "Microsoft Sans Serif", which
    // Windows has from 2000 to 11. Where that is missing too (Wine has
    // neither), the first of the faces below that the system has, and
    // where it has none of them the face it gives for the first; the font
    // is then made smaller where a caption does not fit (ShrinkFont).
    layoutFont_ = false;
    fontFace_.clear();
    if (dpi == kDesignDpi) {
        const ChosenFace chosen = FaceOf(Font(kLayoutFace, fontHeight_));
        if (chosen.face == kLayoutFace && !chosen.trueType) {
            fontFace_ = kLayoutFace;
            layoutFont_ = true;
        }
    }
    // The narrow faces last: a Wine prefix without Windows' fonts has its
    // system's (Debian's DejaVu), and the condensed one holds the captions
    // at a size nearer the layout's.
    for (const wchar_t* face : {L"Microsoft Sans Serif", kLayoutFace, L"Tahoma", L"Arial Narrow",
                                L"Liberation Sans Narrow", L"DejaVu Sans Condensed"}) {
        if (!fontFace_.empty())
            break;
        const ChosenFace chosen = FaceOf(Font(face, fontHeight_));
        if (chosen.face == face && chosen.trueType)
            fontFace_ = face;
    }
    if (fontFace_.empty())
        fontFace_ = L"Microsoft Sans Serif";
    wideHeight_ = fontHeight_;
    UpdateFonts();
}

void Application::UpdateFonts()
{
    font_ = Font(fontFace_, fontHeight_);
    fontCodePage_ = FaceOf(font_).codePage;
    // "MS Sans Serif" is a bitmap font of one code page. A text with other
    // characters (a name in another script; the program's own accents on a
    // system of another code page) takes the dialogs' font of the same
    // size: a TrueType face, which the system completes from its other
    // fonts where it lacks a character.
    wideFont_ = Font(L"MS Shell Dlg", wideHeight_);
}

void Application::SetDpi(int dpi)
{
    if (dpi > 0 && dpi != dpi_)
        ChooseFonts(dpi);
}

bool Application::ShrinkFont(HFONT font)
{
    const int smallest = Scale(kSmallestFontHeight, dpi_);
    if (font == font_ && !layoutFont_ && fontHeight_ > smallest) {
        --fontHeight_;
        // The wide font is never larger than the window font.
        wideHeight_ = std::min(wideHeight_, fontHeight_);
    } else if (font == wideFont_ && wideHeight_ > smallest) {
        --wideHeight_;
    } else {
        return false;
    }
    UpdateFonts();
    return true;
}

HFONT Application::FontFor(const std::string& text) const
{
    if (fontCodePage_ == 0)
        return font_;
    const std::wstring wide = Wide(text);
    if (wide.empty())
        return font_;
    BOOL lacking = FALSE;
    const int converted = WideCharToMultiByte(fontCodePage_, WC_NO_BEST_FIT_CHARS, wide.data(),
                                              static_cast<int>(wide.size()), nullptr, 0, nullptr, &lacking);
    return converted > 0 && !lacking ? font_ : wideFont_;
}

void Application::SetTitle(const std::string& title)
{
    title_ = title;
    SetWindowTextW(owner_, Wide(title_).c_str());
}

void Application::Run(Form& mainForm)
{
    if (!mainForm_)
        mainForm_ = &mainForm;
    mainForm.Show();
    MSG message;
    while (!terminated_) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0)
            break;
        Dispatch(message);
    }
}

void Application::ProcessMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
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
    // Alt pressed (alone or with a key): the form underlines its access keys
    // from now on, as windows do where the system hides them until then.
    if (message.message == WM_SYSKEYDOWN && mainForm_ && mainForm_->Handle() &&
        (SendMessageW(mainForm_->Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL))
        SendMessageW(mainForm_->Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), 0);
    // Tab moves the focus between the form's controls as in a dialog.
    if (mainForm_ && mainForm_->Handle() &&
        (mainForm_->MoveFocusAroundTabStrip(message) || IsDialogMessageW(mainForm_->Handle(), &message)))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void Application::Queue(std::function<void()> work)
{
    queued_.push_back(std::move(work));
    PostMessageW(owner_, kRunQueuedMessage, 0, 0);
}

void Application::RunQueued()
{
    if (queued_.empty())
        return;
    const std::function<void()> work = std::move(queued_.front());
    queued_.pop_front();
    try {
        work();
    } catch (const std::exception& error) {
        ShowError(error);
    } catch (...) {
        ShowUnknownError();
    }
}

void Application::Terminate()
{
    terminated_ = true;
    PostQuitMessage(0);
}

void Application::QueryEndSession()
{
    if (onQueryEndSession)
        onQueryEndSession();
}

void Application::EndSession(bool ending)
{
    if (!ending)
        return;
    if (onEndSession)
        onEndSession();
    ExitProcess(0);
}

void Application::SetHintDelay(int milliseconds)
{
    SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(milliseconds, 0));
}

int Application::HintDelay() const
{
    return static_cast<int>(SendMessageW(tooltip_, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
}

namespace {

// A window's tool: its place on its parent, so that it is the same tool
// whether the window is enabled or not (the mouse messages of a disabled
// window go to its parent); it covers nothing while the window is hidden.
TTTOOLINFOW ToolOf(HWND window)
{
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = GetParent(window);
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    if (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) {
        GetWindowRect(window, &tool.rect);
        MapWindowPoints(nullptr, tool.hwnd, reinterpret_cast<POINT*>(&tool.rect), 2);
    }
    return tool;
}

bool IsMouseMoveOrButton(UINT message)
{
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return true;
    default: return false;
    }
}

}  // namespace

void Application::UpdateTooltip(HWND window, const std::string& text, bool show)
{
    if (!window || !tooltip_ || !GetParent(window))
        return;
    TTTOOLINFOW tool = ToolOf(window);
    // The tooltip copies the text.
    std::wstring wideText = Wide(text);
    tool.lpszText = wideText.data();
    const bool registered = tooled_.count(window) != 0;
    if (!show) {
        if (registered)
            SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        tooled_.erase(window);
    } else if (registered) {
        SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        tooled_.insert(window);
    }
}

void Application::FollowTooltip(HWND window)
{
    if (!tooltip_ || !tooled_.count(window))
        return;
    TTTOOLINFOW tool = ToolOf(window);
    SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Application::RelayMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!tooltip_ || !IsMouseMoveOrButton(message))
        return;
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    POINT onScreen = at;
    ClientToScreen(window, &onScreen);
    // A click hides the tip, and it stays hidden while the pointer rests
    // where it clicked: the system also sends mouse moves there when the
    // windows under the pointer change, for instance when the clicked
    // button is disabled by the work it started.
    if (message != WM_MOUSEMOVE) {
        clickedAt_ = onScreen;
    } else if (clickedAt_ && clickedAt_->x == onScreen.x && clickedAt_->y == onScreen.y) {
        return;
    } else {
        clickedAt_.reset();
    }
    MSG relayed{window, message, wParam, lParam, 0, {}};
    if (tooled_.count(window)) {
        relayed.hwnd = GetParent(window);
        MapWindowPoints(window, relayed.hwnd, &at, 1);
        relayed.lParam = MAKELPARAM(at.x, at.y);
    }
    SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

LRESULT CALLBACK Application::TooltipProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR application)
{
    // The tooltip asks which window is under the pointer when it checks
    // whether the pointer is still on the tool it shows: a window with a
    // tooltip answers with its parent, where its tool is.
    if (message == TTM_WINDOWFROMPOINT) {
        const HWND under = WindowFromPoint(*reinterpret_cast<const POINT*>(lParam));
        const auto& tooled = reinterpret_cast<const Application*>(application)->tooled_;
        return reinterpret_cast<LRESULT>(tooled.count(under) ? GetParent(under) : under);
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(handle, TooltipProc, kTooltipSubclassId);
    return DefSubclassProc(handle, message, wParam, lParam);
}

void Application::ShowError(const std::exception& error)
{
    std::string text;
    if (dynamic_cast<const OsError*>(&error) || (hasUserMessage && hasUserMessage(error)))
        text = error.what();
    else if (dynamic_cast<const std::bad_alloc*>(&error))
        text = "No hay memoria suficiente para completar la operación.";
    else
        text = "Error interno del programa.";
    ShowErrorBox(owner_, title_, text);
}

void Application::ShowUnknownError()
{
    ShowErrorBox(owner_, title_, "Error desconocido.");
}

LRESULT CALLBACK Application::OwnerProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window keeps its application object from its creation on.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(handle, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* const application = reinterpret_cast<Application*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    if (!application)
        return DefWindowProcW(handle, message, wParam, lParam);
    if (message == kRunQueuedMessage) {
        application->RunQueued();
        return 0;
    }
    if (message == TaskbarButton::CreatedMessage()) {
        application->taskbar_.Created();
        return 0;
    }
    // The session ends whatever fails on its way: nothing is shown then.
    if (message == WM_QUERYENDSESSION || message == WM_ENDSESSION) {
        try {
            if (message == WM_QUERYENDSESSION)
                application->QueryEndSession();
            else
                application->EndSession(wParam != FALSE);
        } catch (...) {
        }
        return message == WM_QUERYENDSESSION ? TRUE : 0;
    }
    // A dialog disables its owner, this window; the program's other windows
    // follow it, so that the dialog is modal for the whole program.
    const HWND mainWindow = application->mainForm_ ? application->mainForm_->Handle() : nullptr;
    if (message == WM_ENABLE && mainWindow)
        EnableWindow(mainWindow, static_cast<BOOL>(wParam));
    // Restored from the task bar: the main form comes back with it.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_RESTORE && mainWindow) {
        const LRESULT result = DefWindowProcW(handle, message, wParam, lParam);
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
    return DefWindowProcW(handle, message, wParam, lParam);
}

}  // namespace toolkit
