// The floor of a window's block copy, measured as the window's is: a plain
// window is shown, and a click on it runs, inside the click's handler, the
// bare copy loop (CreateFile/ReadFile/WriteFile) with an event pump after
// every block. The copy does the file work of the operation it is the floor
// of: it reads the inputs one after another and fills the outputs one after
// another, every output but the last with (total div outputs) div BLOCK
// whole blocks, as the cut fills its pieces; one input and three outputs is
// a cut's, three inputs and one output a restore's. Writes where the window
// is to READY (as user_bench does) and ends after the copy.
//
//   floor_window BLOCK READY INPUT... -- OUTPUT...
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "floor_pump.h"
#include "ready_file.h"
#include "test_files.h"

namespace {

std::vector<std::string> g_inputs, g_outputs;
DWORD g_block = 0;
bool g_clicked = false;
bool g_copied = false;

HANDLE Open(const std::string& path, bool forWriting)
{
    return CreateFileA(path.c_str(), forWriting ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, forWriting ? CREATE_NEW : OPEN_EXISTING, 0, nullptr);
}

long long SizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool Copy()
{
    long long total = 0;
    for (const std::string& input : g_inputs) {
        const long long size = SizeOf(input);
        if (size < 0)
            return false;
        total += size;
    }
    const long long leadingBlocks = total / static_cast<long long>(g_outputs.size()) / g_block;
    std::vector<char> buffer(g_block);
    size_t in = 0, out = 0;
    HANDLE reading = Open(g_inputs[in], false), writing = Open(g_outputs[out], true);
    bool ok = reading != INVALID_HANDLE_VALUE && writing != INVALID_HANDLE_VALUE;
    long long written = 0;  // blocks in the current output
    while (ok) {
        DWORD got = 0, put = 0;
        ok = ReadFile(reading, buffer.data(), g_block, &got, nullptr) != 0;
        if (ok && got == 0) {
            CloseHandle(reading);
            reading = INVALID_HANDLE_VALUE;
            if (++in == g_inputs.size())
                break;
            reading = Open(g_inputs[in], false);
            ok = reading != INVALID_HANDLE_VALUE;
            continue;
        }
        ok = ok && WriteFile(writing, buffer.data(), got, &put, nullptr) && put == got;
        Pump();
        if (ok && ++written == leadingBlocks && out + 1 < g_outputs.size()) {
            CloseHandle(writing);
            writing = Open(g_outputs[++out], true);
            ok = writing != INVALID_HANDLE_VALUE;
            written = 0;
        }
    }
    if (reading != INVALID_HANDLE_VALUE)
        CloseHandle(reading);
    if (writing != INVALID_HANDLE_VALUE)
        CloseHandle(writing);
    return ok && out + 1 == g_outputs.size();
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
    int arg = 3;
    for (; arg < argc && std::string(argv[arg]) != "--"; ++arg)
        g_inputs.push_back(testfiles::HostPath(argv[arg]));
    for (++arg; arg < argc; ++arg)
        g_outputs.push_back(testfiles::HostPath(argv[arg]));
    if (argc < 3 || g_inputs.empty() || g_outputs.empty() || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: floor_window BLOCK READY INPUT... -- OUTPUT...\n");
        return 2;
    }
    g_block = static_cast<DWORD>(std::atoi(argv[1]));
    const std::string ready = testfiles::HostPath(argv[2]);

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
