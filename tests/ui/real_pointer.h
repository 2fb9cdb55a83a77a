// The real pointer, moved and clicked through the system's input queue as a
// mouse moves and clicks it: whichever window is under it gets the input,
// with the hovering and activation that come with it.
#pragma once

#include <windows.h>

namespace pointer {

// Moves the pointer to a point of the screen.
inline void MoveTo(POINT screen)
{
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = MulDiv(screen.x, 65535, width - 1);
    move.mi.dy = MulDiv(screen.y, 65535, height - 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &move, sizeof(move));
}

// A left click where the pointer is, without moving it.
inline void Click()
{
    INPUT buttons[2]{};
    buttons[0].type = buttons[1].type = INPUT_MOUSE;
    buttons[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    buttons[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, buttons, sizeof(INPUT));
}

}  // namespace pointer
