// A file chosen on the cut page that cannot be opened (a name of no file, a
// file another program holds without sharing): the error box names it with
// the system's text, the page stays exactly as it was, and "¡Divide!" cuts
// the file chosen before, under its own name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "form1_driver.h"
#include "naming/naming.h"
#include "page_helpers.h"
#include "platform/platform.h"
#include "test_files.h"

namespace {

using namespace pages;

// Everything of the cut page that a choice of file could change.
struct CutPage {
    std::vector<std::string> texts;  // caption and hint of StaticText1, 2, 3 and 11
    std::vector<COLORREF> colours;
    int pieces = 0;
    CutStates enabled;
    HWND focus = nullptr;
};

CutPage ReadCutPage()
{
    TForm1& f = *Form1;
    CutPage page;
    for (const toolkit::StaticText* field : {f.StaticText1, f.StaticText2, f.StaticText3, f.StaticText11}) {
        page.texts.push_back(field->Caption());
        page.texts.push_back(field->Hint());
        page.colours.push_back(field->Color());
    }
    page.pieces = f.SpinEdit1->Value();
    page.enabled = CutPageStates();
    page.focus = GetFocus();
    return page;
}

void ExpectSame(const CutPage& now, const CutPage& before)
{
    EXPECT_EQ(now.texts, before.texts);
    EXPECT_EQ(now.colours, before.colours);
    EXPECT_EQ(now.pieces, before.pieces);
    EXPECT_EQ(now.enabled, before.enabled);
    EXPECT_EQ(now.focus, before.focus);
}

// The file dialog answered with `path`; the error box that follows is read
// and confirmed. Its texts, or "" when none showed.
std::string ChooseFileAndReadTheErrorBox(const std::string& path)
{
    std::string box;
    driver::WhileModals([] { driver::Click(Form1->SpeedButton2->Handle()); },
                        {[&](HWND dialog) {
                             driver::TypeFileName(dialog, path);
                             PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                         },
                         [&](HWND errorBox) {
                             box = driver::StaticTexts(errorBox);
                             PostMessageW(errorBox, WM_COMMAND, IDOK, 0);
                         }});
    Application.ProcessMessages();
    return box;
}

struct Unopenable {
    const char* name;
    unsigned long systemError;
    // Makes the file at the path unopenable for as long as the result lives.
    std::shared_ptr<void> (*make)(const std::string& path);
};

const Unopenable kUnopenable[] = {
    {"a name that names no file", ERROR_FILE_NOT_FOUND, [](const std::string&) { return std::shared_ptr<void>(); }},
    {"a file held without sharing", ERROR_SHARING_VIOLATION,
     [](const std::string& path) {
         testfiles::Write(path, "held");
         auto held = std::make_shared<testfiles::Unopenable>(path);
         EXPECT_TRUE(held->Ok());
         return std::shared_ptr<void>(held);
     }},
};

TEST_F(PagesTest, AFileThatCannotBeOpenedChangesNothingOnTheCutPage)
{
    for (const bool earlierFile : {false, true}) {
        for (const Unopenable& bad : kUnopenable) {
            SCOPED_TRACE(std::string(bad.name) + (earlierFile ? ", after a good file" : ", no earlier file"));
            const Paths p;
            ResetCutPage();
            ChooseDirectory(*Form1->SpeedButton1, *Form1->StaticText1, p.pieceDir);
            if (earlierFile)
                ChooseFile(*Form1->SpeedButton2, *Form1->StaticText2, p.source);
            // The focus where a choice would move it from.
            SetFocus(Form1->PageControl1->Handle());
            const CutPage before = ReadCutPage();

            const std::string badPath = JoinPath(p.sourceDir, "malo.bin");
            const std::shared_ptr<void> holder = bad.make(badPath);
            const std::string box = ChooseFileAndReadTheErrorBox(badPath);
            EXPECT_NE(box.find(badPath), std::string::npos) << box;
            EXPECT_NE(box.find(platform::SystemErrorText(bad.systemError)), std::string::npos) << box;
            ExpectSame(ReadCutPage(), before);

            if (earlierFile) {
                driver::Click(Form1->SpeedButton3->Handle());
                EXPECT_EQ(driver::StatusText(1), "Archivo talvado con exito");
                EXPECT_TRUE(testfiles::Read(JoinPath(p.pieceDir, "1datos.bin.cut")) +
                                testfiles::Read(JoinPath(p.pieceDir, "2datos.bin.cut")) ==
                            testfiles::Read(p.source));
                EXPECT_FALSE(testfiles::Exists(JoinPath(p.pieceDir, "1malo.bin.cut")));
            } else {
                EXPECT_FALSE(Form1->SpeedButton3->Enabled());
                EXPECT_EQ(Form1->StaticText2->Caption(), "");
            }
        }
    }
}

}  // namespace
