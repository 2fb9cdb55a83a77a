// The pages' enter events: they run when the focus moves into a page from
// outside it, and not when the window merely gets the focus back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "form1_driver.h"

namespace {

// The test counts how often each page's onEnter runs while the focus moves in different ways. A
// case puts the focus in a known place, drains the messages, clears the counters and only then
// acts. The counting handlers call the form's own ones, so the form still reacts as usual. This
// function is one of the actions: it opens the folder dialog through SpeedButton1, cancels it and
// pumps what the closing left in the queue.
void CancelTheFolderDialog()
{
    driver::WhileModal([] { driver::Click(Form1->SpeedButton1->Handle()); },
                       [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    Application.ProcessMessages();
}

struct EnterCase {
    const char* name;
    std::function<void()> before;  // where the focus starts
    std::function<void()> act;
    int cutPageEnters;
    int restorePageEnters;
};

TEST(PageEnter, RunsWhenTheFocusEntersAPageAndNotWhenItComesBack)
{
    TForm1& f = *Form1;
    const HWND tabs = f.PageControl1->Handle();
    auto onTheStrip = [&](int page) {
        // The page number is captured by value because the returned function outlives this call's
        // parameter.
        return [&, page] {
            driver::ClickTab(tabs, page);
            SetFocus(tabs);
        };
    };
    auto onThePanel = [&] {
        driver::ClickTab(tabs, 0);
        SetFocus(f.Panel1->Handle());
    };
    // The starting place decides the count: the same cancelled dialog gives one enter from the
    // strip and none from the panel, which already lies inside the cut page.
    const EnterCase cases[] = {
        {"Tab from the strip into the cut page", onTheStrip(0), driver::PressTab, 1, 0},
        {"the folder dialog cancelled, the focus on the strip", onTheStrip(0), CancelTheFolderDialog, 1, 0},
        {"the folder dialog cancelled, the focus on the panel", onThePanel, CancelTheFolderDialog, 0, 0},
        {"the restore page made current, the focus inside the cut page", onThePanel,
         [&] { f.PageControl1->SetPageIndex(1); }, 0, 1},
        {"a box closed", onThePanel, driver::CloseABox, 0, 0},
        {"another window activated, then ours", onThePanel, driver::ActivateAnotherWindowAndComeBack, 0, 0},
        {"another window activated, then ours, the focus on the strip", onTheStrip(1),
         driver::ActivateAnotherWindowAndComeBack, 0, 0},
    };
    const toolkit::Event cutEnter = f.TabSheet1->onEnter, restoreEnter = f.TabSheet2->onEnter;
    int enters[2] = {0, 0};
    f.TabSheet1->onEnter = [&](toolkit::Control& sender) {
        ++enters[0];
        cutEnter(sender);
    };
    f.TabSheet2->onEnter = [&](toolkit::Control& sender) {
        ++enters[1];
        restoreEnter(sender);
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        Application.ProcessMessages();
        // Cleared after the pump, since the preparation can itself enter a page.
        enters[0] = enters[1] = 0;
        c.act();
        EXPECT_EQ(enters[0], c.cutPageEnters);
        EXPECT_EQ(enters[1], c.restorePageEnters);
    }
    // The counting handlers refer to locals of this test, so they have to be gone before it
    // returns.
    f.TabSheet1->onEnter = cutEnter;
    f.TabSheet2->onEnter = restoreEnter;
    driver::ClickTab(tabs, 0);
    SetFocus(tabs);
}

}  // namespace
