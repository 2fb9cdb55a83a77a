// For screenshots: shows the next page of the running program's window, as
// the Right arrow key on its tab strip does. Exit code 1 when no window.
#include <windows.h>

int main()
{
    const HWND window = FindWindowW(nullptr, L"Super talvador de archivos de Vexmo   V2.1");
    const HWND tabs = window ? FindWindowExW(window, nullptr, L"SysTabControl32", nullptr) : nullptr;
    if (!tabs)
        return 1;
    PostMessageW(tabs, WM_KEYDOWN, VK_RIGHT, 0);
    PostMessageW(tabs, WM_KEYUP, VK_RIGHT, 0xC0000000);
    return 0;
}
