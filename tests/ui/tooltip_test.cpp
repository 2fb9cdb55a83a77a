// The buttons' tooltips under the real pointer, moved and clicked through
// the system's input queue: each button shows its hint whether it is enabled
// or not, a long hint shows on one line, and a click hides the hint.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "form1_driver.h"
#include "page_helpers.h"
#include "real_pointer.h"

namespace {

std::string TipText()
{
    return driver::WindowText(Application.TooltipWindow());
}

bool TipShows()
{
    return IsWindowVisible(Application.TooltipWindow()) != 0;
}

// A place of the page that no tool covers: below the button panel.
void MovePointerAway(const toolkit::TabPage& page)
{
    POINT nowhere{20, 250};
    ClientToScreen(page.Handle(), &nowhere);
    pointer::MoveTo(nowhere);
    driver::PumpUntil([] { return !TipShows(); });
}

struct Hovered {
    bool shown = false;
    std::string text;
    RECT tip{};
};

POINT CentreOf(const toolkit::Control& control)
{
    RECT client;
    GetClientRect(control.Handle(), &client);
    POINT centre{client.right / 2, client.bottom / 2};
    ClientToScreen(control.Handle(), &centre);
    return centre;
}

// Rests the pointer on a button (or another control) and waits for its tooltip.
Hovered Hover(const toolkit::Control& button, POINT offset = {0, 0})
{
    const POINT centre = CentreOf(button);
    pointer::MoveTo({centre.x + offset.x, centre.y + offset.y});
    Hovered hovered;
    hovered.shown = driver::PumpUntil([&] { return TipShows() && TipText() == button.Hint(); });
    hovered.text = TipText();
    GetWindowRect(Application.TooltipWindow(), &hovered.tip);
    return hovered;
}

TEST(Tooltips, EveryButtonShowsItsHintEnabledOrNot)
{
    TForm1& f = *Form1;
    toolkit::FlatButton* const buttons[] = {f.SpeedButton1, f.SpeedButton2, f.SpeedButton3, f.SpeedButton4,
                                            f.SpeedButton5, f.SpeedButton6, f.SpeedButton7, f.SpeedButton8,
                                            f.SpeedButton9, f.SpeedButton10};
    for (toolkit::FlatButton* button : buttons) {
        const bool wasEnabled = button->Enabled();
        const int page = button->Parent() == f.Panel1 ? 0 : 1;
        driver::ClickTab(f.PageControl1->Handle(), page);
        for (bool enabled : {false, true}) {
            SCOPED_TRACE(button->Caption() + (enabled ? " enabled" : " disabled"));
            button->SetEnabled(enabled);
            MovePointerAway(f.PageControl1->Page(page));
            const Hovered hovered = Hover(*button);
            EXPECT_TRUE(hovered.shown);
            EXPECT_EQ(hovered.text, button->Hint());
        }
        button->SetEnabled(wasEnabled);
        MovePointerAway(f.PageControl1->Page(page));
    }
    driver::ClickTab(f.PageControl1->Handle(), 0);
}

TEST(Tooltips, TheRecoveryListShowsItsHintEnabledOrNot)
{
    TForm1& f = *Form1;
    driver::ClickTab(f.PageControl1->Handle(), 0);
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        f.ComboBox2->SetEnabled(enabled);
        MovePointerAway(*f.TabSheet1);
        const Hovered hovered = Hover(*f.ComboBox2);
        EXPECT_TRUE(hovered.shown);
        EXPECT_EQ(hovered.text, f.ComboBox2->Hint());
    }
    MovePointerAway(*f.TabSheet1);
}

TEST(Tooltips, ALongHintShowsOnOneLine)
{
    TForm1& f = *Form1;
    driver::ClickTab(f.PageControl1->Handle(), 1);
    MovePointerAway(*f.TabSheet2);
    const Hovered shortHint = Hover(*f.SpeedButton8);
    MovePointerAway(*f.TabSheet2);
    const Hovered longHint = Hover(*f.SpeedButton6);
    MovePointerAway(*f.TabSheet2);
    ASSERT_TRUE(shortHint.shown);
    ASSERT_TRUE(longHint.shown);
    const int width = longHint.tip.right - longHint.tip.left;
    EXPECT_GT(width, 400);
    EXPECT_LE(width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(longHint.tip.bottom - longHint.tip.top, shortHint.tip.bottom - shortHint.tip.top);
    driver::ClickTab(f.PageControl1->Handle(), 0);
}

// Runs once from the window's pump while the clicked button is disabled,
// that is while the work it started runs.
std::function<void()> gWhileWorking;

void CALLBACK RunWhileWorking(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (Form1->SpeedButton3->Enabled())
        return;
    KillTimer(nullptr, timer);
    if (auto work = std::move(gWhileWorking))
        work();
}

class TooltipClick : public pages::PagesTest {};

// The hint that the pointer resting on "¡Divide!" shows is hidden by the
// click, and it stays hidden while the cut runs under the resting pointer,
// the button disabled, and after the cut has enabled it again: the system
// then sends mouse moves that are no moves of the pointer. It comes back
// when the pointer moves.
TEST_F(TooltipClick, TheHintStaysHiddenAfterAClickUntilThePointerMoves)
{
    TForm1& f = *Form1;
    const pages::Paths paths;
    // 20,000 blocks of 1,000 bytes: the cut outlasts the tooltip's timers.
    const std::string source = pages::WriteSource(paths.sourceDir, "largo.bin", 20000000);
    pages::ResetCutPage();
    pages::ChooseDirectory(*f.SpeedButton1, *f.StaticText1, paths.outDir);
    pages::ChooseFile(*f.SpeedButton2, *f.StaticText2, source);
    MovePointerAway(*f.TabSheet1);
    ASSERT_TRUE(Hover(*f.SpeedButton3).shown);

    bool shown = false;
    const auto watch = [&](int milliseconds) {
        driver::PumpUntil(
            [&] {
                shown = shown || TipShows();
                return false;
            },
            milliseconds);
    };
    bool watched = false;
    gWhileWorking = [&] {
        watched = true;
        watch(1000);
    };
    const UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, RunWhileWorking);
    pointer::Click();
    const bool ended = driver::PumpUntil([&] {
        shown = shown || TipShows();
        return std::filesystem::exists(JoinPath(paths.outDir, "1largo.bin.cut")) && f.SpeedButton3->Enabled();
    });
    KillTimer(nullptr, timer);
    gWhileWorking = nullptr;
    ASSERT_TRUE(ended);
    ASSERT_TRUE(watched);
    watch(1000);
    EXPECT_FALSE(shown);

    const Hovered moved = Hover(*f.SpeedButton3, {3, 0});
    EXPECT_TRUE(moved.shown);
    EXPECT_EQ(moved.text, f.SpeedButton3->Hint());
    MovePointerAway(*f.TabSheet1);
}

}  // namespace
