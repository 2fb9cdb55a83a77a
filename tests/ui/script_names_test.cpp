// Names in every script through the window, whatever the system's code
// page: chosen through the real dialogs and dropped as the shell drops
// them, each shows as itself in its field, its tooltip and the status panel,
// and the cut and the restore give the bytes back under it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "form1_driver.h"
#include "naming/naming.h"
#include "page_helpers.h"
#include "platform/platform.h"
#include "test_files.h"

namespace {

using namespace pages;

struct ScriptName {
    const char* name;
    // Whether the test machine has a font for every character: it has none
    // for emoji.
    bool drawable;
};

// "表", "ソ" and "予" end in the byte of "\" in code page 932; "😀" is two
// UTF-16 units; "ñ€" fits code page 1252 but is five bytes of UTF-8.
const ScriptName kNames[] = {
    {"Видео отпуск.avi", true}, {"Διακοπές.mkv", true}, {"表ソ予 ビデオ.mp4", true},
    {"clip 😀.avi", false},      {"ñ€.bin", true},
};

// A field shows `text` as the system holds it, in characters that its font
// draws, and, when it has a tooltip, the tooltip shows `hint` the same way.
void ExpectShown(const toolkit::StaticText& field, const std::string& text, const std::string& hint, bool drawable)
{
    EXPECT_EQ(driver::WindowText(field.Handle()), text);
    std::string tooltip;
    ASSERT_TRUE(driver::TooltipText(field.Handle(), tooltip));
    EXPECT_EQ(tooltip, hint);
    if (drawable) {
        EXPECT_EQ(driver::CharactersNotShown(field.Handle(), text), "");
        EXPECT_EQ(driver::CharactersNotShown(Application.TooltipWindow(), hint), "");
    }
}

// The file dialog leaves the process in the last folder it showed, which
// could then not be removed: made after the test's folders, this takes it
// back out first.
struct LeaveFoldersAtTheEnd {
    ~LeaveFoldersAtTheEnd() { SetCurrentDirectoryW(std::filesystem::temp_directory_path().c_str()); }
};

// Posted as the shell posts a drop, and handled.
void Drop(const std::string& path)
{
    PostMessageW(Form1->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(driver::MakeDrop({path})), 0);
    Application.ProcessMessages();
}

TEST_F(PagesTest, NamesInEveryScriptChosenCutAndRestored)
{
    // The folders' names are of other scripts too; each page keeps its
    // folder from one name to the next.
    const testfiles::TempDir pieceFolder("Папка 表"), outFolder("Έξοδος");
    const LeaveFoldersAtTheEnd leave;
    ResetCutPage();
    ChooseDirectory(*Form1->SpeedButton1, *Form1->StaticText1, pieceFolder.Dir());
    EXPECT_EQ(driver::WindowText(Form1->StaticText1->Handle()), pieceFolder.Dir());
    EXPECT_EQ(driver::CharactersNotShown(Form1->StaticText1->Handle(), pieceFolder.Dir()), "");
    driver::ClickTab(Form1->PageControl1->Handle(), 1);
    ChooseDirectory(*Form1->SpeedButton6, *Form1->StaticText6, outFolder.Dir());
    EXPECT_EQ(driver::WindowText(Form1->StaticText6->Handle()), outFolder.Dir());
    EXPECT_EQ(driver::CharactersNotShown(Form1->StaticText6->Handle(), outFolder.Dir()), "");

    for (const ScriptName& each : kNames) {
        const std::string name = each.name;
        SCOPED_TRACE(name);
        const std::string source = WriteSource(pieceFolder.Dir(), name, 30000);

        driver::ClickTab(Form1->PageControl1->Handle(), 0);
        ChooseFile(*Form1->SpeedButton2, *Form1->StaticText2, source);
        ExpectShown(*Form1->StaticText2, name, source, each.drawable);
        ASSERT_TRUE(Form1->SpeedButton3->Enabled());

        // The step panel names the file while the cut runs.
        std::string during;
        AtNextPump([&] {
            during = driver::StatusText(1);
            if (each.drawable) {
                EXPECT_EQ(driver::CharactersNotShown(Form1->StatusBar1->Handle(), during), "");
            }
        });
        driver::Click(Form1->SpeedButton3->Handle());
        EXPECT_EQ(during, "Talvando: " + name);
        EXPECT_EQ(driver::StatusText(1), "Archivo talvado con exito");

        driver::ClickTab(Form1->PageControl1->Handle(), 1);
        const std::string piece = JoinPath(pieceFolder.Dir(), "2" + name + ".cut");
        ChooseFile(*Form1->SpeedButton7, *Form1->StaticText7, piece);
        ExpectShown(*Form1->StaticText7, "2" + name + ".cut", piece, each.drawable);
        EXPECT_EQ(driver::WindowText(Form1->StaticText9->Handle()), name);
        EXPECT_EQ(driver::WindowText(Form1->StaticText10->Handle()), "\"" + name + "\" dividido en 2 partes");
        ASSERT_TRUE(Form1->SpeedButton8->Enabled());
        driver::Click(Form1->SpeedButton8->Handle());
        EXPECT_EQ(driver::StatusText(1), "Restaurado con éxito");
        EXPECT_TRUE(testfiles::Read(JoinPath(outFolder.Dir(), name)) == testfiles::Read(source));
    }
}

TEST_F(PagesTest, NamesInEveryScriptDropped)
{
    for (const ScriptName& each : kNames) {
        const std::string name = each.name;
        SCOPED_TRACE(name);
        const testfiles::TempDir folder("Папка 表");
        const LeaveFoldersAtTheEnd leave;
        const std::string source = WriteSource(folder.Dir(), name, 3000);
        WriteSource(folder.Dir(), "1" + name + ".cut", 1000);
        WriteSource(folder.Dir(), "2" + name + ".cut", 500);

        ResetCutPage();
        Drop(source);
        ExpectShown(*Form1->StaticText2, name, source, each.drawable);
        Drop(folder.Dir());
        EXPECT_EQ(driver::WindowText(Form1->StaticText1->Handle()), folder.Dir());

        driver::ClickTab(Form1->PageControl1->Handle(), 1);
        const std::string piece = JoinPath(folder.Dir(), "1" + name + ".cut");
        Drop(piece);
        ExpectShown(*Form1->StaticText7, "1" + name + ".cut", piece, each.drawable);
        // A last piece shorter than the first: the survey refuses the set
        // before the restore, naming its pieces in their own characters.
        EXPECT_EQ(driver::WindowText(Form1->StaticText10->Handle()),
                  "No se puede restaurar: \"2" + name + ".cut\" es más corta que \"1" + name +
                      ".cut\": el juego está incompleto o mezcla dos cortes");
    }
}

// The error box names the file in its own characters.
TEST_F(PagesTest, NamesInEveryScriptInTheErrorBox)
{
    const testfiles::TempDir folder("Папка 表");
    const LeaveFoldersAtTheEnd leave;
    const std::string gone = WriteSource(folder.Dir(), "表ソ予 Видео.avi", 100);
    ChooseCutFiles(folder.Dir(), gone);
    platform::DeleteFileAt(gone);
    std::string box, notShown = "no box";
    driver::WhileModal([] { driver::Click(Form1->SpeedButton3->Handle()); },
                       [&](HWND dialog) {
                           box = driver::StaticTexts(dialog);
                           notShown.clear();
                           for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                               notShown += driver::CharactersNotShown(child, driver::WindowText(child));
                           PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                       });
    EXPECT_NE(box.find("\"" + gone + "\""), std::string::npos) << box;
    EXPECT_EQ(notShown, "");
    driver::Click(Form1->SpeedButton4->Handle());
}

}  // namespace
