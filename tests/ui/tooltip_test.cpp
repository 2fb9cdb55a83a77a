// The buttons' tooltips under the real pointer, moved through the system's
// input queue: each button shows its hint whether it is enabled or not,
// and a long hint shows on one line.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "form1_driver.h"

namespace {

void MovePointerTo(POINT screen)
{
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    move.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &move, sizeof(move));
}

// Handles the window's events until `reached`, with a generous bound.
bool PumpUntil(const std::function<bool()>& reached)
{
    for (int waited = 0; waited < 10000; waited += 10) {
        Application.ProcessMessages();
        if (reached())
            return true;
        Sleep(10);
    }
    return reached();
}

std::string TipText()
{
    char text[512] = "";
    GetWindowTextA(Application.TooltipWindow(), text, sizeof(text));
    return text;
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
    MovePointerTo(nowhere);
    PumpUntil([] { return !TipShows(); });
}

struct Hovered {
    bool shown = false;
    std::string text;
    RECT tip{};
};

// Rests the pointer on a button's centre and waits for its tooltip.
Hovered Hover(const toolkit::FlatButton& button)
{
    POINT centre{0, 0};
    RECT client;
    GetClientRect(button.Handle(), &client);
    centre.x = client.right / 2;
    centre.y = client.bottom / 2;
    ClientToScreen(button.Handle(), &centre);
    MovePointerTo(centre);
    Hovered hovered;
    hovered.shown = PumpUntil([&] { return TipShows() && TipText() == button.Hint(); });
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

}  // namespace
