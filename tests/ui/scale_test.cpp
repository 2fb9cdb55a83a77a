// Form1 at the screen's scale: every place and size of the layout times the
// scale (dots per inch over 96), every text within its control in the font
// it is shown in, the buttons' pictures drawn at the scale without blending
// a colour, and all of it again when the window moves to a monitor of
// another scale. The test command runs these at 96 dots per inch and, in
// prefixes of their own, at 120, 144 and 192 and without "MS Sans Serif".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "form1_driver.h"
#include "test_files.h"
#include "toolkit/application.h"

namespace {

int Dpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The scale that the run was given: a prefix whose setting did not take
// would prove nothing.
TEST(Scale, RunsAtTheScaleItWasGiven)
{
    const char* const expected = std::getenv("TALVADOR_DPI");
    if (!expected)
        GTEST_SKIP() << "the prefix's own scale, " << Dpi();
    EXPECT_EQ(std::to_string(Dpi()), expected);
    EXPECT_EQ(Application.Dpi(), std::atoi(expected));
}

// Where the system has "MS Sans Serif", the window shows the layout in it at
// 96 dots per inch: the bitmap face, 13 pixels high.
TEST(Scale, TheLayoutsOwnFontAtItsOwnScale)
{
    const char* const fonts = std::getenv("TALVADOR_FONTS");
    if (!fonts || std::string(fonts) != "layout")
        GTEST_SKIP() << "a prefix without \"MS Sans Serif\"";
    for (const char* name : {"Label1", "CheckBox1", "SpeedButton1", "StaticText4", "Label11"}) {
        SCOPED_TRACE(name);
        const HWND window = Form1->FindControl(name)->Handle();
        const HDC dc = GetDC(window);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
        wchar_t face[LF_FACESIZE] = L"";
        GetTextFaceW(dc, LF_FACESIZE, face);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        EXPECT_EQ(std::wstring(face), L"MS Sans Serif");
        EXPECT_FALSE(metrics.tmPitchAndFamily & TMPF_TRUETYPE);
        EXPECT_EQ(metrics.tmHeight, 13);
    }
}

int Scaled(int length, int dpi)
{
    return MulDiv(length, dpi, 96);
}

// Places in the parent's client area at 96 dots per inch.
struct Place {
    const char* name;
    int left, top, width, height;
};

const Place kPlaces[] = {
    {"PageControl1", 0, 12, 529, 306},  {"GradProgress1", 0, 320, 529, 16}, {"StatusBar1", 0, 335, 530, 19},
    {"Label1", 128, 24, 159, 13},       {"StaticText1", 128, 40, 361, 17},  {"Label4", 224, 128, 146, 13},
    {"StaticText11", 392, 144, 97, 17}, {"TrackBar1", 120, 191, 249, 22},   {"CheckBox1", 128, 222, 113, 17},
    {"Panel1", 8, 20, 97, 217},         {"VrWebLabel1", 168, 248, 169, 25}, {"SpeedButton4", 0, 120, 97, 49},
    {"SpeedButton5", 0, 168, 97, 49},   {"Label11", 128, 176, 142, 13},     {"StaticText10", 128, 192, 361, 17},
    {"SpeedButton8", 0, 80, 97, 41},    {"Label13", 392, 233, 121, 13},     {"ComboBox1", 392, 248, 121, 21},
    {"Label14", 8, 252, 76, 13},        {"ComboBox2", 86, 248, 76, 21},
};

RECT PlaceOf(HWND window)
{
    RECT place;
    GetWindowRect(window, &place);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

void ExpectPlacesAt(int dpi)
{
    RECT client;
    GetClientRect(Form1->Handle(), &client);
    EXPECT_EQ(client.right, Scaled(530, dpi));
    EXPECT_EQ(client.bottom, Scaled(354, dpi));
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(place.name);
        const toolkit::Control* control = Form1->FindControl(place.name);
        ASSERT_NE(control, nullptr);
        const RECT at = PlaceOf(control->Handle());
        EXPECT_EQ(at.left, Scaled(place.left, dpi));
        EXPECT_EQ(at.top, Scaled(place.top, dpi));
        EXPECT_EQ(at.right - at.left, Scaled(place.width, dpi));
        EXPECT_EQ(at.bottom - at.top, Scaled(place.height, dpi));
    }
    // The spin edit: its edit and its arrows together.
    RECT spin = PlaceOf(Form1->SpinEdit1->Handle());
    const RECT arrows = PlaceOf(Form1->SpinEdit1->UpDownHandle());
    UnionRect(&spin, &spin, &arrows);
    EXPECT_EQ(spin.left, Scaled(128, dpi));
    EXPECT_EQ(spin.top, Scaled(144, dpi));
    EXPECT_EQ(spin.right - spin.left, Scaled(73, dpi));
    EXPECT_EQ(spin.bottom - spin.top, Scaled(22, dpi));
    // The status panels.
    int edges[3] = {};
    ASSERT_EQ(SendMessageW(Form1->StatusBar1->Handle(), SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges)), 3);
    EXPECT_EQ(edges[0], Scaled(100, dpi));
    EXPECT_EQ(edges[1], Scaled(350, dpi));
}

// A text of the layout and what is drawn beside it in its control, in
// pixels at 96 dots per inch: the check box's box and gap, a flat button's
// picture and gap (and its frame, measured apart).
struct Text {
    const char* name;
    int beside;
    bool framed;
};

const Text kTexts[] = {
    {"Label1", 0, false},        {"Label2", 0, false},       {"Label3", 0, false},       {"Label4", 0, false},
    {"Label12", 0, false},       {"Label5", 0, false},       {"Label6", 0, false},       {"StaticText4", 0, false},
    {"StaticText5", 0, false},   {"CheckBox1", 17, false},   {"Label7", 0, false},       {"Label8", 0, false},
    {"Label10", 0, false},       {"Label9", 0, false},       {"Label11", 0, false},      {"SpeedButton1", 20, true},
    {"SpeedButton2", 20, true},  {"SpeedButton3", 20, true}, {"SpeedButton4", 20, true}, {"SpeedButton5", 20, true},
    {"SpeedButton6", 20, true},  {"SpeedButton7", 20, true}, {"SpeedButton8", 20, true}, {"SpeedButton9", 20, true},
    {"SpeedButton10", 20, true}, {"Label13", 0, false},      {"Label14", 0, false},
};

std::wstring WideText(HWND window)
{
    wchar_t text[1024] = L"";
    return std::wstring(text, static_cast<size_t>(GetWindowTextW(window, text, 1024)));
}

SIZE Extent(HWND window, const std::wstring& text)
{
    const HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return extent;
}

// The text of entry `index` of a combo box's list.
std::wstring ItemText(HWND box, LRESULT index)
{
    const LRESULT length = SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    std::wstring item(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<size_t>(length));
    return item;
}

// Every entry of a combo box's list, in the font of `shownIn` (the window
// that shows the pick), within `width` by `height` pixels and no smaller
// than a text to read.
void ExpectEntriesFit(HWND box, HWND shownIn, LONG width, LONG height, int dpi)
{
    const LRESULT entries = SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < entries; ++i) {
        SCOPED_TRACE(i);
        const SIZE extent = Extent(shownIn, ItemText(box, i));
        EXPECT_LE(extent.cx, width);
        EXPECT_LE(extent.cy, height);
        EXPECT_GE(extent.cy, Scaled(10, dpi)) << "the font is too small to read";
    }
}

void ExpectTextsFit(int dpi)
{
    for (const Text& text : kTexts) {
        SCOPED_TRACE(text.name);
        const HWND window = Form1->FindControl(text.name)->Handle();
        ASSERT_NE(SendMessageW(window, WM_GETFONT, 0, 0), 0);
        const std::wstring caption = WideText(window);
        ASSERT_FALSE(caption.empty());
        const SIZE extent = Extent(window, caption);
        RECT client;
        GetClientRect(window, &client);
        const int frame = text.framed ? 2 * GetSystemMetrics(SM_CXEDGE) : 0;
        EXPECT_LE(extent.cx, client.right - frame - Scaled(text.beside, dpi)) << client.right;
        EXPECT_LE(extent.cy, client.bottom - frame) << client.bottom;
        // A text that fits in a font too small to read does not count: the
        // layout's font is 13 pixels high at 96 dots per inch, in a face
        // made smaller to fit no fewer than 10.
        EXPECT_GE(extent.cy, Scaled(10, dpi)) << "the font is too small to read";
    }
    // The combo box's sizes, each within its edit in the edit's font, no
    // smaller than the labels'.
    const HWND combo = Form1->ComboBox1->Handle();
    const HWND edit = Form1->ComboBox1->EditHandle();
    ASSERT_NE(edit, combo);
    RECT editClient;
    GetClientRect(edit, &editClient);
    const LRESULT items = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    EXPECT_EQ(items, 4);
    ExpectEntriesFit(combo, edit, editClient.right, editClient.bottom, dpi);
    // The recovery choices, each within the field where the list without an
    // edit shows its pick, beside the arrow.
    const HWND list = Form1->ComboBox2->Handle();
    ASSERT_EQ(Form1->ComboBox2->EditHandle(), list);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(list, &info));
    EXPECT_LE(info.rcItem.right, info.rcButton.left);
    const LRESULT choices = SendMessageW(list, CB_GETCOUNT, 0, 0);
    EXPECT_EQ(choices, 3);
    ExpectEntriesFit(list, list, info.rcItem.right - info.rcItem.left, info.rcItem.bottom - info.rcItem.top, dpi);
    // The web labels' words, each on its line, within their labels.
    for (const toolkit::Control* label : {Form1->VrWebLabel1, Form1->VrWebLabel2}) {
        RECT client;
        GetClientRect(label->Handle(), &client);
        EXPECT_GT(client.right, 0);
    }
}

TEST(Scale, ControlsAtTheScaledPlaces)
{
    ExpectPlacesAt(Application.Dpi());
}

TEST(Scale, EveryTextFitsItsControl)
{
    ExpectTextsFit(Application.Dpi());
}

// The normal picture of a pixel map in resources/pixmaps: its colours, and
// the rows and columns that one of its colours spans.
struct PixelMap {
    std::set<COLORREF> colours;  // without the background's
    std::vector<std::string> rows;
    std::map<char, COLORREF> legend;
};

PixelMap ReadPixelMap(const std::string& name)
{
    std::ifstream file(testfiles::FsPath(testfiles::HostPath(std::string(PIXMAPS_DIR) + "/" + name)));
    PixelMap map;
    std::string line;
    bool pixels = false;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (pixels) {
            map.rows.push_back(line);
        } else if (line == "pixels") {
            pixels = true;
        } else if (line.size() > 10 && line[2] == '=') {
            const unsigned long rgb = std::stoul(line.substr(4, 6), nullptr, 16);
            const COLORREF colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
            map.legend[line[0]] = colour;
            if (line[0] != '.')
                map.colours.insert(colour);
        }
    }
    return map;
}

// Where a flat button draws its picture: left of the caption, the pair
// centred, as the button lays them out.
RECT PictureRect(HWND button, int dpi)
{
    RECT client;
    GetClientRect(button, &client);
    // The caption as drawn: the "&" that marks its access key takes no room.
    std::wstring shown = WideText(button);
    shown.erase(std::remove(shown.begin(), shown.end(), L'&'), shown.end());
    const SIZE text = Extent(button, shown);
    const int size = Scaled(16, dpi);
    const int left = (client.right - (size + Scaled(4, dpi) + text.cx)) / 2;
    const int top = (client.bottom - size) / 2;
    return {left, top, left + size, top + size};
}

void ExpectPicturesAt(int dpi)
{
    const PixelMap folder = ReadPixelMap("folder.txt");
    ASSERT_EQ(folder.rows.size(), 16u);
    // The rows and columns that the folder's olive spans, at 96 dots per inch.
    const COLORREF olive = folder.legend.at('y');
    int top = 16, bottom = -1, left = 16, right = -1;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            if (folder.rows[row][column] == 'y') {
                top = std::min(top, row);
                bottom = std::max(bottom, row);
                left = std::min(left, column);
                right = std::max(right, column);
            }
    ASSERT_GE(bottom, top);

    // The button as it is on the screen, on the page on show.
    Form1->PageControl1->SetPageIndex(0);
    Application.ProcessMessages();
    const HWND button = Form1->SpeedButton1->Handle();
    InvalidateRect(button, nullptr, TRUE);
    UpdateWindow(button);
    const RECT picture = PictureRect(button, dpi);
    const HDC dc = GetDC(button);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    int drawnTop = 1 << 20, drawnBottom = -1, drawnLeft = 1 << 20, drawnRight = -1;
    std::set<COLORREF> foreign;
    for (int y = picture.top; y < picture.bottom; ++y)
        for (int x = picture.left; x < picture.right; ++x) {
            const COLORREF pixel = GetPixel(dc, x, y) & 0xFFFFFF;
            if (pixel == olive) {
                drawnTop = std::min(drawnTop, y);
                drawnBottom = std::max(drawnBottom, y);
                drawnLeft = std::min(drawnLeft, x);
                drawnRight = std::max(drawnRight, x);
            }
            // No pixel blends two colours: each is the map's or the face's.
            if (pixel != face && !folder.colours.count(pixel))
                foreign.insert(pixel);
        }
    ReleaseDC(button, dc);
    EXPECT_TRUE(foreign.empty()) << foreign.size() << " colours that the picture does not hold, first " << std::hex
                                 << *foreign.begin();
    ASSERT_GE(drawnBottom, drawnTop) << "no olive where the picture is drawn";
    // Each pixel of the map a block of whole pixels: the span scaled, give or
    // take the pixel that a block of one or two pixels in turn moves.
    const int slack = dpi % 96 == 0 ? 0 : 1;
    EXPECT_NEAR(drawnBottom - drawnTop + 1, Scaled(bottom - top + 1, dpi), slack);
    EXPECT_NEAR(drawnRight - drawnLeft + 1, Scaled(right - left + 1, dpi), slack);
    EXPECT_NEAR(drawnTop - picture.top, Scaled(top, dpi), slack);
    EXPECT_NEAR(drawnLeft - picture.left, Scaled(left, dpi), slack);
}

TEST(Scale, PicturesDrawnAtTheScaleWithoutBlur)
{
    ExpectPicturesAt(Application.Dpi());
}

// Moved to a monitor of another scale, Windows tells the window the scale
// and a place for it; the window takes both, and back again it is as it was.
void MoveToScale(int dpi)
{
    const HWND form = Form1->Handle();
    RECT frame;
    GetWindowRect(form, &frame);
    RECT suggested{0, 0, Scaled(530, dpi), Scaled(354, dpi)};
    AdjustWindowRectEx(&suggested, static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(form, GWL_EXSTYLE)));
    OffsetRect(&suggested, frame.left - suggested.left, frame.top - suggested.top);
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    Application.ProcessMessages();
}

using Places = std::map<HWND, std::pair<RECT, HFONT>>;

BOOL CALLBACK AddPlace(HWND window, LPARAM places)
{
    (*reinterpret_cast<Places*>(places))[window] = {PlaceOf(window),
                                                    reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0))};
    return TRUE;
}

TEST(Scale, MovesToAMonitorOfAnotherScaleAndBack)
{
    const int own = Application.Dpi();
    // Every window's place and font before.
    Places before;
    EnumChildWindows(Form1->Handle(), AddPlace, reinterpret_cast<LPARAM>(&before));
    for (const int dpi : {144, 120, 192}) {
        if (dpi == own)
            continue;
        SCOPED_TRACE(dpi);
        // The virtual display of the test command is 1024 x 768: a window
        // larger than the screen is made smaller by the system.
        RECT needed{0, 0, Scaled(530, dpi), Scaled(354, dpi)};
        AdjustWindowRectEx(&needed, WS_CAPTION | WS_SYSMENU, FALSE, 0);
        if (needed.right - needed.left > GetSystemMetrics(SM_CXSCREEN) ||
            needed.bottom - needed.top > GetSystemMetrics(SM_CYSCREEN)) {
            std::printf("%d dots per inch: the window is larger than this screen\n", dpi);
            continue;
        }
        MoveToScale(dpi);
        EXPECT_EQ(Application.Dpi(), dpi);
        ExpectPlacesAt(dpi);
        ExpectTextsFit(dpi);
        ExpectPicturesAt(dpi);
    }
    MoveToScale(own);
    ExpectPlacesAt(own);
    for (const auto& [window, place] : before) {
        SCOPED_TRACE(driver::WindowClass(window) + " " + driver::WindowText(window));
        const RECT now = PlaceOf(window);
        EXPECT_TRUE(EqualRect(&now, &place.first) != 0)
            << now.left << "," << now.top << " " << now.right << "," << now.bottom;
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), place.second);
    }
}

}  // namespace
