// Helpers of the page tests: temporary folders and a source file, the
// system's dialogs answered from inside their own loops, work run from within
// the engine's pump, and a fixture that leaves the window as it found it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "form1_driver.h"
#include "naming/naming.h"
#include "posted_input.h"
#include "test_files.h"
#include "toolkit/application.h"

namespace pages {

// --- a source file ----------------------------------------------------------

inline std::string WriteSource(const std::string& dir, const std::string& name, int size)
{
    const std::string path = JoinPath(dir, name);
    testfiles::Write(path, testfiles::Pattern(size));
    return path;
}

// --- the dialogs, answered from a timer inside their own loops -------------

// The dialog's choice is then in `shown`'s caption (a directory) or hint (a file).
// A dialog whose tree missed the folder is cancelled and opened again.
inline void ChooseDirectory(toolkit::FlatButton& button, const toolkit::StaticText& shown, const std::string& dir)
{
    bool selected = false;
    for (int attempt = 0; attempt < driver::kFolderDialogTries && !selected; ++attempt)
        driver::WhileModal([&] { driver::Click(button.Handle()); },
                           [&](HWND dialog) {
                               selected = driver::SelectFolder(dialog, dir);
                               PostMessageW(dialog, WM_COMMAND, selected ? IDOK : IDCANCEL, 0);
                           });
    EXPECT_TRUE(selected) << dir;
    EXPECT_EQ(shown.Caption(), dir);
}

inline void ChooseFile(toolkit::FlatButton& button, const toolkit::StaticText& shown, const std::string& path)
{
    driver::WhileModal([&] { driver::Click(button.Handle()); },
                       [&](HWND dialog) {
                           // The name field: a combo box (cmb13) or an edit (edt1).
                           driver::TypeFileName(dialog, path);
                           PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                       });
    EXPECT_EQ(shown.Hint(), path);
}

// --- work run from within the engine's own pump ----------------------------

inline std::function<void()> gHook;

inline LRESULT CALLBACK HookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP && gHook) {
        auto hook = std::move(gHook);
        gHook = nullptr;
        hook();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Runs `hook` at the next pump: the first one of an operation started next.
inline void AtNextPump(std::function<void()> hook)
{
    static HWND window = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = HookProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TalvadorTestPumpHook";
        RegisterClassW(&windowClass);
        return CreateWindowExW(0, L"TalvadorTestPumpHook", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }();
    gHook = std::move(hook);
    PostMessageW(window, WM_APP, 0, 0);
}

// --- every test leaves the window as it found it ---------------------------

class PagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (toolkit::StaticText* field : Fields())
            fields_.push_back({field->Caption(), field->Hint(), field->Color()});
        for (toolkit::Control* control : Enablable())
            enabled_.push_back(control->Enabled());
        trackPosition_ = Form1->TrackBar1->Position();
        pieces_ = Form1->SpinEdit1->Value();
        page_ = Form1->TabSheet2->Visible() ? 1 : 0;
    }

    void TearDown() override
    {
        Form1->TrackBar1->SetPosition(trackPosition_);
        Form1->SpinEdit1->SetValue(pieces_);
        const std::vector<toolkit::StaticText*> fields = Fields();
        for (size_t i = 0; i < fields.size(); ++i) {
            fields[i]->SetCaption(fields_[i].caption);
            fields[i]->SetHint(fields_[i].hint);
            fields[i]->SetColor(fields_[i].color);
        }
        const std::vector<toolkit::Control*> controls = Enablable();
        for (size_t i = 0; i < controls.size(); ++i)
            controls[i]->SetEnabled(enabled_[i]);
        driver::ClickTab(Form1->PageControl1->Handle(), page_);
    }

private:
    struct Field {
        std::string caption;
        std::string hint;
        COLORREF color;
    };
    static std::vector<toolkit::StaticText*> Fields()
    {
        TForm1& f = *Form1;
        return {f.StaticText1, f.StaticText2, f.StaticText3, f.StaticText4,  f.StaticText5, f.StaticText6,
                f.StaticText7, f.StaticText8, f.StaticText9, f.StaticText10, f.StaticText11};
    }
    static std::vector<toolkit::Control*> Enablable()
    {
        TForm1& f = *Form1;
        return {f.SpeedButton1, f.SpeedButton2, f.SpeedButton3, f.SpeedButton4, f.SpeedButton5,
                f.SpeedButton6, f.SpeedButton7, f.SpeedButton8, f.SpeedButton9, f.SpeedButton10,
                f.SpinEdit1,    f.TrackBar1,    f.CheckBox1};
    }
    std::vector<Field> fields_;
    std::vector<bool> enabled_;
    int trackPosition_ = 0;
    int pieces_ = 0;
    int page_ = 0;
};

// --- the cut page -----------------------------------------------------------

// SpeedButton1 to 5, SpinEdit1, TrackBar1, CheckBox1.
using CutStates = std::vector<bool>;

inline CutStates CutPageStates()
{
    TForm1& f = *Form1;
    return {f.SpeedButton1->Enabled(), f.SpeedButton2->Enabled(), f.SpeedButton3->Enabled(), f.SpeedButton4->Enabled(),
            f.SpeedButton5->Enabled(), f.SpinEdit1->Enabled(),    f.TrackBar1->Enabled(),    f.CheckBox1->Enabled()};
}

// The page as the window starts it: no directory, no file.
inline void ResetCutPage()
{
    TForm1& f = *Form1;
    for (toolkit::StaticText* field : {f.StaticText1, f.StaticText2, f.StaticText3, f.StaticText11}) {
        field->SetCaption("");
        field->SetHint("");
        field->SetColor(GetSysColor(COLOR_BTNFACE));
    }
    f.SpeedButton3->SetEnabled(false);
    f.SpinEdit1->SetEnabled(false);
    f.TrackBar1->SetPosition(1000);
    driver::ClickTab(f.PageControl1->Handle(), 0);
}

// The cut page from its start: the folder of the pieces and the file to cut
// chosen through the dialogs.
inline void ChooseCutFiles(const std::string& pieceDir, const std::string& source)
{
    ResetCutPage();
    ChooseDirectory(*Form1->SpeedButton1, *Form1->StaticText1, pieceDir);
    ChooseFile(*Form1->SpeedButton2, *Form1->StaticText2, source);
}

// The size typed into ComboBox1's edit, as the keyboard types it.
inline void TypeSize(const std::string& text)
{
    const HWND edit = Form1->ComboBox1->EditHandle();
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_KEYDOWN, VK_DELETE, 1);
    SendMessageW(edit, WM_KEYUP, VK_DELETE, 0xC0000001);
    for (const char c : text)
        SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
    Application.ProcessMessages();
    ASSERT_EQ(Form1->ComboBox1->Text(), text);
}

// --- the restore page -------------------------------------------------------

// The restore page shown, the folder of the restored file and the piece
// chosen through the dialogs.
inline void ChooseRestoreFiles(const std::string& outDir, const std::string& piece)
{
    driver::ClickTab(Form1->PageControl1->Handle(), 1);
    ChooseDirectory(*Form1->SpeedButton6, *Form1->StaticText6, outDir);
    ChooseFile(*Form1->SpeedButton7, *Form1->StaticText7, piece);
}

// --- the error box ----------------------------------------------------------

// The text of the error box that `opening` opens, the box answered with OK.
inline std::string ErrorBoxText(const std::function<void()>& opening)
{
    std::string text;
    driver::WhileModal(opening, [&](HWND box) {
        text = driver::StaticTexts(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    return text;
}

// --- the folders of a test --------------------------------------------------

struct Paths {
    const testfiles::TempDir sourceFolder{"src"}, pieceFolder{"pieces"}, outFolder{"out"};
    std::string sourceDir = sourceFolder.Dir();
    std::string pieceDir = pieceFolder.Dir();
    std::string outDir = outFolder.Dir();
    std::string source = WriteSource(sourceDir, "datos.bin", 30000);
    ~Paths()
    {
        // The file dialog leaves the process in the last folder it showed,
        // which could then not be removed.
        SetCurrentDirectoryW(std::filesystem::temp_directory_path().c_str());
    }
};

// The restore page's restore of the set in `p.pieceDir` with its piece
// `lost` deleted, which its recovery data rebuilds: from the piece `chosen`
// into `p.outDir`, the survey saying `survey` before the click and the
// status bar `rebuilt` after it; the restored file is the source's bytes
// and nothing is written among the pieces.
inline void ExpectARestoreThatRebuilds(const Paths& p, const std::string& lost, const std::string& chosen,
                                       const std::string& survey, const std::string& rebuilt)
{
    std::filesystem::remove(testfiles::FsPath(JoinPath(p.pieceDir, lost)));
    const auto pieces = testfiles::FolderSnapshot(p.pieceDir);
    ChooseRestoreFiles(p.outDir, chosen);
    EXPECT_EQ(Form1->StaticText10->Caption(), survey);
    ASSERT_TRUE(Form1->SpeedButton8->Enabled());
    driver::Click(Form1->SpeedButton8->Handle());
    EXPECT_EQ(driver::StatusText(1), "Restaurado con éxito");
    EXPECT_EQ(driver::StatusText(0), rebuilt);
    EXPECT_TRUE(testfiles::Read(JoinPath(p.outDir, "datos.bin")) == testfiles::Read(p.source));
    EXPECT_EQ(testfiles::FolderSnapshot(p.pieceDir), pieces);
}

}  // namespace pages
