// talvador.exe from outside: started as a user starts it, its window found
// by caption, closed in each of the ways a user closes it, exit code 0.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "remote_window.h"
#include "test_files.h"

namespace {

// Starts the real program as a separate process for every way of closing it, finds its controls by
// their shown text, asks it to close and waits for the exit code. The plain tests close an idle
// window by message, button or access key. The last two begin a cut or a restore, ask for the
// close while it runs, and then compare the output with the input byte for byte, which shows that
// the work was completed before the process ended. The Running object of each round ends a process
// that is still alive when it goes out of scope.
struct Found {
    std::string text;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectByText(HWND window, LPARAM data)
{
    auto& found = *reinterpret_cast<Found*>(data);
    // The caption is compared without its access key mark, so a button whose text is "&Cerrar"
    // matches "Cerrar".
    if (found.text == remote::ShownText(remote::TextOf(window)))
        found.windows.push_back(window);
    // TRUE keeps the enumeration going past a match; both pages have such a button.
    return TRUE;
}

// The program's "Cerrar" buttons, the cut page's first.
std::vector<HWND> CloseButtons(HWND window)
{
    Found found{"Cerrar", {}};
    EnumChildWindows(window, CollectByText, reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

struct CloseWay {
    const char* name;
    // A plain function pointer, so the lambdas in the tables cannot capture anything and get the
    // window as their argument.
    void (*close)(HWND window);
};

TEST(Program, StartsShowsItsWindowAndEndsWithExitCodeZero)
{
    const CloseWay ways[] = {
        {"the close box (WM_CLOSE)", [](HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }},
        {"SpeedButton5", [](HWND window) { posted::Click(CloseButtons(window).at(0)); }},
        {"SpeedButton10", [](HWND window) { posted::Click(CloseButtons(window).at(1)); }},
    };
    for (const CloseWay& way : ways) {
        SCOPED_TRACE(way.name);
        remote::Running running;
        remote::Start(remote::gProgram, running);
        ASSERT_NE(running.process.hProcess, nullptr) << "cannot start " << remote::gProgram;
        ASSERT_NE(running.window, nullptr);
        // Checked before the close, since the lambdas index this list with at(), which throws when
        // a button is missing.
        ASSERT_EQ(CloseButtons(running.window).size(), 2u);
        way.close(running.window);
        EXPECT_EQ(remote::ExitCode(running), 0);
        EXPECT_FALSE(IsWindow(running.window));
    }
}

// Each page's "Cerrar" from the keyboard: Alt+C, typed as real keys into
// the window, activated by a real click on a label of the page.
TEST(Program, EndsOnTheCloseButtonsAccessKey)
{
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        const char* caption = page == 0 ? "Cortar archivo" : "Restaurar archivo";
        remote::Running running;
        remote::Start(remote::gProgram, running);
        ASSERT_NE(running.window, nullptr);
        if (page == 1)
            remote::ClickTab(running, 1);
        const HWND label = remote::ChildAt(running.window, caption, 128, 24);
        // The tab click is only posted, so the page may not be up yet, and a real click sent too
        // early would land on whatever is at that point.
        ASSERT_TRUE(remote::WaitFor([&] { return IsWindowVisible(label) != 0; }));
        remote::RealClickAt(remote::CentreOf(label));
        ASSERT_TRUE(remote::WaitFor([&] { return remote::FocusOf(running) != nullptr; }));
        INPUT keys[4]{};
        for (INPUT& key : keys)
            key.type = INPUT_KEYBOARD;
        // The order is Alt down, C down, C up, Alt up: C has to go down and up while Alt is held.
        keys[0].ki.wVk = keys[3].ki.wVk = VK_MENU;
        keys[1].ki.wVk = keys[2].ki.wVk = 'C';
        keys[2].ki.dwFlags = keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
        ASSERT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u);
        EXPECT_EQ(remote::ExitCode(running), 0);
        EXPECT_FALSE(IsWindow(running.window));
    }
}

TEST(Program, AClosingDuringACutWaitsForTheCutToFinish)
{
    const testfiles::TempDir folder("close");
    const std::string dir = folder.Dir();
    const std::string source = dir + "\\lento.bin";
    std::string bytes(30000, '\0');
    // The i / 509 term breaks the 256-byte cycle of i * 13: bytes 0 and 256 are both 0, but byte
    // 512 is 1.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 13 + i / 509) & 0xFF);
    std::ofstream(source, std::ios::binary) << bytes;

    const CloseWay ways[] = {
        {"the close box (WM_CLOSE)", [](HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }},
        {"SpeedButton10", [](HWND window) { posted::Click(CloseButtons(window).at(1)); }},
    };
    for (const CloseWay& way : ways) {
        SCOPED_TRACE(way.name);
        // Removes the previous round's pieces, which would otherwise satisfy the final comparison
        // even if this round's cut wrote nothing.
        for (const char* piece : {"\\1lento.bin.cut", "\\2lento.bin.cut"})
            DeleteFileW(platform::Wide(dir + piece).c_str());
        remote::Running running;
        ASSERT_TRUE(remote::StartWithPage(running, 0, dir, source));
        const HWND w = running.window;
        // Blocks of one byte: the cut lasts long enough to be closed during it.
        ASSERT_TRUE(remote::ChooseOneByteBlocks(w));
        // Returns once Stop is enabled, so the close that follows arrives with the cut under way.
        ASSERT_TRUE(remote::StartOperation(w, 0));
        way.close(w);
        EXPECT_EQ(remote::ExitCode(running, 120000), 0);
        EXPECT_TRUE(testfiles::Read(dir + "\\1lento.bin.cut") + testfiles::Read(dir + "\\2lento.bin.cut") == bytes);
    }
}

TEST(Program, AClosingDuringARestoreWaitsForTheRestoreToFinish)
{
    const testfiles::TempDir folder("close-restore");
    const std::string dir = folder.Dir();
    const std::string out = dir + "\\salida";
    // Made beforehand because the folder dialog has to find it in its tree.
    CreateDirectoryW(platform::Wide(out).c_str(), nullptr);
    // Two pieces of 40 MB: thousands of 10,000-byte blocks, time enough to close during them.
    std::string expected;
    for (const char* name : {"\\1grande.bin.cut", "\\2grande.bin.cut"}) {
        std::string bytes(40 << 20, '\0');
        for (size_t i = 0; i < bytes.size(); i += 4096)
            bytes[i] = static_cast<char>(i / 4096 + expected.size() / 4096);
        std::ofstream(dir + name, std::ios::binary) << bytes;
        expected += bytes;
    }

    remote::Running running;
    ASSERT_TRUE(remote::StartWithPage(running, 1, out, dir + "\\1grande.bin.cut"));
    const HWND w = running.window;
    ASSERT_TRUE(remote::StartOperation(w, 1));
    PostMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(remote::ExitCode(running, 120000), 0);
    // EXPECT_TRUE on the comparison keeps a mismatch from printing 80 MB of data.
    EXPECT_TRUE(testfiles::Read(out + "\\grande.bin") == expected);
}

}  // namespace
