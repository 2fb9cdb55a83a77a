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

namespace {

std::string gProgram;
const char kCutPage[] = "Cortar archivo";
const char kRestorePage[] = "Restaurar archivo";

std::string NewTempDir(const std::string& leaf)
{
    char base[MAX_PATH];
    GetTempPathA(sizeof(base), base);
    static int made = 0;
    const std::string dir = std::string(base) + "talvador_command_line_" + std::to_string(GetCurrentProcessId()) + "_" +
                            std::to_string(++made) + " " + leaf;
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

std::string Write(const std::string& path, size_t size)
{
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    return path;
}

void RemoveTree(const std::string& dir)
{
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do
            DeleteFileA((dir + "\\" + found.cFileName).c_str());
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(dir.c_str());
}

int CurrentPage(const remote::Running& running)
{
    return static_cast<int>(SendMessageA(remote::Find(running.window, WC_TABCONTROLA).at(0), TCM_GETCURSEL, 0, 0));
}

std::string Field(const remote::Running& running, const char* page, int left, int top)
{
    return remote::TextOf(remote::ChildAt(running.window, page, left, top));
}

void CloseAndExpectExitCodeZero(remote::Running& running)
{
    PostMessageA(running.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(remote::ExitCode(running), 0);
}

TEST(CommandLine, APieceOpensTheRestorePageAndSurveysItsSet)
{
    const std::string dir = NewTempDir("piezas");
    const std::string piece = Write(dir + "\\1video.avi.cut", 3000);
    Write(dir + "\\2video.avi.cut", 3000);
    Write(dir + "\\3video.avi.cut", 1000);
    remote::Running running;
    remote::Start(gProgram, running, "\"" + piece + "\"");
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
    RemoveTree(dir);
}

TEST(CommandLine, AnyOtherFileIsChosenOnTheCutPage)
{
    const std::string dir = NewTempDir("fuente");
    const std::string source = Write(dir + "\\datos.bin", 30000);
    remote::Running running;
    remote::Start(gProgram, running, "\"" + source + "\"");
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
    RemoveTree(dir);
}

TEST(CommandLine, AFileThatCannotBeOpenedShowsTheErrorBoxOverTheWindow)
{
    const std::string dir = NewTempDir("nada");
    const std::string source = Write(dir + "\\datos.bin", 30000);
    for (const char* missing : {"\\no_existe.bin", "\\1no_existe.bin.cut"}) {
        SCOPED_TRACE(missing);
        remote::Running running;
        remote::Start(gProgram, running, "\"" + dir + missing + "\"");
        ASSERT_NE(running.window, nullptr);
        const HWND box = remote::WaitForDialog(running);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(IsWindowVisible(running.window));
        EXPECT_EQ(remote::TextOf(box), "Talvador");
        std::string text;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            text += remote::TextOf(child) + "\n";
        EXPECT_NE(text.find(dir + missing), std::string::npos) << text;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(remote::WaitFor([&] { return !IsWindow(box); }));

        // Nothing was chosen, and the window works on.
        EXPECT_EQ(Field(running, kCutPage, 128, 96), "");
        EXPECT_EQ(Field(running, kRestorePage, 128, 96), "");
        EXPECT_TRUE(remote::ChooseFile(running, remote::Find(running.window, "Button", "Archivo...").at(0),
                                       remote::ChildAt(running.window, kCutPage, 128, 96), source));
        CloseAndExpectExitCodeZero(running);
    }
    RemoveTree(dir);
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: command_line_test PATH-TO-talvador.exe\n");
        return 2;
    }
    gProgram = remote::WindowsPath(argv[1]);
    return RUN_ALL_TESTS();
}
