// The hyperlink labels: their colours away from and under the pointer, the
// hand pointer, and which button release opens the author's address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form1_driver.h"
#include "resource_ids.h"

namespace {

// Shared by the recorder and the test that installs it; it outlives each case, so it has to be
// cleared before the next count.
std::vector<std::string> gOpened;

void RecordOpen(const std::string& address)
{
    gOpened.push_back(address);
}

const COLORREF kDarkGreen = RGB(0x00, 0x80, 0x00);
const COLORREF kLime = RGB(0x00, 0xFF, 0x00);

std::vector<toolkit::WebLabel*> Labels()
{
    return {Form1->VrWebLabel1, Form1->VrWebLabel2};
}

// Packs client coordinates, as mouse messages carry them. A client rectangle starts at 0,0, so
// half of right and bottom is the middle: 100 by 20 gives (50, 10).
LPARAM Centre(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return MAKELPARAM(client.right / 2, client.bottom / 2);
}

TEST(VrWebLabel, LimeUnderThePointerDarkGreenAway)
{
    for (toolkit::WebLabel* label : Labels()) {
        const HWND window = label->Handle();
        EXPECT_EQ(label->TextColor(), kDarkGreen);
        // SendMessageW returns only after the label has handled the message, so the colour can be
        // read at once, without pumping.
        SendMessageW(window, WM_MOUSEMOVE, 0, Centre(window));
        EXPECT_EQ(label->TextColor(), kLime);
        SendMessageW(window, WM_MOUSELEAVE, 0, 0);
        EXPECT_EQ(label->TextColor(), kDarkGreen);
    }
}

TEST(VrWebLabel, ShowsTheHandPointerOverIt)
{
    const HCURSOR hand = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDC_HANDPOINTER));
    // Without this, a failed load could compare equal to a null current cursor below.
    ASSERT_NE(hand, nullptr);
    for (toolkit::WebLabel* label : Labels()) {
        // Starting from the arrow keeps the hand set by the previous label from satisfying the
        // check.
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        const HWND window = label->Handle();
        EXPECT_TRUE(
            SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
        EXPECT_EQ(GetCursor(), hand);
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

TEST(VrWebLabel, OnlyALeftButtonReleaseOpensTheAddress)
{
    // The program hands the address to the shell; here it is recorded.
    ASSERT_EQ(toolkit::WebLabel::opener, &toolkit::WebLabel::OpenWithShell);
    toolkit::WebLabel::opener = RecordOpen;
    struct ButtonCase {
        const char* name;
        UINT down, up;
        // The wParam of the press; the release carries 0 because its button is no longer down.
        WPARAM held;
        size_t opens;
    };
    const ButtonCase cases[] = {
        {"left", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 1},
        {"right", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 0},
        {"middle", WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, 0},
    };
    for (toolkit::WebLabel* label : Labels()) {
        for (const ButtonCase& c : cases) {
            SCOPED_TRACE(c.name);
            gOpened.clear();
            const HWND window = label->Handle();
            SendMessageW(window, WM_MOUSEMOVE, 0, Centre(window));
            SendMessageW(window, c.down, c.held, Centre(window));
            SendMessageW(window, c.up, 0, Centre(window));
            SendMessageW(window, WM_MOUSELEAVE, 0, 0);
            // Fatal on a mismatch, so gOpened[0] is never read from an empty vector.
            ASSERT_EQ(gOpened.size(), c.opens);
            if (c.opens) {
                EXPECT_EQ(gOpened[0], kAuthorWebAddress);
            }
        }
    }
    // The opener is static and would otherwise keep recording for whichever test runs next.
    toolkit::WebLabel::opener = toolkit::WebLabel::OpenWithShell;
}

}  // namespace
