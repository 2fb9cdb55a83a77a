// Drives the real Form1 of the test process with real messages and reads
// its controls back the way another program would.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

#include "Unit1.h"
#include "toolkit/application.h"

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
    SendMessageA(window, WM_MOUSEMOVE, 0, centre);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    SendMessageA(window, WM_LBUTTONUP, 0, centre);
}

// A click on a tab of the tab control.
inline void ClickTab(HWND tabs, int index)
{
    RECT item;
    SendMessageA(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    const LPARAM centre = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    SendMessageA(tabs, WM_LBUTTONUP, 0, centre);
    Application.ProcessMessages();
}

// A status panel's text as the control holds it (SB_GETTEXTA).
inline std::string StatusText(int panel)
{
    char text[512] = "";
    SendMessageA(Form1->StatusBar1->Handle(), SB_GETTEXTA, panel, reinterpret_cast<LPARAM>(text));
    return text;
}

inline int ProgressPosition()
{
    return static_cast<int>(SendMessageA(Form1->GradProgress1->Handle(), PBM_GETPOS, 0, 0));
}

inline int ProgressMax()
{
    return static_cast<int>(SendMessageA(Form1->GradProgress1->Handle(), PBM_GETRANGE, FALSE, 0));
}

// Tab as the keyboard sends it, handled by the application's event loop.
inline void PressTab()
{
    const HWND focus = GetFocus();
    PostMessageA(focus, WM_KEYDOWN, VK_TAB, 1);
    PostMessageA(focus, WM_KEYUP, VK_TAB, 0xC0000001);
    Application.ProcessMessages();
}

// Another window takes the activation, then the form gets it back.
inline void ActivateAnotherWindowAndComeBack()
{
    const HWND other =
        CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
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
    WhileModal([] { MessageBoxA(Application.OwnerWindow(), "x", "Talvador", MB_OK); },
               [](HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); });
    Application.ProcessMessages();
}

// Selects `dir` in the shell's folder dialog. The shell sometimes misses a
// folder made just before: it is asked again until the tree shows the
// folder selected. A drive's root shows under another name, and is asked
// for once.
inline void SelectFolder(HWND dialog, const std::string& dir)
{
    const std::string leaf = dir.substr(dir.find_last_of('\\') + 1);
    const HWND tree = FindWindowExA(dialog, nullptr, WC_TREEVIEWA, nullptr);
    const auto shown = [&] {
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(dir.c_str()));
        if (leaf.empty())
            return true;
        char text[MAX_PATH] = "";
        TVITEMA item{};
        item.mask = TVIF_TEXT;
        item.hItem = TreeView_GetSelection(tree);
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        return item.hItem && TreeView_GetItem(tree, &item) && leaf == text;
    };
    // The shell under a loaded machine can take seconds to show a new folder.
    PumpUntil(shown, 30000);
}

// The texts of a window's STATIC children, joined by "\n".
std::string StaticTexts(HWND window);

}  // namespace driver
