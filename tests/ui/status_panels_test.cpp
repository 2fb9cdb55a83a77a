// The status panels around the window's own events: the first activation
// fills panels 0 and 1 once, a tab change clears them and the progress.
#include <gtest/gtest.h>

#include "form1_driver.h"
#include "toolkit/application.h"

namespace {

// Checks texts recorded earlier, not the live panels, which a tab change in another test may
// already have cleared.
TEST(FormActivate, FillsStepAndMessagePanelsAtFirstActivation)
{
    EXPECT_EQ(gPanelsAtStart[0], "Para + Info:");
    EXPECT_EQ(gPanelsAtStart[1], std::string(" Visita ") + kAuthorWebAddress);
    EXPECT_EQ(gPanelsAtStart[2], "");
    EXPECT_EQ(Application.HintDelay(), 100);
}

// Ways of leaving the window and coming back, none of which is a first
// activation.
struct Return {
    const char* name;
    std::function<void()> run;
};

// The messages are pumped after each step, so the window has handled the minimise before it is
// asked to restore.
void MinimiseAndRestore()
{
    ShowWindow(Form1->Handle(), SW_MINIMIZE);
    Application.ProcessMessages();
    ShowWindow(Form1->Handle(), SW_RESTORE);
    Application.ProcessMessages();
}

TEST(FormActivate, NothingBringsThePanelsBackAfterATabChange)
{
    // Two clicks guarantee a real tab change whichever page was open, and leave page 0 showing.
    driver::ClickTab(Form1->PageControl1->Handle(), 1);
    driver::ClickTab(Form1->PageControl1->Handle(), 0);
    // The panels must be empty before the first return, or finding them empty afterwards would
    // prove nothing.
    ASSERT_EQ(driver::StatusText(0), "");
    const Return returns[] = {
        {"another window", driver::ActivateAnotherWindowAndComeBack},
        {"minimise and restore", MinimiseAndRestore},
        {"a box opened and closed", driver::CloseABox},
    };
    for (const Return& way : returns) {
        SCOPED_TRACE(way.name);
        way.run();
        EXPECT_EQ(driver::StatusText(0), "");
        EXPECT_EQ(driver::StatusText(1), "");
    }
}

// Every panel and the bar get a value first, so that what is cleared can be told from what is
// kept.
TEST(PageControl1Change, ClearsStepMessageAndPositionKeepsMemoryAndRange)
{
    ProgressMonitor& monitor = Form1->Monitor();
    // Page 1 comes first because page 0 is taken to be open. Each click is then a change, and the
    // test ends on page 0.
    for (int page : {1, 0}) {
        SCOPED_TRACE(page);
        monitor.SetStepText("Corte 2");
        monitor.SetMessageText("Talvando: video.avi");
        monitor.ShowFreeMemory(1048576);
        monitor.SetProgressMax(500);
        monitor.SetProgressPosition(250);

        driver::ClickTab(Form1->PageControl1->Handle(), page);

        EXPECT_EQ(Form1->PageControl1->PageIndex(), page);
        EXPECT_EQ(IsWindowVisible(Form1->PageControl1->Page(page).Handle()) != 0, true);
        EXPECT_EQ(IsWindowVisible(Form1->PageControl1->Page(1 - page).Handle()) != 0, false);
        EXPECT_EQ(driver::StatusText(0), "");
        EXPECT_EQ(driver::StatusText(1), "");
        // 1048576 bytes divided by 1024 give the 1024 KB shown.
        EXPECT_EQ(driver::StatusText(2), "RAM disponible: 1024 KB");
        // The position is checked both in the control and in the monitor, which must not disagree
        // after the clearing.
        EXPECT_EQ(driver::ProgressPosition(), 0);
        EXPECT_EQ(monitor.GetProgressPosition(), 0);
        EXPECT_EQ(driver::ProgressMax(), 500);
    }
    // A tab change keeps the memory text and the range, so they are put back by hand for the tests
    // that follow.
    monitor.SetMemoryText("");
    monitor.SetProgressMax(100);
}

}  // namespace
