// Every control of Form1 as the window shows it at start: kind, parent,
// place, caption, tooltip, enabled and visible, then the initial values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "form1_driver.h"
#include "toolkit/application.h"

namespace {

// Compares the live Form1 with the state it must have at start, mostly from two sides: what
// Windows reports for a window and what the toolkit's control object says. One test walks a table
// of controls, finding each by name; the others check the code page, the window's frame and place,
// its link to the application's own window, and the starting values. They all read the one Form1
// of the process, so a test that changes it has to put it back, as the minimising test does by
// restoring the window.
struct ExpectedControl {
    const char* name;
    const char* windowClass;
    // Looked up by name like the control itself, so a misspelt parent stops the test instead of
    // being skipped.
    const char* parent;            // "Form1" for the window itself
    int left, top, width, height;  // width 0: placed by its parent
    // Compared with its "&" in place, since a window's text keeps the mark of the shortcut letter.
    const char* caption;
    const char* hint;
    // Whether the tooltip window has a tool for the control, apart from the text: StaticText2 has
    // true with an empty hint, so its tool must exist and hold no text.
    bool hintShows;
    bool enabled;
    bool visible;  // its own setting; the restore page starts hidden
};

const char kPage[] = "TalvadorTabPage";

// Places are in pixels within the parent's client area. The buttons of a panel overlap by one
// pixel: SpeedButton1 spans 0 to 41 and SpeedButton2 starts at 40. The last one ends at 168 + 49 =
// 217, the panel's height, so changing one height means moving the buttons below it.
const ExpectedControl kControls[] = {
    {"StatusBar1", "msctls_statusbar32", "Form1", 0, 335, 530, 19, "", "", false, false, true},
    {"PageControl1", "SysTabControl32", "Form1", 0, 12, 529, 306, "", "", false, true, true},
    {"TabSheet1", kPage, "PageControl1", 0, 0, 0, 0, "Cortar archivo", "", false, true, true},
    {"TabSheet2", kPage, "PageControl1", 0, 0, 0, 0, "Restaurar archivo", "", false, true, false},
    {"GradProgress1", "msctls_progress32", "Form1", 0, 320, 529, 16, "", "", false, true, true},
    // The cut page.
    {"Label1", "Static", "TabSheet1", 128, 24, 159, 13, "Directorio de salida seleccionado:", "", false, true, true},
    {"StaticText1", "Static", "TabSheet1", 128, 40, 361, 17, "", "", false, true, true},
    {"Label2", "Static", "TabSheet1", 128, 80, 78, 13, "Archivo a cortar:", "", false, true, true},
    {"StaticText2", "Static", "TabSheet1", 128, 96, 361, 17, "", "", true, true, true},
    {"Label3", "Static", "TabSheet1", 128, 128, 33, 13, "Cortes:", "", false, true, true},
    {"SpinEdit1", "Edit", "TabSheet1", 128, 144, 73, 22, "2", "", false, false, true},
    {"Label4", "Static", "TabSheet1", 224, 128, 146, 13, "Tamaño archivo seleccionado:", "", false, true, true},
    {"StaticText3", "Static", "TabSheet1", 224, 144, 153, 17, "", "", true, true, true},
    {"Label12", "Static", "TabSheet1", 392, 128, 74, 13, "Tamaño cortes:", "", false, true, true},
    {"StaticText11", "Static", "TabSheet1", 392, 144, 97, 17, "", "", true, true, true},
    {"Label5", "Static", "TabSheet1", 128, 176, 73, 13, "Transfer Buffer:", "", false, true, true},
    {"TrackBar1", "msctls_trackbar32", "TabSheet1", 120, 191, 249, 22, "", "", false, true, true},
    {"Label6", "Static", "TabSheet1", 392, 176, 101, 13, "Buffer: KBytes/Bytes:", "", false, true, true},
    {"StaticText4", "Static", "TabSheet1", 392, 196, 121, 17, "4 KBytes", "Tamaño actual del buffer en KBytes", true,
     true, true},
    {"StaticText5", "Static", "TabSheet1", 392, 212, 121, 17, "5000 Bytes", "Tamaño actual del buffer en Bytes", true,
     true, true},
    {"CheckBox1", "Button", "TabSheet1", 128, 222, 113, 17, "Buffer x10 ( rápido )",
     "Incrementa la velocidad del proceso, pero necesita más memoria", true, true, true},
    {"Panel1", "TalvadorPanel", "TabSheet1", 8, 20, 97, 217, "", "", false, true, true},
    {"VrWebLabel1", "TalvadorWebLabel", "TabSheet1", 168, 248, 169, 25, "Vexmo Software", "", false, true, true},
    {"Label14", "Static", "TabSheet1", 8, 252, 76, 13, "Recuperación:", "", false, true, true},
    {"SpeedButton1", "Button", "Panel1", 0, 0, 97, 41, "&Directorio...",
     "Selección del directorio donde se guardarán los trozos de archivo", true, true, true},
    {"SpeedButton2", "Button", "Panel1", 0, 40, 97, 41, "&Archivo...", "Selección del archivo que deseas cortar", true,
     true, true},
    {"SpeedButton3", "Button", "Panel1", 0, 80, 97, 41, "¡Di&vide!", "¡Corta el archivo!", true, false, true},
    {"SpeedButton4", "Button", "Panel1", 0, 120, 97, 49, "&Stop!", "Detener proceso", true, false, true},
    {"SpeedButton5", "Button", "Panel1", 0, 168, 97, 49, "&Cerrar", "Cerrar el programa", true, true, true},
    // The restore page.
    {"Label7", "Static", "TabSheet2", 128, 24, 159, 13, "Directorio de salida seleccionado:", "", false, true, true},
    {"StaticText6", "Static", "TabSheet2", 128, 40, 361, 17, "", "", false, true, true},
    {"Label8", "Static", "TabSheet2", 128, 80, 92, 13, "Archivo a restaurar:", "", false, true, true},
    {"StaticText7", "Static", "TabSheet2", 128, 96, 361, 17, "", "", true, true, true},
    {"Label10", "Static", "TabSheet2", 128, 128, 92, 13, "Archivo restaurado:", "", false, true, true},
    {"StaticText9", "Static", "TabSheet2", 128, 144, 233, 17, "", "", false, true, true},
    {"Label9", "Static", "TabSheet2", 392, 128, 95, 13, "Tamaño restaurado:", "", false, true, true},
    {"StaticText8", "Static", "TabSheet2", 392, 144, 97, 17, "", "", true, true, true},
    {"Label11", "Static", "TabSheet2", 128, 176, 142, 13, "Partes a utilizar para restaurar:", "", false, true, true},
    {"StaticText10", "Static", "TabSheet2", 128, 192, 361, 17, "", "", true, true, true},
    {"Panel2", "TalvadorPanel", "TabSheet2", 8, 20, 97, 217, "", "", false, true, true},
    {"VrWebLabel2", "TalvadorWebLabel", "TabSheet2", 168, 248, 169, 25, "Vexmo Software", "", false, true, true},
    {"SpeedButton6", "Button", "Panel2", 0, 0, 97, 41, "&Directorio...",
     "Directorio donde se guardará el archivo restaurado. Asegúrate que todos los trozos del archivo están "
     "en el mismo directorio",
     true, true, true},
    {"SpeedButton7", "Button", "Panel2", 0, 40, 97, 41, "&Archivo...",
     "Selección del archivo que deseas restaurar. Selecciona cualquiera de los trozos", true, true, true},
    {"SpeedButton8", "Button", "Panel2", 0, 80, 97, 41,
     "¡"
     "&Restaura!",
     "Restaura el archivo previamente cortado", true, false, true},
    {"SpeedButton9", "Button", "Panel2", 0, 120, 97, 49, "&Stop!", "Detener proceso", true, false, true},
    {"SpeedButton10", "Button", "Panel2", 0, 168, 97, 49, "&Cerrar", "Cerrar el programa", true, true, true},
};

std::string ClassOf(HWND window)
{
    return driver::WindowClass(window);
}

std::string TextOf(HWND window)
{
    return driver::WindowText(window);
}

// The place of a control (with all its windows) in its parent's client area.
RECT PlaceOf(const toolkit::Control& control, HWND extra)
{
    RECT place;
    GetWindowRect(control.Handle(), &place);
    // A spin edit is two windows, the edit and its up-down; the laid out width, 73 for SpinEdit1,
    // is that of both together.
    if (extra) {
        RECT more;
        GetWindowRect(extra, &more);
        UnionRect(&place, &place, &more);
    }
    // Both rectangles are still in screen coordinates here, which is why they are joined first.
    // Given two points, MapWindowPoints converts the rectangle's two corners in one call.
    MapWindowPoints(nullptr, GetParent(control.Handle()), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

TEST(Form1Layout, EveryControlAsLaidOut)
{
    for (const ExpectedControl& expected : kControls) {
        SCOPED_TRACE(expected.name);
        toolkit::Control* control = Form1->FindControl(expected.name);
        // The lines below use the pointer, so a missing control ends the whole test and the rows
        // after it go unchecked.
        ASSERT_NE(control, nullptr);
        const HWND window = control->Handle();
        EXPECT_EQ(ClassOf(window), expected.windowClass);

        // The std::string makes this compare the characters; two plain pointers would compare
        // addresses.
        toolkit::Control* parent =
            std::string(expected.parent) == "Form1" ? Form1 : Form1->FindControl(expected.parent);
        ASSERT_NE(parent, nullptr);
        // The toolkit's parent and the system's are kept apart, and both must agree with the
        // table.
        EXPECT_EQ(control->Parent(), parent);
        EXPECT_EQ(GetParent(window), parent->Handle());

        // The tab sheets have width 0 in the table, so nothing is asked of their place.
        if (expected.width > 0) {
            const HWND upDown = control == Form1->SpinEdit1 ? Form1->SpinEdit1->UpDownHandle() : nullptr;
            const RECT place = PlaceOf(*control, upDown);
            EXPECT_EQ(place.left, expected.left);
            EXPECT_EQ(place.top, expected.top);
            EXPECT_EQ(place.right - place.left, expected.width);
            EXPECT_EQ(place.bottom - place.top, expected.height);
        }

        // A status bar's window text is its first panel's.
        if (control != Form1->StatusBar1) {
            EXPECT_EQ(TextOf(window), expected.caption);
        }
        // Whatever the system's code page: "Tamaño" shows its "ñ".
        EXPECT_EQ(driver::CharactersNotShown(window, expected.caption), "");
        // The spin edit's "2" is its value; InitialValues checks it again through Value().
        if (control != Form1->SpinEdit1) {
            EXPECT_EQ(control->Caption(), expected.caption);
        }

        std::string tooltip;
        // False means that the tooltip window knows no tool for this control, which is what a row
        // without a shown hint expects.
        EXPECT_EQ(driver::TooltipText(window, tooltip), expected.hintShows);
        EXPECT_EQ(control->ShowHint(), expected.hintShows);
        EXPECT_EQ(control->Hint(), expected.hint);
        if (expected.hintShows) {
            EXPECT_EQ(tooltip, expected.hint);
            EXPECT_EQ(driver::CharactersNotShown(Application.TooltipWindow(), expected.hint), "");
        }

        EXPECT_EQ(IsWindowEnabled(window) != 0, expected.enabled);
        EXPECT_EQ(control->Enabled(), expected.enabled);
        // The style bit is the control's own setting. IsWindowVisible would also need every parent
        // to be visible, and so would fail for the controls of the hidden restore page, whose rows
        // say true.
        EXPECT_EQ((GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0, expected.visible);
        EXPECT_EQ(control->Visible(), expected.visible);
    }
}

// The runs under other code pages say which one they expect: a locale
// missing from the system would leave Wine on 1252 and prove nothing.
TEST(Form1Layout, RunsUnderTheCodePageItWasGiven)
{
    const char* const expected = std::getenv("TALVADOR_CODE_PAGE");
    if (!expected)
        GTEST_SKIP() << "the machine's own code page, " << GetACP();
    // Compared as text, so the variable must hold the bare decimal number, such as 1252.
    EXPECT_EQ(std::to_string(GetACP()), expected);
}

TEST(Form1Layout, WindowCaptionBorderAndPlace)
{
    const HWND form = Form1->Handle();
    EXPECT_EQ(TextOf(form), "Super talvador de archivos de Vexmo   V2.1");
    RECT client;
    // The client area is measured, so the thickness of the system's borders and caption does not
    // matter. Its height is where the status bar ends: 335 + 19 = 354.
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, 530);
    EXPECT_EQ(client.bottom, 354);
    const LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    // Without a sizing border or a maximise box the user cannot change the window's size, which
    // suits controls at fixed places.
    EXPECT_FALSE(style & WS_THICKFRAME);
    RECT frame;
    GetWindowRect(form, &frame);
    // Halving whole numbers can lose a pixel: a frame 535 wide on a 1024 screen starts at 244 and
    // ends at 779, and 1023 / 2 gives 511 against 512.
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    // By default this answers 0 for a window that has only its class's icon, so the icon must be
    // set on the window itself.
    EXPECT_NE(SendMessageW(form, WM_GETICON, ICON_BIG, 0), 0);
}

TEST(Form1Layout, TheTaskBarButtonCarriesTheApplicationTitle)
{
    // The task bar shows unowned windows: the application's own, titled
    // "Talvador", which owns Form1.
    const HWND form = Form1->Handle();
    const HWND owner = GetWindow(form, GW_OWNER);
    // The rest of the test sends messages to this window, so it goes no further with the wrong
    // one.
    ASSERT_EQ(owner, Application.OwnerWindow());
    EXPECT_EQ(TextOf(owner), "Talvador");
    EXPECT_TRUE(IsWindowVisible(owner));
    // This style would give the form a task bar button of its own beside the owner's.
    EXPECT_FALSE(GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_APPWINDOW);

    // Minimising the form minimises the program; restoring it from the task
    // bar brings the form back.
    SendMessageW(form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Application.ProcessMessages();
    // Only the owner becomes an icon; the form it owns is hidden.
    EXPECT_TRUE(IsIconic(owner));
    EXPECT_FALSE(IsWindowVisible(form));
    // Sent to the owner, because that is the window behind the task bar button.
    SendMessageW(owner, WM_SYSCOMMAND, SC_RESTORE, 0);
    Application.ProcessMessages();
    EXPECT_FALSE(IsIconic(owner));
    EXPECT_TRUE(IsWindowVisible(form));
    // Brings the form to the front again, so that the tests after this one do not start with it
    // behind another window.
    SetForegroundWindow(form);
    Application.ProcessMessages();
}

TEST(Form1Layout, InitialValues)
{
    EXPECT_EQ(SendMessageW(Form1->PageControl1->Handle(), TCM_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(Form1->PageControl1->Handle(), TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_TRUE(GetWindowLongPtrW(Form1->PageControl1->Handle(), GWL_STYLE) & TCS_HOTTRACK);

    EXPECT_EQ(Form1->SpinEdit1->Value(), 2);
    EXPECT_EQ(Form1->SpinEdit1->MinValue(), 2);
    EXPECT_EQ(Form1->SpinEdit1->MaxValue(), 9);

    const HWND track = Form1->TrackBar1->Handle();
    // Agrees with the captions in the table: "5000 Bytes", and "4 KBytes" because 5000 / 1024 =
    // 4.88 loses its fraction.
    EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), 5000);
    EXPECT_EQ(SendMessageW(track, TBM_GETRANGEMIN, 0, 0), 1);
    EXPECT_EQ(SendMessageW(track, TBM_GETRANGEMAX, 0, 0), 10000);
    // The line size is the step of an arrow key: one press takes 5000 to 6000.
    EXPECT_EQ(SendMessageW(track, TBM_GETLINESIZE, 0, 0), 1000);
    EXPECT_EQ(SendMessageW(track, TBM_GETPAGESIZE, 0, 0), 1);
    EXPECT_TRUE(GetWindowLongPtrW(track, GWL_STYLE) & TBS_NOTICKS);

    EXPECT_EQ(SendMessageW(Form1->CheckBox1->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_FALSE(Form1->CheckBox1->Checked());

    EXPECT_TRUE(GetWindowLongPtrW(Form1->GradProgress1->Handle(), GWL_STYLE) & PBS_SMOOTH);

    const HWND status = Form1->StatusBar1->Handle();
    int edges[4] = {};
    // The 4 is the room in the array, and the answer is the number of panels. It is asserted
    // because the edges mean nothing if the count differs.
    ASSERT_EQ(SendMessageW(status, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 3);
    // These are right edges, not widths: the second panel is 350 - 100 = 250 wide, and -1
    // stretches the third to the end of the bar, 180 more in a client area of 530.
    EXPECT_EQ(edges[0], 100);
    EXPECT_EQ(edges[1], 350);
    EXPECT_EQ(edges[2], -1);
    // A grip would offer a resize that the window's border does not allow.
    EXPECT_FALSE(GetWindowLongPtrW(status, GWL_STYLE) & SBARS_SIZEGRIP);

    for (toolkit::StaticText* field : {Form1->StaticText4, Form1->StaticText5}) {
        EXPECT_EQ(field->Color(), RGB(0x80, 0x80, 0x80));
        EXPECT_EQ(field->FontColor(), RGB(0x00, 0xFF, 0x00));
    }
    // A colour of the user's system settings, so it is asked for at run time and not written as a
    // number.
    EXPECT_EQ(Form1->StaticText1->Color(), GetSysColor(COLOR_BTNFACE));
    for (toolkit::WebLabel* link : {Form1->VrWebLabel1, Form1->VrWebLabel2})
        EXPECT_EQ(link->Address(), kAuthorWebAddress);
}

}  // namespace
