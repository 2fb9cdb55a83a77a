// The window tests' start: the application object and the real Form1,
// shown as the program shows it.
#include <gtest/gtest.h>

#include "form1_driver.h"
#include "toolkit/application.h"

// One Form1 serves the whole test run, and main records its panels and focus before a test can
// change them. While a modal call blocks a test, a thread timer looks for a visible dialog and
// hands it to the next queued action. The queue and the last answered window are shared by the
// timer and WhileModals, so one call must end before another begins.
std::string gPanelsAtStart[3];
HWND gFocusAtStart = nullptr;

namespace driver {

namespace {

// The answers still to give, one for each modal window that shows, in turn.
std::vector<std::function<void(HWND)>> modalActions;
HWND lastAnswered = nullptr;

// Returning FALSE stops the enumeration at the first match; with no match the caller's handle
// stays null.
BOOL CALLBACK FindDialog(HWND window, LPARAM found)
{
    if (driver::WindowClass(window) == "#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    // The window answered last may still show until it has handled its answer.
    if (!dialog || dialog == lastAnswered || modalActions.empty())
        return;
    // The action leaves the queue and the window is noted before the action runs, because an
    // action may pump messages and let this timer fire again.
    auto action = std::move(modalActions.front());
    modalActions.erase(modalActions.begin());
    if (modalActions.empty())
        KillTimer(nullptr, timer);
    lastAnswered = dialog;
    action(dialog);
}

BOOL CALLBACK AddStaticText(HWND window, LPARAM texts)
{
    if (lstrcmpiA(driver::WindowClass(window).c_str(), "Static") == 0) {
        const std::string text = driver::WindowText(window);
        auto& joined = *reinterpret_cast<std::string*>(texts);
        if (!text.empty())
            joined += std::string(joined.empty() ? "" : "\n") + text;
    }
    return TRUE;
}

}  // namespace

void WhileModals(const std::function<void()>& opening, std::vector<std::function<void(HWND window)>> onWindows)
{
    modalActions = std::move(onWindows);
    lastAnswered = nullptr;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, OnTimer);
    opening();
    // Covers an opening that returned before all its actions were used: no timer or action is left
    // for the next call.
    KillTimer(nullptr, timer);
    modalActions.clear();
}

void WhileModal(const std::function<void()>& opening, const std::function<void(HWND dialog)>& onWindow)
{
    WhileModals(opening, {onWindow});
}

std::string StaticTexts(HWND window)
{
    std::string texts;
    EnumChildWindows(window, AddStaticText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

}  // namespace driver

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    Application.Initialize();
    Application.SetTitle("Talvador");
    TForm1 form;
    Form1 = &form;
    form.Show();
    Application.ProcessMessages();
    for (int panel = 0; panel < 3; ++panel)
        gPanelsAtStart[panel] = driver::StatusText(panel);
    gFocusAtStart = GetFocus();
    const int result = RUN_ALL_TESTS();
    Form1 = nullptr;
    return result;
}
