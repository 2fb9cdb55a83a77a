// The floors' event pump: every waiting message handled, as the window's
// pump handles them, and nothing else.
#pragma once

#include <windows.h>

inline void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
