// The buttons from the keyboard: each page's buttons by their access keys
// (Alt and the underlined letter), typed as real keys (SendInput, through
// the system's input queue to the window that has the focus), with the
// same outcome and the same focus after as a click; the letters underlined
// as the system shows access keys; and the buttons as accessibility tools
// read them.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <functional>
#include <string>
#include <vector>

#include "form1_driver.h"
#include "naming/naming.h"
#include "page_helpers.h"
#include "test_files.h"
#include "toolkit/application.h"

namespace {

using namespace pages;

// Alt, the letter, as a user types them.
void PressAlt(char letter)
{
    INPUT keys[4]{};
    for (INPUT& key : keys)
        key.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_MENU;
    keys[1].ki.wVk = static_cast<WORD>(letter);
    keys[2].ki.wVk = static_cast<WORD>(letter);
    keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
    keys[3].ki.wVk = VK_MENU;
    keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u);
}

void Drop(const std::string& path)
{
    PostMessageW(Form1->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(driver::MakeDrop({path})), 0);
    Application.ProcessMessages();
}

// The focus where the window puts it at start, on the page shown.
void FocusAsAtStart(int page)
{
    driver::ClickTab(Form1->PageControl1->Handle(), page);
    SetActiveWindow(Form1->Handle());
    SetFocus(Form1->PageControl1->Handle());
    Application.ProcessMessages();
}

// A button's press: by a click, or by its access key; then what it did,
// the dialog it opened answered by Cancel.
struct Pressed {
    std::string dialog;  // the caption of the dialog that opened, if one did
    HWND focus = nullptr;
    std::string message;  // status panel 1 after
};

Pressed Press(toolkit::FlatButton& button, char letter, bool byKey, const std::function<bool()>& done)
{
    Pressed pressed;
    driver::WhileModal(
        [&] {
            if (byKey)
                PressAlt(letter);
            else
                driver::Click(button.Handle());
            driver::PumpUntil([&] { return !pressed.dialog.empty() || done(); });
        },
        [&](HWND dialog) {
            pressed.dialog = driver::WindowText(dialog) + "\n" + driver::StaticTexts(dialog);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    Application.ProcessMessages();
    pressed.focus = GetFocus();
    pressed.message = driver::StatusText(1);
    return pressed;
}

struct KeyCase {
    const char* name;
    int page;
    toolkit::FlatButton* TForm1::*button;
    char letter;
    bool dialog;          // whether it opens a dialog
    const char* message;  // what panel 1 shows after, or nullptr
};

TEST_F(PagesTest, EveryButtonWorksFromItsAccessKeyAsFromAClick)
{
    const Paths p;
    const std::string piece = WriteSource(p.pieceDir, "1datos.bin.cut", 20000);
    WriteSource(p.pieceDir, "2datos.bin.cut", 30000);
    const KeyCase cases[] = {
        {"Directorio... of the cut page", 0, &TForm1::SpeedButton1, 'D', true, nullptr},
        {"Archivo... of the cut page", 0, &TForm1::SpeedButton2, 'A', true, nullptr},
        {"¡Divide!", 0, &TForm1::SpeedButton3, 'V', false, "Archivo talvado con exito"},
        {"Directorio... of the restore page", 1, &TForm1::SpeedButton6, 'D', true, nullptr},
        {"Archivo... of the restore page", 1, &TForm1::SpeedButton7, 'A', true, nullptr},
        // Two pieces with nothing beside them to prove them whole.
        {"¡Restaura!", 1, &TForm1::SpeedButton8, 'R', false,
         "Restaurado sin comprobar: falta \"datos.bin.cut.sha256\", la lista de sumas que lo probaría"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both pages ready to run: their folders and files dropped.
        ResetCutPage();
        Drop(p.outDir);
        Drop(p.source);
        driver::ClickTab(Form1->PageControl1->Handle(), 1);
        Drop(p.outDir);
        Drop(piece);
        toolkit::FlatButton& button = *(Form1->*c.button);
        ASSERT_TRUE(button.Enabled());
        Pressed byClick, byKey;
        for (bool key : {false, true}) {
            std::filesystem::remove(testfiles::FsPath(JoinPath(p.outDir, "datos.bin")));
            Form1->Monitor().SetMessageText("");
            FocusAsAtStart(c.page);
            (key ? byKey : byClick) =
                Press(button, c.letter, key, [&] { return c.message && driver::StatusText(1) == c.message; });
        }
        // The same dialog (its caption and texts), or none.
        EXPECT_EQ(!byKey.dialog.empty(), c.dialog) << byKey.dialog;
        EXPECT_EQ(byKey.dialog, byClick.dialog);
        if (c.message) {
            EXPECT_EQ(byKey.message, c.message);
        }
        EXPECT_EQ(byKey.message, byClick.message);
        EXPECT_EQ(byKey.focus, byClick.focus) << driver::WindowClass(byKey.focus);
    }
    ResetCutPage();
}

TEST_F(PagesTest, StopWorksFromItsAccessKeyDuringARun)
{
    const Paths p;
    const std::string source = WriteSource(p.sourceDir, "grande.bin", 4000000);
    ResetCutPage();
    Drop(p.pieceDir);
    Drop(source);
    Form1->TrackBar1->SetPosition(1000);
    ASSERT_TRUE(Form1->SpeedButton3->Enabled());
    FocusAsAtStart(0);
    // Typed once the cut runs; its pumps deliver it.
    AtNextPump([] { PressAlt('S'); });
    driver::Click(Form1->SpeedButton3->Handle());
    EXPECT_EQ(driver::StatusText(1), "Proceso cancelado por el usuario");
    EXPECT_FALSE(testfiles::Exists(JoinPath(p.pieceDir, "3grande.bin.cut")));

    // The restore page's Stop, during a restore.
    const std::string first = JoinPath(p.pieceDir, "1big.cut");
    testfiles::Write(first, std::string(1000000, 'a'));
    testfiles::Write(JoinPath(p.pieceDir, "2big.cut"), std::string(3000000, 'b'));
    driver::ClickTab(Form1->PageControl1->Handle(), 1);
    Drop(p.outDir);
    Drop(first);
    ASSERT_TRUE(Form1->SpeedButton8->Enabled());
    FocusAsAtStart(1);
    AtNextPump([] { PressAlt('S'); });
    driver::Click(Form1->SpeedButton8->Handle());
    EXPECT_EQ(driver::StatusText(1), "Proceso cancelado por el usuario");
    EXPECT_FALSE(testfiles::Exists(JoinPath(p.outDir, "big")));
    ResetCutPage();
}

// Alt+C clicks the shown page's "Cerrar" (which closes the program: here
// its click is counted instead, and the program's end by the key is
// program_close_test's), and not the window menu's "Close".
TEST(AccessKeys, AltCClicksTheShownPagesCerrar)
{
    toolkit::FlatButton* const closeButtons[] = {Form1->SpeedButton5, Form1->SpeedButton10};
    int clicks[2] = {0, 0};
    const toolkit::Event bound = Form1->SpeedButton5->onClick;
    Form1->SpeedButton5->onClick = [&](toolkit::Control&) { ++clicks[0]; };
    Form1->SpeedButton10->onClick = [&](toolkit::Control&) { ++clicks[1]; };
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        clicks[0] = clicks[1] = 0;
        FocusAsAtStart(page);
        const HWND focus = GetFocus();
        PressAlt('C');
        EXPECT_TRUE(driver::PumpUntil([&] { return clicks[page] == 1; }));
        EXPECT_EQ(clicks[1 - page], 0);
        EXPECT_EQ(GetFocus(), focus);
        EXPECT_TRUE(IsWindowVisible(Form1->Handle()));
        EXPECT_TRUE(closeButtons[page]->Enabled());
    }
    Form1->SpeedButton5->onClick = bound;
    Form1->SpeedButton10->onClick = bound;
    FocusAsAtStart(0);
}

// A key of a disabled button, or of the page not shown, does nothing.
TEST_F(PagesTest, AnAccessKeyOfADisabledOrHiddenButtonDoesNothing)
{
    ResetCutPage();
    FocusAsAtStart(0);
    Form1->Monitor().SetMessageText("sin cambio");
    ASSERT_FALSE(Form1->SpeedButton3->Enabled());
    for (char letter : {'V', 'R'}) {
        SCOPED_TRACE(letter);
        PressAlt(letter);
        // The key is handled once a later message comes after it.
        bool through = false;
        AtNextPump([&] { through = true; });
        ASSERT_TRUE(driver::PumpUntil([&] { return through; }));
        driver::PumpUntil([] { return false; }, 200);
        EXPECT_EQ(driver::StatusText(1), "sin cambio");
        EXPECT_FALSE(Form1->OperationRunning());
    }
    Form1->Monitor().SetMessageText("");
}

// The UI state of a window: UISF_ flags.
LRESULT UiState(HWND window)
{
    return SendMessageW(window, WM_QUERYUISTATE, 0, 0);
}

// The button's pixels as it draws itself for the drawing state given, into
// a bitmap: the WM_DRAWITEM that its parent reflects to it.
std::vector<COLORREF> Drawn(toolkit::FlatButton& button, UINT itemState)
{
    RECT client;
    GetClientRect(button.Handle(), &client);
    const HDC screen = GetDC(button.Handle());
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(button.Handle()));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = itemState;
    item.hwndItem = button.Handle();
    item.hDC = memory;
    item.rcItem = client;
    SendMessageW(GetParent(button.Handle()), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            pixels.push_back(GetPixel(memory, x, y));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(button.Handle(), screen);
    return pixels;
}

// The letter after the "&" is underlined only while the window shows its
// access keys; hidden, the caption is drawn as it is, without the "&".
TEST(AccessKeys, TheUnderlineIsDrawnOnlyWhileAccessKeysShow)
{
    for (toolkit::FlatButton* button : {Form1->SpeedButton1, Form1->SpeedButton4, Form1->SpeedButton8}) {
        SCOPED_TRACE(button->Caption());
        // The state the button's window holds decides too: compared shown.
        if (UiState(button->Handle()) & UISF_HIDEACCEL)
            continue;
        const std::vector<COLORREF> shown = Drawn(*button, 0), hidden = Drawn(*button, ODS_NOACCEL);
        RECT client;
        GetClientRect(button->Handle(), &client);
        int changed = 0, changedAbove = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] != hidden[i]) {
                ++changed;
                changedAbove += static_cast<int>(i / static_cast<std::size_t>(client.right)) < client.bottom / 2;
            }
        }
        // A line of a letter's width, below the text's middle.
        EXPECT_GT(changed, 2);
        EXPECT_LT(changed, 20);
        EXPECT_EQ(changedAbove, 0);
        // Disabled, embossed, it is underlined too.
        EXPECT_FALSE(Drawn(*button, ODS_DISABLED) == Drawn(*button, ODS_DISABLED | ODS_NOACCEL));
    }
}

// Hidden until Alt is pressed where the system's setting hides them (its
// default on Windows), shown from the start where it says so. Wine shows
// them always and keeps no UI state of a window: there, skipped.
TEST(AccessKeys, AreHiddenUntilAltIsPressedWhereTheSystemHidesThem)
{
    const HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SendMessageW(probe, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEACCEL), 0);
    const bool kept = UiState(probe) & UISF_HIDEACCEL;
    DestroyWindow(probe);
    BOOL cues = FALSE;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cues, 0));
    if (!kept || cues)
        GTEST_SKIP() << "the system keeps no hidden access keys here (keyboard cues " << cues << ")";
    const HWND button = Form1->SpeedButton1->Handle();
    Form1->Show();
    EXPECT_TRUE(UiState(Form1->Handle()) & UISF_HIDEACCEL);
    EXPECT_TRUE(UiState(button) & UISF_HIDEACCEL);
    SetActiveWindow(Form1->Handle());
    SetFocus(Form1->PageControl1->Handle());
    // Alt pressed, alone.
    INPUT keys[3]{};
    for (INPUT& key : keys)
        key.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_MENU;
    ASSERT_EQ(SendInput(1, keys, sizeof(INPUT)), 1u);
    EXPECT_TRUE(driver::PumpUntil([&] { return !(UiState(button) & UISF_HIDEACCEL); }));
    EXPECT_FALSE(UiState(Form1->SpeedButton8->Handle()) & UISF_HIDEACCEL);
    // Released, Alt opens the window's menu, which Escape closes.
    keys[0].ki.dwFlags = KEYEVENTF_KEYUP;
    keys[1].ki.wVk = keys[2].ki.wVk = VK_ESCAPE;
    keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(3, keys, sizeof(INPUT)), 3u);
    Application.ProcessMessages();
}

// Whether the program runs under Wine, whose ntdll says its version.
bool UnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// What an accessibility tool reads of each button (Microsoft Active
// Accessibility, the object the system makes for a BUTTON): the caption as
// its name, without the "&", and unavailable while disabled.
TEST(AccessKeys, ButtonsTellAccessibilityToolsTheirNameRoleAndState)
{
    struct Named {
        toolkit::FlatButton* TForm1::*button;
        const wchar_t* name;
    };
    const Named buttons[] = {
        {&TForm1::SpeedButton1, L"Directorio..."}, {&TForm1::SpeedButton2, L"Archivo..."},
        {&TForm1::SpeedButton3, L"¡Divide!"},      {&TForm1::SpeedButton4, L"Stop!"},
        {&TForm1::SpeedButton5, L"Cerrar"},        {&TForm1::SpeedButton6, L"Directorio..."},
        {&TForm1::SpeedButton7, L"Archivo..."},    {&TForm1::SpeedButton8, L"¡Restaura!"},
        {&TForm1::SpeedButton9, L"Stop!"},         {&TForm1::SpeedButton10, L"Cerrar"},
    };
    for (const Named& named : buttons) {
        toolkit::FlatButton& button = *(Form1->*named.button);
        SCOPED_TRACE(button.Caption());
        EXPECT_EQ(driver::WindowClass(button.Handle()), "Button");
        IAccessible* accessible = nullptr;
        ASSERT_EQ(AccessibleObjectFromWindow(button.Handle(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                             reinterpret_cast<void**>(&accessible)),
                  S_OK);
        ASSERT_NE(accessible, nullptr);
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        ASSERT_EQ(accessible->get_accName(self, &name), S_OK);
        EXPECT_EQ(std::wstring(name ? name : L""), named.name);
        SysFreeString(name);
        VARIANT role;
        VariantInit(&role);
        ASSERT_EQ(accessible->get_accRole(self, &role), S_OK);
        EXPECT_EQ(role.vt, VT_I4);
        // Windows' object for a BUTTON of this style is a push button; Wine's
        // oleacc gives every window the client's role.
        EXPECT_EQ(GetWindowLongPtrW(button.Handle(), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
        EXPECT_EQ(role.lVal, UnderWine() ? ROLE_SYSTEM_CLIENT : ROLE_SYSTEM_PUSHBUTTON);
        VARIANT state;
        VariantInit(&state);
        ASSERT_EQ(accessible->get_accState(self, &state), S_OK);
        EXPECT_EQ((state.lVal & STATE_SYSTEM_UNAVAILABLE) != 0, !button.Enabled());
        accessible->Release();
    }
}

}  // namespace
