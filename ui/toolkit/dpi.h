// The scale of the screen the windows show on. The layout is written for
// 96 dots per inch; at any other scale every place, size and font is that
// many dots per inch over 96. Windows 10 tells each window its monitor's
// scale (GetDpiForWindow); Windows 7 and 8 have only the system's, which
// they lack these calls for: they are looked up at run time.
#pragma once

#include <windows.h>

namespace toolkit {

// The scale of the layout.
inline constexpr int kDesignDpi = 96;

// The system's scale: the primary monitor's at start-up.
int SystemDpi();
// The scale of the monitor that `window` shows on, else the system's.
int WindowDpi(HWND window);
// A length of the layout at a scale, rounded as MulDiv rounds.
inline int Scale(int length, int dpi)
{
    return MulDiv(length, dpi, kDesignDpi);
}
// The frame around a client area of a window style at a scale.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);
// A system metric (SM_CXVSCROLL...) at a scale.
int SystemMetricForDpi(int index, int dpi);

}  // namespace toolkit
