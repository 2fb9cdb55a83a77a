// The keyboard focus: on the tab strip at start, moved by Tab through the
// cut page's spin edit (while enabled), track bar and check box, and never
// taken by a button or a label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form1_driver.h"

namespace {

// A window as a failure message names it: its class and text.
std::string Describe(HWND window)
{
    return driver::WindowClass(window) + " \"" + driver::WindowText(window) + "\"";
}

TEST(KeyboardFocus, IsOnTheTabStripAtStart)
{
    EXPECT_EQ(gFocusAtStart, Form1->PageControl1->Handle()) << Describe(gFocusAtStart);
}

TEST(KeyboardFocus, TabMovesThroughTheCutPageControlsInOrder)
{
    TForm1& f = *Form1;
    const HWND tabs = f.PageControl1->Handle();
    struct OrderCase {
        const char* name;
        int page;
        bool spinEnabled;
        std::vector<HWND> order;  // after each Tab, from the tab strip
    };
    const OrderCase cases[] = {
        {"cut page, spin edit enabled",
         0,
         true,
         {f.SpinEdit1->Handle(), f.TrackBar1->Handle(), f.CheckBox1->Handle(), f.ComboBox2->Handle(),
          f.ComboBox1->EditHandle(), tabs}},
        {"cut page, spin edit disabled",
         0,
         false,
         {f.TrackBar1->Handle(), f.CheckBox1->Handle(), f.ComboBox2->Handle(), f.ComboBox1->EditHandle(), tabs}},
        {"restore page", 1, true, {tabs}},
    };
    const bool spinWasEnabled = f.SpinEdit1->Enabled();
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        driver::ClickTab(tabs, c.page);
        f.SpinEdit1->SetEnabled(c.spinEnabled);
        SetFocus(tabs);
        for (size_t step = 0; step < c.order.size(); ++step) {
            driver::PressTab();
            EXPECT_EQ(GetFocus(), c.order[step]) << "after Tab number " << step + 1 << ": " << Describe(GetFocus());
        }
    }
    f.SpinEdit1->SetEnabled(spinWasEnabled);
    driver::ClickTab(tabs, 0);
    SetFocus(tabs);
}

TEST(KeyboardFocus, ButtonsAndLabelsNeverTakeIt)
{
    TForm1& f = *Form1;
    const HWND tabs = f.PageControl1->Handle();
    const toolkit::Control* const controls[] = {
        f.SpeedButton1, f.SpeedButton2, f.SpeedButton3, f.SpeedButton4, f.SpeedButton5,
        f.SpeedButton6, f.SpeedButton7, f.SpeedButton8, f.SpeedButton9, f.SpeedButton10,
        f.VrWebLabel1,  f.VrWebLabel2,  f.Label1,       f.StaticText1,  f.StaticText4,
    };
    for (const toolkit::Control* control : controls) {
        SetFocus(tabs);
        // A press without the release: no click runs, only the focus could move.
        SendMessageW(control->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        ReleaseCapture();
        EXPECT_EQ(GetFocus(), tabs) << driver::WindowText(control->Handle());
    }
}

}  // namespace
