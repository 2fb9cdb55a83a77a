// talvador.exe started with a file named on its command line, as "Open
// with" and "Send to" start it: a piece opens the restore page and surveys
// its set, any other file is chosen on the cut page, and a file that cannot
// be opened shows the error box over the window, which then works on.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <string>
#include <vector>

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

// The program runs in a process of its own, so its state is asked through window messages.
// TCM_GETCURSEL passes no pointer and works across processes. The answer is the index of the
// selected tab, 0 for the cut page and 1 for the restore page, and -1 when no tab is selected.
int CurrentPage(const remote::Running& running)
{
    return static_cast<int>(SendMessageW(remote::Find(running.window, "SysTabControl32").at(0), TCM_GETCURSEL, 0, 0));
}

// A field is found by the caption of its page and its left and top position there, so moving a
// control on the form means changing the numbers in these tests. The text is read afresh at every
// call, which lets the WaitFor conditions below poll it.
std::string Field(const remote::Running& running, const char* page, int left, int top)
{
    return remote::TextOf(remote::ChildAt(running.window, page, left, top));
}

// Ends a run the way a user does. WM_CLOSE is posted and not sent, so the test does not wait
// inside the program's close handling, and the exit code is then checked to be zero.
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
    // A last piece shorter than the others, which no cut writes: the survey
    // refuses the set before the restore.
    EXPECT_EQ(Field(running, kRestorePage, 128, 192), "No se puede restaurar: \"3video.avi.cut\" es más corta que "
                                                      "\"1video.avi.cut\": el juego está incompleto o mezcla dos "
                                                      "cortes");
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
    // 30000 / 1024 gives 29.2969. Just the leading "29" and the unit are compared, because the
    // decimal separator between them may be a point or a comma.
    const std::string size = Field(running, kCutPage, 224, 144);
    EXPECT_EQ(size.substr(0, 2), "29") << size;
    EXPECT_EQ(size.substr(size.size() - 3), " KB") << size;
    EXPECT_TRUE(IsWindowEnabled(remote::ChildAt(running.window, kCutPage, 128, 144)));  // the piece count
    EXPECT_EQ(Field(running, kRestorePage, 128, 96), "");
    CloseAndExpectExitCodeZero(running);
}

// Pieces that the names beside them show: a letter piece beside its run's
// first name (split), a ".0" piece past 9 (hoz), a slice beside split -d's
// ".00"; and a name like a letter piece with no run beside it, a file for
// the cut page. None of the sets carries anything that proves it whole (no
// .crc file, no header): the survey says so.
TEST(CommandLine, TheNamesBesideAFileShowWhetherItIsAPiece)
{
    const struct {
        const char* chosen;
        std::vector<std::string> beside;  // in order; the last is shorter
        int page;
        const char* summary;
    } cases[] = {
        {"f.iso.ab", {"f.iso.aa", "f.iso.ab", "f.iso.ac"}, 1, "\"f.iso\" dividido en 3 partes, sin comprobar"},
        {"f.bin.10",
         {"f.bin.0", "f.bin.1", "f.bin.2", "f.bin.3", "f.bin.4", "f.bin.5", "f.bin.6", "f.bin.7", "f.bin.8", "f.bin.9",
          "f.bin.10"},
         1,
         "\"f.bin\" dividido en 11 partes, sin comprobar"},
        {"f.05", {"f.00", "f.01", "f.02", "f.03", "f.04", "f.05"}, 1, "\"f\" dividido en 6 partes, sin comprobar"},
        {"notes.gz", {"notes.txt", "notes.gz"}, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        const testfiles::TempDir folder;
        const std::string dir = folder.Dir();
        for (std::size_t i = 0; i < c.beside.size(); ++i)
            Write(dir + "\\" + c.beside[i], i + 1 < c.beside.size() ? 3000 : 1000);
        remote::Running running;
        remote::Start(remote::gProgram, running, "\"" + dir + "\\" + c.chosen + "\"");
        ASSERT_NE(running.window, nullptr);
        const char* page = c.page == 1 ? kRestorePage : kCutPage;
        EXPECT_TRUE(remote::WaitFor([&] { return Field(running, page, 128, 96) == c.chosen; }))
            << Field(running, page, 128, 96);
        EXPECT_EQ(CurrentPage(running), c.page);
        if (c.summary) {
            EXPECT_EQ(Field(running, kRestorePage, 128, 192), c.summary);
        }
        CloseAndExpectExitCodeZero(running);
    }
}

// After "/cortar" (Explorer's "Cortar con Talvador") a file opens the cut
// page whatever its name, a piece of a set too.
TEST(CommandLine, TheCutSwitchChoosesAPieceOnTheCutPage)
{
    const testfiles::TempDir folder("cortar con espacio");
    const std::string dir = folder.Dir();
    struct Case {
        const char* cutSwitch;
        const char* name;
    };
    // The switch comes in three spellings of upper and lower case, and the names in three
    // numbering styles of pieces plus an ordinary file. Without the switch a piece such as
    // 1video.avi.cut would open the restore page, as the first test shows.
    for (const Case& c : {Case{"/cortar", "1video.avi.cut"}, Case{"/CORTAR", "peli.mkv.001"},
                          Case{"/Cortar", "peli.avi.0"}, Case{"/cortar", "datos.bin"}}) {
        SCOPED_TRACE(std::string(c.cutSwitch) + " " + c.name);
        const std::string file = Write(dir + "\\" + c.name, 3000);
        remote::Running running;
        remote::Start(remote::gProgram, running, std::string(c.cutSwitch) + " \"" + file + "\"");
        ASSERT_NE(running.window, nullptr);
        EXPECT_TRUE(remote::WaitFor([&] { return Field(running, kCutPage, 128, 96) == c.name; }))
            << Field(running, kCutPage, 128, 96);
        EXPECT_EQ(CurrentPage(running), 0);
        EXPECT_EQ(Field(running, kRestorePage, 128, 96), "");
        CloseAndExpectExitCodeZero(running);
    }
}

// Started with a file, the page takes the file's folder as its output
// folder: one real click on the page's button cuts or restores beside it,
// and the folder dialog opens on that folder.
TEST(CommandLine, AStartWithAFileCutsAndRestoresWithOneClick)
{
    const testfiles::TempDir folder("uno con espacio");
    const std::string dir = folder.Dir();
    const std::string bytes = testfiles::Pattern(70000, 7);
    testfiles::Write(dir + "\\datos.bin", bytes);

    remote::Running cutting;
    remote::Start(remote::gProgram, cutting, "/cortar \"" + dir + "\\datos.bin\"");
    ASSERT_NE(cutting.window, nullptr);
    EXPECT_TRUE(remote::WaitFor([&] { return Field(cutting, kCutPage, 128, 40) == dir; }))
        << Field(cutting, kCutPage, 128, 40);
    const HWND divide = remote::Find(cutting.window, "Button", remote::kDivideCaption).at(0);
    ASSERT_TRUE(remote::WaitUntilEnabled(divide));
    remote::RealClickAt(remote::CentreOf(divide));
    ASSERT_TRUE(remote::WaitFor([&] { return remote::StatusText(cutting, 1) == "Archivo talvado con exito"; }))
        << remote::StatusText(cutting, 1);
    // The dialog opens on the folder chosen. Under load its tree can miss a
    // folder (it reads a folder's children once): opened again then.
    const std::string leaf = dir.substr(dir.find_last_of('\\') + 1);
    bool shown = false;
    std::string selected;
    for (int attempt = 0; attempt < remote::kFolderDialogTries && !shown; ++attempt) {
        posted::Click(remote::Find(cutting.window, "Button", "Directorio...").at(0));
        const HWND dialog = remote::WaitForDialog(cutting);
        ASSERT_NE(dialog, nullptr);
        shown = remote::WaitFor(
            [&] {
                selected = remote::SelectedFolder(cutting, dialog);
                return selected == leaf;
            },
            10000);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(remote::WaitFor([&] { return !IsWindow(dialog); }));
    }
    EXPECT_TRUE(shown) << selected;
    EXPECT_EQ(Field(cutting, kCutPage, 128, 40), dir);
    CloseAndExpectExitCodeZero(cutting);
    EXPECT_TRUE(testfiles::Read(dir + "\\1datos.bin.cut") + testfiles::Read(dir + "\\2datos.bin.cut") == bytes);

    // The restore beside its pieces, once the source is gone.
    std::filesystem::remove(testfiles::FsPath(dir + "\\datos.bin"));
    remote::Running restoring;
    remote::Start(remote::gProgram, restoring, "\"" + dir + "\\2datos.bin.cut\"");
    ASSERT_NE(restoring.window, nullptr);
    EXPECT_TRUE(remote::WaitFor([&] { return Field(restoring, kRestorePage, 128, 40) == dir; }))
        << Field(restoring, kRestorePage, 128, 40);
    const HWND restore = remote::Find(restoring.window, "Button", remote::kRestoreCaption).at(0);
    ASSERT_TRUE(remote::WaitUntilEnabled(restore));
    remote::RealClickAt(remote::CentreOf(restore));
    ASSERT_TRUE(remote::WaitFor([&] { return remote::StatusText(restoring, 1) == "Restaurado con éxito"; }))
        << remote::StatusText(restoring, 1);
    CloseAndExpectExitCodeZero(restoring);
    EXPECT_TRUE(testfiles::Read(dir + "\\datos.bin") == bytes);
}

TEST(CommandLine, AFileThatCannotBeOpenedShowsTheErrorBoxOverTheWindow)
{
    const testfiles::TempDir folder("nada con espacio");
    const std::string dir = folder.Dir();
    const std::string source = Write(dir + "\\datos.bin", 30000);
    // Neither file is ever created. The first name is an ordinary one and the second has the form
    // of a piece, so a failed opening is tried with both kinds of name. The strings start with the
    // backslash that joins them to the folder.
    for (const char* missing : {"\\no_existe.bin", "\\1no_existe.bin.cut"}) {
        SCOPED_TRACE(missing);
        remote::Running running;
        remote::Start(remote::gProgram, running, "\"" + dir + missing + "\"");
        ASSERT_NE(running.window, nullptr);
        const HWND box = remote::WaitForDialog(running);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(IsWindowVisible(running.window));
        EXPECT_EQ(remote::TextOf(box), "Talvador");
        // The message may stand in any child of the box, so the texts of its direct children are
        // joined, the button captions included, and the path is looked for in the whole.
        std::string text;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            text += remote::TextOf(child) + "\n";
        EXPECT_NE(text.find(dir + missing), std::string::npos) << text;
        // This is the message a press of the OK button gives the box. The wait that follows lets
        // the box go away before the main window is used again.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(remote::WaitFor([&] { return !IsWindow(box); }));

        // Nothing was chosen, and the window works on.
        EXPECT_EQ(Field(running, kCutPage, 128, 96), "");
        EXPECT_EQ(Field(running, kRestorePage, 128, 96), "");
        // Choosing a file that does exist, through the ordinary dialog, shows that the window
        // still answers after the error.
        EXPECT_TRUE(remote::ChooseFile(running, remote::Find(running.window, "Button", "Archivo...").at(0),
                                       remote::ChildAt(running.window, kCutPage, 128, 96), source));
        CloseAndExpectExitCodeZero(running);
    }
}

// A file of any script named on the command line, at a path of more than
// 300 characters too: the program reads the UTF-16 command line, shows the
// name as it is, cuts the file into a folder chosen through the dialog, and
// restores it from a piece named on the command line.
TEST(CommandLine, NamesInEveryScriptAndPathsPastMaxPath)
{
    struct Case {
        const char* name;
        std::size_t depth;  // folders of 100 characters the file lies under
    };
    for (const Case& c : {Case{"表ソ予 Видео.avi", 0}, Case{"Διακοπές 😀 ñ€.mkv", 3}}) {
        SCOPED_TRACE(c.name);
        const testfiles::TempDir folder("Папка"), pieces("piezas"), out("salida");
        std::string dir = folder.Dir();
        for (std::size_t level = 0; level < c.depth; ++level) {
            dir += "\\" + std::string(100, static_cast<char>('a' + level));
            std::filesystem::create_directory(testfiles::FsPath(dir));
        }
        const std::string source = dir + "\\" + c.name;
        ASSERT_GT(source.size(), c.depth ? 300u : 0u);
        const std::string bytes = testfiles::Pattern(50000, 3);
        testfiles::Write(source, bytes);

        remote::Running cutting;
        remote::Start(remote::gProgram, cutting, "\"" + source + "\"");
        ASSERT_NE(cutting.window, nullptr);
        EXPECT_TRUE(remote::WaitFor([&] { return Field(cutting, kCutPage, 128, 96) == c.name; }))
            << Field(cutting, kCutPage, 128, 96);
        ASSERT_TRUE(remote::ChooseFolder(cutting, remote::Find(cutting.window, "Button", "Directorio...").at(0),
                                         remote::ChildAt(cutting.window, kCutPage, 128, 40), pieces.Dir()));
        const HWND divide = remote::Find(cutting.window, "Button", remote::kDivideCaption).at(0);
        ASSERT_TRUE(remote::WaitUntilEnabled(divide));
        posted::Click(divide);
        ASSERT_TRUE(remote::WaitFor([&] { return remote::StatusText(cutting, 1) == "Archivo talvado con exito"; }))
            << remote::StatusText(cutting, 1);
        CloseAndExpectExitCodeZero(cutting);
        EXPECT_TRUE(testfiles::Read(pieces / ("1" + std::string(c.name) + ".cut")) +
                        testfiles::Read(pieces / ("2" + std::string(c.name) + ".cut")) ==
                    bytes);

        // The pieces moved next to the source, the second one named.
        for (const char* number : {"1", "2"}) {
            const std::string piece = number + std::string(c.name) + ".cut";
            std::filesystem::rename(testfiles::FsPath(pieces / piece), testfiles::FsPath(dir + "\\" + piece));
        }
        remote::Running restoring;
        remote::Start(remote::gProgram, restoring, "\"" + dir + "\\2" + c.name + ".cut\"");
        ASSERT_NE(restoring.window, nullptr);
        EXPECT_TRUE(remote::WaitFor([&] { return Field(restoring, kRestorePage, 128, 144) == c.name; }))
            << Field(restoring, kRestorePage, 128, 144);
        ASSERT_TRUE(remote::ChooseFolder(restoring, remote::Find(restoring.window, "Button", "Directorio...").at(1),
                                         remote::ChildAt(restoring.window, kRestorePage, 128, 40), out.Dir()));
        const HWND restore = remote::Find(restoring.window, "Button", remote::kRestoreCaption).at(0);
        ASSERT_TRUE(remote::WaitUntilEnabled(restore));
        posted::Click(restore);
        // The list stayed behind with the cut's folder: nothing checks the
        // pieces moved, and the window says which list would have.
        const std::string unproven = "Restaurado sin comprobar: falta \"" + std::string(c.name) +
                                     ".cut.sha256\", la lista de sumas que lo probaría";
        ASSERT_TRUE(remote::WaitFor([&] { return remote::StatusText(restoring, 1) == unproven; }))
            << remote::StatusText(restoring, 1);
        CloseAndExpectExitCodeZero(restoring);
        EXPECT_TRUE(testfiles::Read(out / c.name) == bytes);
    }
}

}  // namespace
