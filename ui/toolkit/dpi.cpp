// The scale calls of Windows 10, found at run time, and what Windows 7 and
// 8 give instead.
#include "dpi.h"

namespace toolkit {

namespace {

using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using GetDpiForSystemCall = UINT(WINAPI*)();
using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiCall = int(WINAPI*)(int, UINT);

template <class Call>
Call User32Call(const char* name)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

int ScreenDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

int SystemDpi()
{
    static const auto getDpiForSystem = User32Call<GetDpiForSystemCall>("GetDpiForSystem");
    if (getDpiForSystem)
        if (const UINT dpi = getDpiForSystem())
            return static_cast<int>(dpi);
    return ScreenDpi();
}

int WindowDpi(HWND window)
{
    static const auto getDpiForWindow = User32Call<GetDpiForWindowCall>("GetDpiForWindow");
    if (getDpiForWindow && window)
        if (const UINT dpi = getDpiForWindow(window))
            return static_cast<int>(dpi);
    return SystemDpi();
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi)
{
    static const auto adjust = User32Call<AdjustWindowRectExForDpiCall>("AdjustWindowRectExForDpi");
    if (!adjust || !adjust(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

int SystemMetricForDpi(int index, int dpi)
{
    static const auto metric = User32Call<GetSystemMetricsForDpiCall>("GetSystemMetricsForDpi");
    if (metric)
        return metric(index, static_cast<UINT>(dpi));
    // The system's metrics are at its own scale.
    return MulDiv(GetSystemMetrics(index), dpi, SystemDpi());
}

}  // namespace toolkit
