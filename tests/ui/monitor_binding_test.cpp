// The progress monitor bound to Form1: exact numbers and texts as the
// controls report them, and nothing sent that would not change the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "form1_driver.h"
#include <uxtheme.h>
#include "toolkit/application.h"

namespace {

struct ProgressCase {
    const char* name;
    std::vector<std::pair<char, int>> steps;  // 'm' SetProgressMax, 'p' SetProgressPosition
    int position;
    int max;
};

TEST(WindowMonitor, ProgressNumbersAreExactAndHeld)
{
    const ProgressCase cases[] = {
        {"within the range", {{'m', 100}, {'p', 50}}, 50, 100},
        {"above the maximum", {{'m', 10}, {'p', 50}}, 10, 10},
        {"maximum below the position", {{'m', 100}, {'p', 80}, {'m', 30}}, 30, 30},
        {"maximum zero", {{'m', 0}, {'p', 5}}, 0, 0},
        {"one byte short of a million", {{'m', 1000000}, {'p', 999999}}, 999999, 1000000},
        {"blocks of a cut", {{'m', 7}, {'p', 3}}, 3, 7},
    };
    ProgressMonitor& monitor = Form1->Monitor();
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        monitor.SetProgressPosition(0);
        for (const auto& [what, value] : c.steps)
            what == 'm' ? monitor.SetProgressMax(value) : monitor.SetProgressPosition(value);
        EXPECT_EQ(monitor.GetProgressPosition(), c.position);
        EXPECT_EQ(driver::ProgressPosition(), c.position);
        EXPECT_EQ(driver::ProgressMax(), c.max);
        PBRANGE range{};
        SendMessageW(Form1->GradProgress1->Handle(), PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
        EXPECT_EQ(range.iLow, 0);
        EXPECT_EQ(range.iHigh, c.max);
    }
    monitor.SetProgressPosition(0);
    monitor.SetProgressMax(100);
}

// A wait for another cut's naming in the folder is said in the message
// panel while it lasts (the bar may stand full meanwhile), and the
// operation's own message comes back after it.
TEST(WindowMonitor, AWaitForAnotherCutsNamingIsSaidWhileItLasts)
{
    ProgressMonitor& monitor = Form1->Monitor();
    monitor.SetMessageText("Cortando video.avi");
    monitor.ShowFolderWait("C:\\Vídeos", true);
    EXPECT_EQ(driver::StatusText(1), "Esperando a que otro corte termine en \"C:\\Vídeos\"");
    monitor.ShowFolderWait("C:\\Vídeos", false);
    EXPECT_EQ(driver::StatusText(1), "Cortando video.avi");
    monitor.SetMessageText("");
}

// The pixels of a window's client area, drawn by `draw` into a bitmap.
std::vector<DWORD> Pixels(HWND window, const std::function<void(HDC)>& draw)
{
    RECT client;
    GetClientRect(window, &client);
    const HDC screen = GetDC(window);
    const HDC canvas = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ original = SelectObject(canvas, bitmap);
    draw(canvas);
    SelectObject(canvas, original);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(client.right) * client.bottom);
    GetDIBits(canvas, bitmap, 0, client.bottom, pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(canvas);
    ReleaseDC(window, screen);
    return pixels;
}

// The columns where two pictures of one size differ.
int ColumnsApart(const std::vector<DWORD>& a, const std::vector<DWORD>& b, int width)
{
    std::vector<bool> apart(width);
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            apart[i % width] = true;
    return static_cast<int>(std::count(apart.begin(), apart.end(), true));
}

// The bar paints a step from its own pictures of the stock control empty and
// full: what shows on the screen after each step, growing or going back,
// themed or classic, is the stock control's picture at that position, but
// for the column where the filling ends (the stock control rounds it). The
// bar draws at most once a frame (a thirtieth of a second) and catches up on
// a timer, which only the pump delivers, as late as the machine lets it: the
// screen is read until it shows the step.
TEST(WindowMonitor, TheBarShowsWhatTheStockControlShows)
{
    toolkit::ProgressBar& bar = *Form1->GradProgress1;
    RECT client;
    GetClientRect(bar.Handle(), &client);
    const HWND stock = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | PBS_SMOOTH, 0, 0, client.right, client.bottom,
                                       Form1->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(stock);
    const int max = 1000;
    SendMessageW(stock, PBM_SETRANGE32, 0, max);
    const bool themed = GetWindowTheme(bar.Handle()) != nullptr;
    for (const bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "classic" : "themed");
        if (classic) {
            SetWindowTheme(bar.Handle(), L" ", L" ");
            SetWindowTheme(stock, L" ", L" ");
            ASSERT_EQ(GetWindowTheme(bar.Handle()), nullptr);
        }
        for (const int position : {0, 1, 333, 500, 999, 1000, 700, 0}) {
            SCOPED_TRACE(position);
            // Drawn at once, then one within the same frame: drawn when it has passed.
            bar.SetProgress(max - position, max);
            bar.SetProgress(position, max);
            SendMessageW(stock, PBM_SETPOS, position, 0);
            const int allowed = position % max == 0 ? 0 : 1;
            int apart = -1;
            driver::PumpUntil([&] {
                const std::vector<DWORD> shown = Pixels(bar.Handle(), [&](HDC canvas) {
                    const HDC screen = GetDC(bar.Handle());
                    BitBlt(canvas, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
                    ReleaseDC(bar.Handle(), screen);
                });
                const std::vector<DWORD> expected = Pixels(stock, [&](HDC canvas) {
                    SendMessageW(stock, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas), PRF_CLIENT | PRF_ERASEBKGND);
                });
                apart = ColumnsApart(shown, expected, client.right);
                return apart <= allowed;
            });
            EXPECT_LE(apart, allowed);
        }
    }
    SetWindowTheme(bar.Handle(), nullptr, nullptr);
    EXPECT_EQ(GetWindowTheme(bar.Handle()) != nullptr, themed);
    DestroyWindow(stock);
    bar.SetProgress(0, 100);
}

struct TextCase {
    int panel;
    std::function<void(ProgressMonitor&)> write;
    const char* shown;
};

TEST(WindowMonitor, PanelTextsAreExact)
{
    const TextCase cases[] = {
        {0, [](ProgressMonitor& m) { m.SetStepText("Corte 3"); }, "Corte 3"},
        {1, [](ProgressMonitor& m) { m.SetMessageText("Restaurado con éxito"); }, "Restaurado con éxito"},
        {2, [](ProgressMonitor& m) { m.ShowFreeMemory(1048576); }, "RAM disponible: 1024 KB"},
        {2, [](ProgressMonitor& m) { m.ShowFreeMemory(1023); }, "RAM disponible: 0 KB"},
        {2, [](ProgressMonitor& m) { m.ShowFreeMemory(4294967295u); }, "RAM disponible: 4194303 KB"},
        {2, [](ProgressMonitor& m) { m.SetMemoryText(""); }, ""},
        {2, [](ProgressMonitor& m) { m.ShowFreeMemory(4294967295u); }, "RAM disponible: 4194303 KB"},
        // Past 4 GiB: 4 GiB, and the 23 GiB of a machine of today.
        {2, [](ProgressMonitor& m) { m.ShowFreeMemory(4294967296ull); }, "RAM disponible: 4194304 KB"},
        {2, [](ProgressMonitor& m) { m.ShowFreeMemory(24696061952ull); }, "RAM disponible: 24117248 KB"},
        {0, [](ProgressMonitor& m) { m.SetStepText(""); }, ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.shown);
        c.write(Form1->Monitor());
        EXPECT_EQ(driver::StatusText(c.panel), c.shown);
    }
    Form1->Monitor().SetMemoryText("");
    Form1->Monitor().SetMessageText("");
}

// A figure of the machine's /proc/meminfo, in KB, or -1 (Wine shows the
// host's files under Z:).
long long MemInfoKb(const std::string& field)
{
    std::ifstream info("Z:\\proc\\meminfo");
    std::string line;
    while (std::getline(info, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stoll(line.substr(field.size() + 1));
    return -1;
}

// The memory panel shows the machine's available memory as the system
// counts it, past the 2 GiB that the 32-bit call held it to.
TEST(WindowMonitor, TheMemoryPanelShowsTheAvailableMemoryPastTwoGigabytes)
{
    const long long available = MemInfoKb("MemAvailable"), total = MemInfoKb("MemTotal");
    ASSERT_GT(total, 0) << "no /proc/meminfo under Z:";
    if (available < 6LL * 1024 * 1024)
        GTEST_SKIP() << "the machine has less than 6 GiB available (" << available << " KB)";
    ProgressMonitor& monitor = Form1->Monitor();
    monitor.ShowFreeMemory(monitor.SampleFreeMemory());
    const std::string shown = driver::StatusText(2);
    const std::string prefix = "RAM disponible: ";
    ASSERT_EQ(shown.compare(0, prefix.size(), prefix), 0) << shown;
    ASSERT_EQ(shown.substr(shown.size() - 3), " KB") << shown;
    const long long kb = std::stoll(shown.substr(prefix.size(), shown.size() - prefix.size() - 3));
    // The count moves as the machine works: within half of what it says.
    EXPECT_GT(kb, available / 2) << shown;
    EXPECT_GT(kb, 4LL * 1024 * 1024) << shown;
    EXPECT_LE(kb, total) << shown;
    monitor.SetMemoryText("");
}

// Counts the messages of one kind that a window receives while it lives.
class MessageCounter {
public:
    MessageCounter(HWND window, UINT message) : window_(window), message_(message)
    {
        SetWindowSubclass(window_, Count, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
    }
    ~MessageCounter() { RemoveWindowSubclass(window_, Count, reinterpret_cast<UINT_PTR>(this)); }
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;

    int count = 0;

private:
    static LRESULT CALLBACK Count(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        auto& counter = *reinterpret_cast<MessageCounter*>(data);
        if (message == counter.message_)
            ++counter.count;
        return DefSubclassProc(window, message, wParam, lParam);
    }

    HWND window_;
    UINT message_;
};

TEST(WindowMonitor, SendsAStatusTextOnlyWhenItChanges)
{
    ProgressMonitor& monitor = Form1->Monitor();
    {
        MessageCounter textsSent(Form1->StatusBar1->Handle(), SB_SETTEXTW);
        for (int block = 0; block < 50; ++block) {
            monitor.SetStepText("Corte 1");
            monitor.ShowFreeMemory(2097152);
        }
        EXPECT_EQ(textsSent.count, 2);
        monitor.SetStepText("Corte 2");
        EXPECT_EQ(textsSent.count, 3);
    }
    EXPECT_EQ(driver::StatusText(0), "Corte 2");
    EXPECT_EQ(driver::StatusText(2), "RAM disponible: 2048 KB");
    monitor.SetStepText("");
    monitor.SetMemoryText("");
}

TEST(WindowMonitor, RedrawsTheBarOnlyWhenItsFilledLengthChanges)
{
    ProgressMonitor& monitor = Form1->Monitor();
    const HWND bar = Form1->GradProgress1->Handle();
    monitor.SetProgressPosition(0);
    monitor.SetProgressMax(1000000);
    RECT client;
    GetClientRect(bar, &client);
    Application.ProcessMessages();
    {
        // Each drawing of the bar goes to it as WM_APP + 1 with the length.
        MessageCounter drawings(bar, WM_APP + 1);
        // Ten thousand blocks over a bar a few hundred pixels long.
        for (int position = 100; position <= 1000000; position += 100) {
            monitor.SetProgressPosition(position);
            Application.ProcessMessages();
            ASSERT_EQ(driver::ProgressPosition(), position);
        }
        EXPECT_GT(drawings.count, 0);
        EXPECT_LE(drawings.count, client.right);
    }
    monitor.SetProgressPosition(0);
    monitor.SetProgressMax(100);
}

}  // namespace
