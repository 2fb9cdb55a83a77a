// talvador.exe driven from another process as a user drives it: started,
// its controls found by class, text and place, clicked and keyed with
// posted messages, the system's dialogs answered, and texts that only a
// buffer inside the program can carry read back through one. Texts go
// through the wide calls, in UTF-8 on this side.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>
#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

#include "posted_input.h"
#include "real_pointer.h"
#include "platform/wide_names.h"

namespace remote {

inline const char kCaption[] = "Super talvador de archivos de Vexmo   V2.1";
// The captions of the buttons that start a cut and a restore.
inline const char kDivideCaption[] = "¡Divide!";
inline const char kRestoreCaption[] = "¡Restaura!";

// The program under test: talvador.exe, as the test program was told.
extern std::string gProgram;

// Waits for a state with a generous bound, so that a broken program fails
// the test instead of hanging it.
inline bool WaitFor(const std::function<bool()>& reached, ULONGLONG milliseconds = 60000)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (reached())
            return true;
        if (GetTickCount64() - start >= milliseconds)
            return false;
        Sleep(20);
    }
}

// Waits until a window of the program is enabled: a button once the state
// that enables it is reached.
inline bool WaitUntilEnabled(HWND window)
{
    return WaitFor([&] { return IsWindowEnabled(window) != 0; });
}

struct Running {
    PROCESS_INFORMATION process{};
    HWND window = nullptr;
    ~Running()
    {
        if (process.hProcess) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(process.hProcess, 99);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
};

// Starts the program, with `arguments` after its name on the command line,
// and waits for its window, shown once every control of it exists.
inline void Start(const std::string& program, Running& running, const std::string& arguments = "")
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    std::wstring commandLine = platform::Wide("\"" + program + "\"");
    if (!arguments.empty())
        commandLine += platform::Wide(" " + arguments);
    if (!CreateProcessW(platform::Wide(program).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &running.process))
        return;
    WaitForInputIdle(running.process.hProcess, 30000);
    WaitFor([&] {
        const HWND found = FindWindowW(nullptr, platform::Wide(kCaption).c_str());
        DWORD owner = 0;
        if (found)
            GetWindowThreadProcessId(found, &owner);
        if (found && owner == running.process.dwProcessId && IsWindowVisible(found))
            running.window = found;
        return running.window != nullptr;
    });
}

// The exit code once the process has ended, or -1.
inline long ExitCode(const Running& running, int milliseconds = 60000)
{
    if (WaitForSingleObject(running.process.hProcess, milliseconds) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 1;
    GetExitCodeProcess(running.process.hProcess, &code);
    return static_cast<long>(code);
}

inline std::string ClassOf(HWND window)
{
    wchar_t name[64] = L"";
    return platform::Utf8(name, static_cast<std::size_t>(GetClassNameW(window, name, 64)));
}

// A control's text as it answers WM_GETTEXT (GetWindowText does not ask a
// window of another process).
inline std::string TextOf(HWND window)
{
    wchar_t text[1024] = L"";
    const LRESULT length = SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    return platform::Utf8(text, static_cast<std::size_t>(length));
}

// A caption as the window shows it: an "&" marks the access key that it
// underlines, "&&" shows one "&".
inline std::string ShownText(const std::string& text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// The descendants of a window of a class (and text as shown, when given),
// in creation order: the cut page's before the restore page's.
struct ChildSearch {
    std::string className;
    const char* text;
    std::vector<HWND> found;
};

inline BOOL CALLBACK AddMatchingChild(HWND child, LPARAM data)
{
    auto& s = *reinterpret_cast<ChildSearch*>(data);
    if (lstrcmpiA(ClassOf(child).c_str(), s.className.c_str()) == 0 && (!s.text || ShownText(TextOf(child)) == s.text))
        s.found.push_back(child);
    return TRUE;
}

inline std::vector<HWND> Find(HWND window, const std::string& className, const char* text = nullptr)
{
    ChildSearch search{className, text, {}};
    EnumChildWindows(window, AddMatchingChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The child of a page at a place of the page's client area.
inline HWND ChildAt(HWND window, const char* pageCaption, int left, int top)
{
    const std::vector<HWND> pages = Find(window, "TalvadorTabPage", pageCaption);
    if (pages.empty())
        return nullptr;
    for (HWND child = GetWindow(pages[0], GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, pages[0], reinterpret_cast<POINT*>(&rect), 2);
        if (rect.left == left && rect.top == top)
            return child;
    }
    return nullptr;
}

// A real left click at a point of the screen: whichever window is there
// gets it, and the activation with it, as from a mouse.
inline void RealClickAt(POINT screen)
{
    pointer::MoveTo(screen);
    pointer::Click();
}

// The centre of a window, in screen coordinates.
inline POINT CentreOf(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The window that has the keyboard focus in the program's window thread.
inline HWND FocusOf(const Running& running)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(running.process.dwThreadId, &info))
        return nullptr;
    return info.hwndFocus;
}

// Memory inside the program, for messages whose pointers it reads there.
class Buffer {
public:
    Buffer(HANDLE process, size_t size)
        : process_(process), size_(size),
          address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))
    {
    }
    ~Buffer()
    {
        if (address_)
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    LPARAM Address() const { return reinterpret_cast<LPARAM>(address_); }
    void Write(const void* data, size_t size) const { WriteProcessMemory(process_, address_, data, size, nullptr); }
    void Read(void* data, size_t size) const { ReadProcessMemory(process_, address_, data, size, nullptr); }

private:
    HANDLE process_;
    size_t size_;
    void* address_;
};

// A status panel's text (SB_GETTEXTW into a buffer of the program).
inline std::string StatusText(const Running& running, int panel)
{
    const std::vector<HWND> bars = Find(running.window, "msctls_statusbar32");
    if (bars.empty())
        return "(no status bar)";
    Buffer buffer(running.process.hProcess, 1024 * sizeof(wchar_t));
    const wchar_t empty[1024] = L"";
    buffer.Write(empty, sizeof(empty));
    SendMessageW(bars[0], SB_GETTEXTW, panel, buffer.Address());
    wchar_t text[1024] = L"";
    buffer.Read(text, sizeof(text) - sizeof(wchar_t));
    return platform::Utf8(text, wcslen(text));
}

// A click on a tab, at the place that the tab control reports.
inline void ClickTab(const Running& running, int index)
{
    const HWND tabs = Find(running.window, "SysTabControl32").at(0);
    Buffer buffer(running.process.hProcess, sizeof(RECT));
    SendMessageW(tabs, TCM_GETITEMRECT, index, buffer.Address());
    RECT item{};
    buffer.Read(&item, sizeof(item));
    posted::ClickAt(tabs, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

struct DialogSearch {
    DWORD process;
    HWND found;
};

inline BOOL CALLBACK FindProcessDialog(HWND window, LPARAM data)
{
    auto& s = *reinterpret_cast<DialogSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == s.process && ClassOf(window) == "#32770" && IsWindowVisible(window)) {
        s.found = window;
        return FALSE;
    }
    return TRUE;
}

// The program's visible dialog, once it shows.
inline HWND WaitForDialog(const Running& running)
{
    DialogSearch search{running.process.dwProcessId, nullptr};
    WaitFor([&] {
        EnumWindows(FindProcessDialog, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    return search.found;
}

// The text of a message box of the program: its one STATIC child with a
// text (the other holds the icon).
inline std::string BoxText(HWND box)
{
    for (HWND child : Find(box, "Static"))
        if (!TextOf(child).empty())
            return TextOf(child);
    return "";
}

// The folder that the folder dialog's tree shows selected, read through
// buffers inside the program.
inline std::string SelectedFolder(const Running& running, HWND dialog)
{
    const HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
    const LRESULT selected = tree ? SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0) : 0;
    if (!selected)
        return "";
    Buffer text(running.process.hProcess, MAX_PATH * sizeof(wchar_t));
    Buffer item(running.process.hProcess, sizeof(TVITEMW));
    TVITEMW asked{};
    asked.mask = TVIF_TEXT;
    asked.hItem = reinterpret_cast<HTREEITEM>(selected);
    asked.pszText = reinterpret_cast<wchar_t*>(text.Address());
    asked.cchTextMax = MAX_PATH;
    item.Write(&asked, sizeof(asked));
    if (!SendMessageW(tree, TVM_GETITEMW, 0, item.Address()))
        return "";
    wchar_t read[MAX_PATH + 1] = L"";
    text.Read(read, MAX_PATH * sizeof(wchar_t));
    return platform::Utf8(read, wcslen(read));
}

// How many times a folder dialog is opened for one folder before a test
// gives up on it.
constexpr int kFolderDialogTries = 5;

// The folder dialog opened by `button`: the folder selected with a path
// inside the program, then OK; the choice shows in `shown`. The shell
// sometimes misses a folder made just before: it is asked again until the
// dialog's tree shows the folder selected. Under load a dialog's tree can
// also miss a folder for good (it reads a folder's children once): after
// ten seconds the dialog is cancelled and opened again.
inline bool ChooseFolder(const Running& running, HWND button, HWND shown, const std::string& dir)
{
    const std::wstring wide = platform::Wide(dir);
    const std::string leaf = dir.substr(dir.find_last_of('\\') + 1);
    for (int attempt = 0; attempt < kFolderDialogTries; ++attempt) {
        posted::Click(button);
        const HWND dialog = WaitForDialog(running);
        if (!dialog)
            return false;
        Buffer path(running.process.hProcess, (wide.size() + 1) * sizeof(wchar_t));
        path.Write(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
        const bool selected = WaitFor(
            [&] {
                SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, path.Address());
                return SelectedFolder(running, dialog) == leaf;
            },
            10000);
        PostMessageW(dialog, WM_COMMAND, selected ? IDOK : IDCANCEL, 0);
        if (selected)
            return WaitFor([&] { return TextOf(shown) == dir; });
        if (!WaitFor([&] { return !IsWindow(dialog); }))
            return false;
    }
    return false;
}

// The file dialog opened by `button`: the path typed into its name box,
// then OK; the file's name shows in `shown`.
inline bool ChooseFile(const Running& running, HWND button, HWND shown, const std::string& path)
{
    posted::Click(button);
    const HWND dialog = WaitForDialog(running);
    if (!dialog)
        return false;
    SetDlgItemTextW(dialog, cmb13, platform::Wide(path).c_str());
    SetDlgItemTextW(dialog, edt1, platform::Wide(path).c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    const std::string name = path.substr(path.find_last_of('\\') + 1);
    return WaitFor([&] { return TextOf(shown) == name; });
}

// A page of the window prepared as a user prepares it: its output folder and
// its file (a source on the cut page, 0; a piece on the restore page, 1)
// chosen through its dialogs, the page shown first.
inline bool ChoosePage(const Running& running, int page, const std::string& folder, const std::string& file)
{
    const char* const caption = page == 0 ? "Cortar archivo" : "Restaurar archivo";
    const HWND w = running.window;
    if (page == 1)
        ClickTab(running, 1);
    return ChooseFolder(running, Find(w, "Button", "Directorio...").at(page), ChildAt(w, caption, 128, 40), folder) &&
           ChooseFile(running, Find(w, "Button", "Archivo...").at(page), ChildAt(w, caption, 128, 96), file);
}

// The program started and one of its pages prepared by ChoosePage: true
// once its window is there and the page's folder and file are chosen.
inline bool StartWithPage(Running& running, int page, const std::string& folder, const std::string& file)
{
    Start(gProgram, running);
    return running.window != nullptr && ChoosePage(running, page, folder, file);
}

// The cut page's block made one byte, its least (its bar keyed to its
// start): a cut then lasts long enough to act during it. True once the bar
// is there.
inline bool ChooseOneByteBlocks(HWND w)
{
    const HWND track = Find(w, TRACKBAR_CLASSA).at(0);
    posted::Key(track, VK_HOME);
    return WaitFor([&] { return SendMessageW(track, TBM_GETPOS, 0, 0) == 1; });
}

// The operation of a page prepared by ChoosePage started with its button
// (the cut on page 0, the restore on page 1): true once the page's Stop
// button is enabled, the operation running.
inline bool StartOperation(HWND w, int page)
{
    const HWND stop = Find(w, "Button", "Stop!").at(page);
    posted::Click(Find(w, "Button", page == 0 ? kDivideCaption : kRestoreCaption).at(0));
    return WaitUntilEnabled(stop);
}

}  // namespace remote
