// Drives the real Form1 of the test process with real messages and reads
// its controls back the way another program would.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>
#include <shlobj.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Unit1.h"
#include "toolkit/application.h"
#include "toolkit/wide_text.h"

// The panel texts that the first activation left, read when the window
// was first shown, before any test ran.
extern std::string gPanelsAtStart[3];
// The window that had the keyboard focus when the window was first shown.
extern HWND gFocusAtStart;

namespace driver {

// Handles the window's events until `reached` holds: what input, a timer or a
// paint brings about shows only once a pump has delivered them, however long
// the machine takes to get there. The bound, in milliseconds, only turns a
// state that never comes into a failure instead of a hang; ten seconds by
// default, so that a test whose every step fails still ends within the test
// command's time limit.
inline bool PumpUntil(const std::function<bool()>& reached, DWORD bound = 10000)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        Application.ProcessMessages();
        if (reached())
            return true;
        if (GetTickCount64() - start >= bound)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// A left click at the centre of a window: WM_LBUTTONDOWN, then WM_LBUTTONUP.
inline void Click(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    const LPARAM centre = MAKELPARAM(client.right / 2, client.bottom / 2);
    SendMessageW(window, WM_MOUSEMOVE, 0, centre);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    SendMessageW(window, WM_LBUTTONUP, 0, centre);
}

// A click on a tab of the tab control.
inline void ClickTab(HWND tabs, int index)
{
    RECT item;
    SendMessageW(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    const LPARAM centre = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    SendMessageW(tabs, WM_LBUTTONUP, 0, centre);
    Application.ProcessMessages();
}

// A window's text as the system holds it, read through the wide call.
inline std::string WindowText(HWND window)
{
    wchar_t text[1024] = L"";
    return toolkit::Utf8(text, static_cast<std::size_t>(GetWindowTextW(window, text, 1024)));
}

inline std::string WindowClass(HWND window)
{
    wchar_t name[64] = L"";
    return toolkit::Utf8(name, static_cast<std::size_t>(GetClassNameW(window, name, 64)));
}

// The text that the application's tooltip holds for a window, read
// through TTM_GETTEXTW; false when the window has no tool.
inline bool TooltipText(HWND window, std::string& text)
{
    wchar_t buffer[512] = L"";
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = GetParent(window);
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    if (!SendMessageW(Application.TooltipWindow(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
        return false;
    tool.lpszText = buffer;
    SendMessageW(Application.TooltipWindow(), TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    text = toolkit::Utf8(buffer, wcslen(buffer));
    return true;
}

// A character as a font draws it: its pixels in a small bitmap.
inline std::vector<std::uint32_t> Drawn(HFONT font, const std::wstring& character)
{
    const HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 48, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    RECT area{0, 0, 48, 32};
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, character.c_str(), static_cast<int>(character.size()), &area, DT_SINGLELINE | DT_NOPREFIX);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> drawn(pixels, pixels + 48 * 32);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return drawn;
}

// The characters of `text` beyond ASCII that do not show as themselves in
// the font of `window`: drawn alone, each must leave ink and differ from
// what the font draws for a character that no font has (U+E000, of the
// private use area): a box, a "?" or nothing. Empty when all show.
inline std::string CharactersNotShown(HWND window, const std::string& text)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    if (!font)
        font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    const std::vector<std::uint32_t> missing = Drawn(font, L"\uE000");
    const std::vector<std::uint32_t> blank = Drawn(font, L" ");
    const std::wstring wide = toolkit::Wide(text);
    std::string notShown;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const std::size_t length = IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() ? 2 : 1;
        const std::wstring character = wide.substr(i, length);
        i += length - 1;
        if (character[0] < 0x80)
            continue;
        const std::vector<std::uint32_t> drawn = Drawn(font, character);
        if (drawn == missing || drawn == blank)
            notShown += toolkit::Utf8(character);
    }
    return notShown;
}

// The block that the shell hands over: the header, then each path in
// UTF-16 ended by a NUL, and one NUL more at the end.
inline HDROP MakeDrop(const std::vector<std::string>& paths)
{
    std::wstring names;
    for (const std::string& path : paths)
        names += toolkit::Wide(path) + L'\0';
    names += L'\0';
    const std::size_t size = names.size() * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + size);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), size);
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// Types a path into the file dialog's name box.
inline void TypeFileName(HWND dialog, const std::string& path)
{
    SetDlgItemTextW(dialog, cmb13, toolkit::Wide(path).c_str());
    SetDlgItemTextW(dialog, edt1, toolkit::Wide(path).c_str());
}

// A status panel's text as the control holds it (SB_GETTEXTW).
inline std::string StatusText(int panel)
{
    wchar_t text[512] = L"";
    SendMessageW(Form1->StatusBar1->Handle(), SB_GETTEXTW, panel, reinterpret_cast<LPARAM>(text));
    return toolkit::Utf8(text, wcslen(text));
}

inline int ProgressPosition()
{
    return static_cast<int>(SendMessageW(Form1->GradProgress1->Handle(), PBM_GETPOS, 0, 0));
}

inline int ProgressMax()
{
    return static_cast<int>(SendMessageW(Form1->GradProgress1->Handle(), PBM_GETRANGE, FALSE, 0));
}

// Tab as the keyboard sends it, handled by the application's event loop.
inline void PressTab()
{
    const HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, VK_TAB, 1);
    PostMessageW(focus, WM_KEYUP, VK_TAB, 0xC0000001);
    Application.ProcessMessages();
}

// Another window takes the activation, then the form gets it back.
inline void ActivateAnotherWindowAndComeBack()
{
    const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                       nullptr, nullptr);
    SetActiveWindow(other);
    Application.ProcessMessages();
    DestroyWindow(other);
    SetActiveWindow(Form1->Handle());
    Application.ProcessMessages();
}

// Runs `opening`, which opens a modal window of this thread; `onWindow`
// gets that window (a "#32770" dialog or box) from a timer inside its own
// message loop and must close it.
void WhileModal(const std::function<void()>& opening, const std::function<void(HWND dialog)>& onWindow);
// The same for modal windows that show one after the other (a dialog, then
// an error box): each answer goes to the next window that shows.
void WhileModals(const std::function<void()>& opening, std::vector<std::function<void(HWND window)>> onWindows);

// A box of the program opened and confirmed: the window loses the
// activation to it and gets it back.
inline void CloseABox()
{
    WhileModal([] { MessageBoxW(Application.OwnerWindow(), L"x", L"Talvador", MB_OK); },
               [](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); });
    Application.ProcessMessages();
}

// Selects `dir` in the shell's folder dialog; false when its tree has not
// shown the folder selected within ten seconds. The shell sometimes misses a
// folder made just before, and asked again it then shows it. Under load a
// dialog's tree can also miss a folder for good (it reads a folder's
// children once): the caller then opens the dialog again. A drive's root
// shows under another name, and is asked for once.
inline bool SelectFolder(HWND dialog, const std::string& dir)
{
    const std::string leaf = dir.substr(dir.find_last_of('\\') + 1);
    const HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
    const std::wstring wide = toolkit::Wide(dir);
    const auto shown = [&] {
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
        if (leaf.empty())
            return true;
        wchar_t text[MAX_PATH] = L"";
        TVITEMW item{};
        item.mask = TVIF_TEXT;
        item.hItem = TreeView_GetSelection(tree);
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        return item.hItem && SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) &&
               leaf == toolkit::Utf8(text, wcslen(text));
    };
    return PumpUntil(shown);
}

// How many times a folder dialog is opened for one folder before a test
// gives up on it.
constexpr int kFolderDialogTries = 5;

// The texts of a window's STATIC children, joined by "\n".
std::string StaticTexts(HWND window);

}  // namespace driver
