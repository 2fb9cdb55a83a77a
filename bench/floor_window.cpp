// The floor of a window's block copy, measured as the window's is: a plain
// window is shown, and a click on it runs, inside the click's handler, the
// bare copy loop (CreateFile/ReadFile/WriteFile) with an event pump after
// every block. Writes where the window is to READY (as user_bench does) and
// ends after the copy.
//
//   floor_window SOURCE TARGET BLOCK READY
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ready_file.h"
#include "test_files.h"

namespace {

std::string g_source, g_target;
DWORD g_block = 0;
bool g_clicked = false;
bool g_copied = false;

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool Copy()
{
    std::vector<char> buffer(g_block);
    const HANDLE in = CreateFileA(g_source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    const HANDLE out = CreateFileA(g_target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   CREATE_NEW, 0, nullptr);
    bool ok = in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE;
    DWORD got = 0, put = 0;
    while (ok && ReadFile(in, buffer.data(), g_block, &got, nullptr) && got > 0) {
        ok = WriteFile(out, buffer.data(), got, &put, nullptr) && put == got;
        Pump();
    }
    if (in != INVALID_HANDLE_VALUE)
        CloseHandle(in);
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    return ok;
}

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONUP && !g_clicked) {
        g_clicked = true;
        g_copied = Copy();
        if (!g_copied)
            std::fprintf(stderr, "floor_window: the copy failed\n");
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: floor_window SOURCE TARGET BLOCK READY\n");
        return 2;
    }
    g_source = testfiles::HostPath(argv[1]);
    g_target = testfiles::HostPath(argv[2]);
    g_block = static_cast<DWORD>(std::atoi(argv[3]));
    const std::string ready = testfiles::HostPath(argv[4]);

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = FloorProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = "FloorWindow";
    RegisterClassA(&windowClass);
    // Of the program's size and place: centred, 530 by 354.
    const int width = 536, height = 383;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2, top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    const HWND window = CreateWindowExA(0, "FloorWindow", "floor", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                                        left, top, width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window)
        return 1;
    UpdateWindow(window);

    if (!WriteReady(ready, POINT{left + width / 2, top + height / 2}, POINT{left / 2, top + height / 2}))
        return 1;

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return g_copied ? 0 : 1;
}
