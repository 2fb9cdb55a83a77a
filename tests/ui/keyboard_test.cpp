// The keys that the spin edit and the track bar take and refuse, sent as
// real key messages.
#include <gtest/gtest.h>

#include "form1_driver.h"

namespace {

// Key messages go straight to a control's window and its value is read after each one. The rows
// form a sequence: every expected value starts from where the key before left the control, so
// their order matters. The spin edit goes 2, 2, 2, 3, 2, 2, which shows that typing, deleting and
// pasting change nothing.
struct KeyCase {
    const char* name;
    UINT message;
    WPARAM key;
    int expected;
};

void Send(HWND window, const KeyCase& c)
{
    SendMessageW(window, c.message, c.key, 1);
    if (c.message == WM_KEYDOWN)
        SendMessageW(window, WM_KEYUP, c.key, 0xC0000001);
}

TEST(SpinEdit1, StepsByArrowKeysOnlyWithinTwoToNine)
{
    toolkit::SpinEdit& spin = *Form1->SpinEdit1;
    spin.SetEnabled(true);
    const KeyCase cases[] = {
        {"a digit typed", WM_CHAR, '5', 2}, {"Backspace", WM_CHAR, VK_BACK, 2},
        {"paste", WM_PASTE, 0, 2},          {"Up", WM_KEYDOWN, VK_UP, 3},
        {"Down", WM_KEYDOWN, VK_DOWN, 2},   {"Down at the minimum", WM_KEYDOWN, VK_DOWN, 2},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Send(spin.Handle(), c);
        EXPECT_EQ(spin.Value(), c.expected);
        EXPECT_EQ(driver::WindowText(spin.Handle()), std::to_string(c.expected));
    }
    // Ten steps up from 2 would give 12; the value must stop at 9.
    for (int i = 0; i < 10; ++i)
        Send(spin.Handle(), {"Up", WM_KEYDOWN, VK_UP, 0});
    EXPECT_EQ(spin.Value(), 9);
    // Back to the value and the disabled state that the layout table expects.
    spin.SetValue(2);
    spin.SetEnabled(false);
}

TEST(TrackBar1, ArrowsMoveByTheLineSizePagesByOne)
{
    toolkit::TrackBar& track = *Form1->TrackBar1;
    // From 5000, Right adds 1000 and Left takes it back; Page Down adds 1 and Page Up takes it
    // back.
    const KeyCase cases[] = {
        {"Right", WM_KEYDOWN, VK_RIGHT, 6000},
        {"Left", WM_KEYDOWN, VK_LEFT, 5000},
        {"Page Down", WM_KEYDOWN, VK_NEXT, 5001},
        {"Page Up", WM_KEYDOWN, VK_PRIOR, 5000},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Send(track.Handle(), c);
        EXPECT_EQ(SendMessageW(track.Handle(), TBM_GETPOS, 0, 0), c.expected);
        EXPECT_EQ(track.Position(), c.expected);
    }
}

}  // namespace
