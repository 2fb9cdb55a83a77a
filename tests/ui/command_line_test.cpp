// talvador.exe started with a file named on its command line, as "Open
// with" and "Send to" start it: a piece opens the restore page and surveys
// its set, any other file is chosen on the cut page, and a file that cannot
// be opened shows the error box over the window, which then works on.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <string>

#include "remote_window.h"
#include "test_files.h"

namespace {

const char kCutPage[] = "Cortar archivo";
const char kRestorePage[] = "Restaurar archivo";

std::string Write(const std::string& path, size_t size)
{
    testfiles::Write(path, std::string(size, 'x'));
    return path;
}

int CurrentPage(const remote::Running& running)
{
    return static_cast<int>(SendMessageW(remote::Find(running.window, "SysTabControl32").at(0), TCM_GETCURSEL, 0, 0));
}

std::string Field(const remote::Running& running, const char* page, int left, int top)
{
    return remote::TextOf(remote::ChildAt(running.window, page, left, top));
}

void CloseAndExpectExitCodeZero(remote::Running& running)
{
    PostMessageW(running.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(remote::ExitCode(running), 0);
}

TEST(CommandLine, APieceOpensTheRestorePageAndSurveysItsSet)
{
    const testfiles::TempDir folder("piezas con espacio");
    const std::string dir = folder.Dir();
    const std::string piece = Write(dir + "\\1video.avi.cut", 3000);
    Write(dir + "\\2video.avi.cut", 3000);
    Write(dir + "\\3video.avi.cut", 1000);
    remote::Running running;
    remote::Start(remote::gProgram, running, "\"" + piece + "\"");
    ASSERT_NE(running.window, nullptr);
    EXPECT_TRUE(remote::WaitFor([&] { return Field(running, kRestorePage, 128, 96) == "1video.avi.cut"; }))
        << Field(running, kRestorePage, 128, 96);
    EXPECT_EQ(CurrentPage(running), 1);
    EXPECT_TRUE(IsWindowVisible(remote::Find(running.window, "TalvadorTabPage", kRestorePage).at(0)));
    EXPECT_EQ(Field(running, kRestorePage, 128, 144), "video.avi");
    EXPECT_EQ(Field(running, kRestorePage, 392, 144), "6 KB");
    EXPECT_EQ(Field(running, kRestorePage, 128, 192), "\"video.avi\" dividido en 3 partes");
    EXPECT_EQ(Field(running, kCutPage, 128, 96), "");
    CloseAndExpectExitCodeZero(running);
}

TEST(CommandLine, AnyOtherFileIsChosenOnTheCutPage)
{
    const testfiles::TempDir folder("fuente con espacio");
    const std::string dir = folder.Dir();
    const std::string source = Write(dir + "\\datos.bin", 30000);
    remote::Running running;
    remote::Start(remote::gProgram, running, "\"" + source + "\"");
    ASSERT_NE(running.window, nullptr);
    EXPECT_TRUE(remote::WaitFor([&] { return Field(running, kCutPage, 128, 96) == "datos.bin"; }))
        << Field(running, kCutPage, 128, 96);
    EXPECT_EQ(CurrentPage(running), 0);
    const std::string size = Field(running, kCutPage, 224, 144);
    EXPECT_EQ(size.substr(0, 2), "29") << size;
    EXPECT_EQ(size.substr(size.size() - 3), " KB") << size;
    EXPECT_TRUE(IsWindowEnabled(remote::ChildAt(running.window, kCutPage, 128, 144)));  // the piece count
    EXPECT_EQ(Field(running, kRestorePage, 128, 96), "");
    CloseAndExpectExitCodeZero(running);
}

TEST(CommandLine, AFileThatCannotBeOpenedShowsTheErrorBoxOverTheWindow)
{
    const testfiles::TempDir folder("nada con espacio");
    const std::string dir = folder.Dir();
    const std::string source = Write(dir + "\\datos.bin", 30000);
    for (const char* missing : {"\\no_existe.bin", "\\1no_existe.bin.cut"}) {
        SCOPED_TRACE(missing);
        remote::Running running;
        remote::Start(remote::gProgram, running, "\"" + dir + missing + "\"");
        ASSERT_NE(running.window, nullptr);
        const HWND box = remote::WaitForDialog(running);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(IsWindowVisible(running.window));
        EXPECT_EQ(remote::TextOf(box), "Talvador");
        std::string text;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            text += remote::TextOf(child) + "\n";
        EXPECT_NE(text.find(dir + missing), std::string::npos) << text;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(remote::WaitFor([&] { return !IsWindow(box); }));

        // Nothing was chosen, and the window works on.
        EXPECT_EQ(Field(running, kCutPage, 128, 96), "");
        EXPECT_EQ(Field(running, kRestorePage, 128, 96), "");
        EXPECT_TRUE(remote::ChooseFile(running, remote::Find(running.window, "Button", "Archivo...").at(0),
                                       remote::ChildAt(running.window, kCutPage, 128, 96), source));
        CloseAndExpectExitCodeZero(running);
    }
}

}  // namespace
