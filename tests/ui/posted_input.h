// Input posted to a window's queue, as a mouse or a keyboard delivers it:
// handled by whichever message loop or pump of its program comes next, in
// this process or in another.
#pragma once

#include <windows.h>

namespace posted {

// A left click at a point of the window's client area.
inline void ClickAt(HWND window, int x, int y)
{
    const LPARAM at = MAKELPARAM(x, y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// A left click at the centre of the window.
inline void Click(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    ClickAt(window, client.right / 2, client.bottom / 2);
}

inline void Key(HWND window, WPARAM key)
{
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

}  // namespace posted
