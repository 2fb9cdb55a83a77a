// The taskbar button during the window's cuts and restores, through its
// seam: the calls the window's monitor makes, in order, recorded in place of
// the shell's ITaskbarList3 (which Wine implements little of). Runs started
// by real clicks on the page's buttons, after the files were dropped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "form1_driver.h"
#include "naming/naming.h"
#include "page_helpers.h"
#include "test_files.h"
#include "toolkit/application.h"
#include "toolkit/taskbar_button.h"

namespace {

using namespace pages;

class RecordingTaskbar : public toolkit::TaskbarProgress {
public:
    // "normal", "error", "none", or "value" (whose numbers are in values).
    std::vector<std::string> calls;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> values;

    void SetState(toolkit::TaskbarState state) override
    {
        calls.push_back(state == toolkit::TaskbarState::Normal  ? "normal"
                        : state == toolkit::TaskbarState::Error ? "error"
                                                                : "none");
    }
    void SetValue(std::uint64_t done, std::uint64_t total) override
    {
        calls.push_back("value");
        values.push_back({done, total});
    }
};

void Drop(const std::string& path)
{
    PostMessageW(Form1->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(driver::MakeDrop({path})), 0);
    Application.ProcessMessages();
}

class TaskbarTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        Form1->ShowProgressOnTaskbar(taskbar);
    }
    void TearDown() override
    {
        Form1->ShowProgressOnTaskbar(Application.Taskbar());
        PagesTest::TearDown();
    }

    // A run started with `button` that fails: its error box answered, the
    // status bar's panel `panel` says `status`, and the button went from
    // its normal state to red.
    void ExpectAFailedRun(HWND button, int panel, const char* status)
    {
        ErrorBoxText([button] { driver::Click(button); });
        ASSERT_EQ(driver::StatusText(panel), status);
        ASSERT_GE(taskbar.calls.size(), 2u);
        EXPECT_EQ(taskbar.calls.front(), "normal");
        EXPECT_EQ(taskbar.calls.back(), "error");
    }

    // What the run showed: its first and last states, and its values
    // checked as the button takes them.
    void ExpectRun(const char* lastState, std::uint64_t lastValue)
    {
        ASSERT_GE(taskbar.calls.size(), 2u);
        EXPECT_EQ(taskbar.calls.front(), "normal");
        EXPECT_EQ(taskbar.calls.back(), lastState);
        // One state at each end, the values between.
        for (std::size_t i = 1; i + 1 < taskbar.calls.size(); ++i)
            EXPECT_EQ(taskbar.calls[i], "value") << i;
        ASSERT_FALSE(taskbar.values.empty());
        const std::uint64_t width = static_cast<std::uint64_t>(Form1->GradProgress1->BoundsRect().width);
        // A value only when the bar's filled pixels change: never twice the
        // same, never more than the bar has pixels.
        for (std::size_t i = 0; i < taskbar.values.size(); ++i) {
            EXPECT_EQ(taskbar.values[i].second, width);
            EXPECT_LE(taskbar.values[i].first, width);
            if (i > 0) {
                EXPECT_NE(taskbar.values[i].first, taskbar.values[i - 1].first) << i;
            }
        }
        EXPECT_LE(taskbar.values.size(), width + 2);
        EXPECT_EQ(taskbar.values.back().first, lastValue);
    }

    RecordingTaskbar taskbar;
};

// 2,000,000 bytes at 1000-byte blocks: 2000 blocks over a bar of some 500
// pixels.
std::string ReadyCut(const Paths& p)
{
    const std::string source = WriteSource(p.sourceDir, "grande.bin", 2000000);
    ResetCutPage();
    Drop(p.pieceDir);
    Drop(source);
    EXPECT_TRUE(Form1->SpeedButton3->Enabled());
    return source;
}

TEST_F(TaskbarTest, ACutFillsTheButtonAndEmptiesItAtItsEnd)
{
    const Paths p;
    ReadyCut(p);
    driver::Click(Form1->SpeedButton3->Handle());
    ASSERT_EQ(driver::StatusText(1), "Archivo talvado con exito");
    const std::uint64_t width = static_cast<std::uint64_t>(Form1->GradProgress1->BoundsRect().width);
    ExpectRun("none", width);
    // It filled step by step, from the start.
    EXPECT_LE(taskbar.values.front().first, width / 100);
    EXPECT_GT(taskbar.values.size(), width / 2);
    for (std::size_t i = 1; i < taskbar.values.size(); ++i)
        EXPECT_GT(taskbar.values[i].first, taskbar.values[i - 1].first) << i;
}

TEST_F(TaskbarTest, AStoppedCutEmptiesTheButton)
{
    const Paths p;
    ReadyCut(p);
    // Delivered by the cut's first pump, when Stop is the enabled button.
    posted::Click(Form1->SpeedButton4->Handle());
    driver::Click(Form1->SpeedButton3->Handle());
    ASSERT_EQ(driver::StatusText(1), "Proceso cancelado por el usuario");
    ExpectRun("none", 0);
}

TEST_F(TaskbarTest, AFailedCutTurnsTheButtonRedUntilTheNextRun)
{
    const Paths p;
    ReadyCut(p);
    // The output folder is gone when the cut begins.
    Form1->StaticText1->SetCaption(JoinPath(p.pieceDir, "no-esta"));
    ASSERT_NO_FATAL_FAILURE(ExpectAFailedRun(Form1->SpeedButton3->Handle(), 0, "Execution error"));

    taskbar.calls.clear();
    taskbar.values.clear();
    Form1->StaticText1->SetCaption(p.pieceDir);
    driver::Click(Form1->SpeedButton3->Handle());
    ASSERT_EQ(driver::StatusText(1), "Archivo talvado con exito");
    ExpectRun("none", static_cast<std::uint64_t>(Form1->GradProgress1->BoundsRect().width));
}

TEST_F(TaskbarTest, ARestoreFillsTheButtonAndAFailedOneTurnsItRed)
{
    const Paths p;
    const std::string source = testfiles::Pattern(2000000, 5);
    const std::string first = JoinPath(p.pieceDir, "1grande.bin.cut");
    testfiles::Write(first, source.substr(0, 1000000));
    testfiles::Write(JoinPath(p.pieceDir, "2grande.bin.cut"), source.substr(1000000));
    driver::ClickTab(Form1->PageControl1->Handle(), 1);
    Drop(p.outDir);
    Drop(first);
    ASSERT_TRUE(Form1->SpeedButton8->Enabled());
    driver::Click(Form1->SpeedButton8->Handle());
    // Restored, though nothing beside the pieces proves it whole: the
    // button ends as after any run that ended.
    ASSERT_EQ(driver::StatusText(1),
              "Restaurado sin comprobar: falta \"grande.bin.cut.sha256\", la lista de sumas que lo probaría");
    ExpectRun("none", static_cast<std::uint64_t>(Form1->GradProgress1->BoundsRect().width));
    EXPECT_TRUE(testfiles::Read(JoinPath(p.outDir, "grande.bin")) == source);

    // The second piece gone before the run: the restore fails.
    taskbar.calls.clear();
    taskbar.values.clear();
    std::filesystem::remove(testfiles::FsPath(JoinPath(p.outDir, "grande.bin")));
    std::filesystem::remove(testfiles::FsPath(JoinPath(p.pieceDir, "2grande.bin.cut")));
    ASSERT_NO_FATAL_FAILURE(ExpectAFailedRun(Form1->SpeedButton8->Handle(), 1, "Error en archivos"));
    ResetCutPage();
}

// The shell's own button behind the seam: the window that owns the
// program's taskbar button takes the shell's interface when told that its
// button was made, and then shows what was set before on it.
TEST(TaskbarButton, TheOwnerWindowTakesTheShellsInterfaceOnItsMessage)
{
    EXPECT_NE(toolkit::TaskbarButton::CreatedMessage(), 0u);
    EXPECT_EQ(toolkit::TaskbarButton::CreatedMessage(), RegisterWindowMessageW(L"TaskbarButtonCreated"));
    SendMessageW(Application.OwnerWindow(), toolkit::TaskbarButton::CreatedMessage(), 0, 0);
    EXPECT_TRUE(Application.Taskbar().Connected());
    // The calls reach the shell's object (Wine's does nothing with them).
    Application.Taskbar().SetState(toolkit::TaskbarState::Normal);
    Application.Taskbar().SetValue(1, 2);
    Application.Taskbar().SetState(toolkit::TaskbarState::None);
}

}  // namespace
