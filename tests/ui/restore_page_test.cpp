// The restore page's enabled states, a stop during a restore, and a tab
// change during a cut or a restore.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "form1_driver.h"
#include "page_helpers.h"
#include "platform/platform.h"

namespace {

using namespace pages;

// SpeedButton6 to SpeedButton10.
using RestoreStates = std::vector<bool>;

// The order of the five values is what the expected lists in this file rely on: the third is
// SpeedButton8, which starts a restore, and the fourth is SpeedButton9, which stops it.
RestoreStates RestorePageStates()
{
    TForm1& f = *Form1;
    return {f.SpeedButton6->Enabled(), f.SpeedButton7->Enabled(), f.SpeedButton8->Enabled(), f.SpeedButton9->Enabled(),
            f.SpeedButton10->Enabled()};
}

// The page as the window starts it: no directory, no piece.
void ResetRestorePage()
{
    // Form1 outlives each case, so what one case chose would still stand in the next. SpeedButton8
    // is disabled by hand because "ready" would otherwise carry over into cases that expect it
    // off.
    TForm1& f = *Form1;
    f.StaticText6->SetCaption("");
    f.StaticText7->SetCaption("");
    f.StaticText7->SetHint("");
    f.SpeedButton8->SetEnabled(false);
    driver::ClickTab(f.PageControl1->Handle(), 1);
}

// The source cut into two pieces of 15000 bytes, written as the cut writes
// them: more than one restore block each.
struct PieceSet {
    Paths paths;
    std::vector<std::string> pieces;
    std::vector<std::string> contents;
    // Writes both pieces to pieceDir and keeps their bytes in `contents`, at the same index as the
    // path in `pieces`, so that a test can later check that a run left them unchanged.
    PieceSet()
    {
        const std::string source = testfiles::Read(paths.source);
        for (int number = 1; number <= 2; ++number) {
            const std::string piece = JoinPath(paths.pieceDir, std::to_string(number) + "datos.bin.cut");
            // Piece 1 takes bytes 0 to 14999 and piece 2 starts at byte 15000; substr shortens the
            // last piece at the end of the source, and throws if the source is shorter than 15000
            // bytes.
            contents.push_back(source.substr((number - 1) * 15000, 15000));
            // The unnamed stream is closed at the end of this statement, so the piece is
            // completely on disk before the page looks at it. Binary mode keeps newline bytes as
            // they are.
            std::ofstream(piece, std::ios::binary) << contents.back();
            pieces.push_back(piece);
        }
    }
    // Follows the directory shown on the page at the time of the call, so call it after
    // ChooseOutput and before the next ResetRestorePage, which empties that caption.
    std::string Restored() const { return JoinPath(Form1->StaticText6->Caption(), "datos.bin"); }
};

void ChooseOutput(const std::string& dir)
{
    ChooseDirectory(*Form1->SpeedButton6, *Form1->StaticText6, dir);
}
// Only the first piece is picked; the restore has to find the second one beside it by its number.
void ChoosePiece(const PieceSet& set)
{
    ChooseFile(*Form1->SpeedButton7, *Form1->StaticText7, set.pieces[0]);
}
// The click returns once the run is over, since the run pumps messages inside it. Callers
// therefore arm their hooks or post their clicks before this call, and read the outcome right
// after it.
void Restore()
{
    driver::Click(Form1->SpeedButton8->Handle());
}

// Brings the page to the ready state, then hands over to `then`, which decides at what moment the
// states are sampled: before, during or after a run.
RestoreStates ReadyThen(const PieceSet& set, const std::function<RestoreStates()>& then)
{
    ChooseOutput(set.paths.outDir);
    ChoosePiece(set);
    return then();
}

struct RestoreStateCase {
    const char* name;
    // Returns the states as they were at the moment the case is about, which may be earlier than
    // the moment it returns.
    std::function<RestoreStates(const PieceSet&)> act;
    RestoreStates expected;
};

TEST_F(PagesTest, RestorePageEnabledStatesFollowTheChoicesAndTheRun)
{
    const PieceSet set;
    const RestoreStates idle = {true, true, false, false, true};
    const RestoreStates ready = {true, true, true, false, true};
    const RestoreStates running = {false, false, false, true, false};
    const RestoreStateCase cases[] = {
        {"at start", [](const PieceSet&) { return RestorePageStates(); }, idle},
        {"a directory only",
         [](const PieceSet& s) {
             ChooseOutput(s.paths.outDir);
             return RestorePageStates();
         },
         idle},
        {"a piece only",
         [](const PieceSet& s) {
             ChoosePiece(s);
             return RestorePageStates();
         },
         idle},
        {"directory then piece", [](const PieceSet& s) { return ReadyThen(s, RestorePageStates); }, ready},
        {"piece then directory",
         [](const PieceSet& s) {
             ChoosePiece(s);
             ChooseOutput(s.paths.outDir);
             return RestorePageStates();
         },
         ready},
        {"during a run",
         [](const PieceSet& s) {
             return ReadyThen(s, [] {
                 RestoreStates during;
                 // Armed before Restore, which does not return until the run ends. If no pump
                 // came, `during` would stay an empty list and differ from the five expected
                 // values.
                 AtNextPump([&] { during = RestorePageStates(); });
                 Restore();
                 return during;
             });
         },
         running},
        {"Stop clicked during a run",
         [](const PieceSet& s) {
             return ReadyThen(s, [] {
                 RestoreStates afterStop;
                 AtNextPump([&] {
                     driver::Click(Form1->SpeedButton9->Handle());
                     // Sampled inside the pump, before Restore returns: the buttons must be back
                     // as soon as Stop is clicked, not only when the run has unwound.
                     afterStop = RestorePageStates();
                 });
                 Restore();
                 return afterStop;
             });
         },
         ready},
        {"after a restore",
         [](const PieceSet& s) {
             return ReadyThen(s, [&] {
                 Restore();
                 // No list beside the pieces: restored, never "con éxito".
                 EXPECT_EQ(driver::StatusText(1),
                           "Restaurado sin comprobar: falta \"datos.bin.cut.sha256\", la lista de "
                           "sumas que lo probaría");
                 return RestorePageStates();
             });
         },
         ready},
        {"after a failed restore",
         [](const PieceSet& s) {
             // The output directory is gone when the run starts.
             const std::string gone = JoinPath(s.paths.outDir, "gone");
             std::filesystem::create_directory(std::filesystem::u8path(gone));
             ChooseOutput(gone);
             ChoosePiece(s);
             // This removes an empty directory only, which it still is, as no run has written
             // there. The page keeps showing the path it was given while the folder existed.
             std::filesystem::remove(std::filesystem::u8path(gone));
             // The box says where: the folder that is gone.
             const std::string box = ErrorBoxText(Restore);
             EXPECT_NE(box.find(gone), std::string::npos) << box;
             EXPECT_EQ(driver::StatusText(1), "Error en archivos");
             return RestorePageStates();
         },
         ready},
        {"after a cancelled restore",
         [](const PieceSet& s) {
             return ReadyThen(s, [] {
                 // Unlike the case that clicks Stop from a pump hook, this one reads the states
                 // after Restore has returned, so it covers the page once the cancelled run has
                 // ended.
                 posted::Click(Form1->SpeedButton9->Handle());
                 Restore();
                 EXPECT_EQ(driver::StatusText(1), "Proceso cancelado por el usuario");
                 return RestorePageStates();
             });
         },
         ready},
    };
    for (const RestoreStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one window and one piece set. Only the page is reset between them:
        // outDir is not emptied, so a run may meet a datos.bin from an earlier case.
        ResetRestorePage();
        EXPECT_EQ(c.act(set), c.expected);
    }
}

TEST_F(PagesTest, StopDuringARestoreCancelsItAndLeavesNoFile)
{
    const PieceSet set;
    ResetRestorePage();
    ChooseOutput(set.paths.outDir);
    ChoosePiece(set);
    // With the button disabled the click below would start nothing, and the checks for no progress
    // and no file would pass without a run to cancel.
    ASSERT_TRUE(Form1->SpeedButton8->Enabled());
    // Delivered by the restore's first pump, when Stop is the enabled button.
    posted::Click(Form1->SpeedButton9->Handle());
    Restore();
    EXPECT_EQ(driver::ProgressPosition(), 0);
    EXPECT_EQ(driver::StatusText(1), "Proceso cancelado por el usuario");
    EXPECT_FALSE(testfiles::Exists(set.Restored())) << set.Restored();
    // Compared with == inside EXPECT_TRUE so that a failure prints the piece's path and not
    // thousands of raw bytes.
    for (size_t i = 0; i < set.pieces.size(); ++i)
        EXPECT_TRUE(testfiles::Read(set.pieces[i]) == set.contents[i]) << set.pieces[i];
}

TEST_F(PagesTest, AGapSetNamesTheMissingPieceAndLeavesAnEarlierFileAlone)
{
    // Pieces 1 and 3 of a set whose piece 2 is gone, and an earlier file of
    // the name the set restores.
    const Paths paths;
    const std::string source = testfiles::Read(paths.source);
    const auto piece = [&](int number) { return JoinPath(paths.pieceDir, std::to_string(number) + "datos.bin.cut"); };
    std::ofstream(piece(1), std::ios::binary) << source.substr(0, 10000);
    // Piece 1 holds bytes 0 to 9999 and piece 3 everything from 20000 on, so the 10000 bytes
    // between them exist in no piece and a complete restore is impossible.
    std::ofstream(piece(3), std::ios::binary) << source.substr(20000);
    const std::string restored = JoinPath(paths.outDir, "datos.bin");
    std::ofstream(restored, std::ios::binary) << "an earlier datos.bin";
    ResetRestorePage();
    ChooseOutput(paths.outDir);
    ChooseFile(*Form1->SpeedButton7, *Form1->StaticText7, piece(1));
    // The survey shows the verdict before the click: refused, with the
    // same text as the click's error box, and the button left enabled.
    const std::string why = "Falta la parte \"" + piece(2) + "\", pero existe la parte posterior \"" + piece(3) +
                            "\": el archivo no se puede restaurar completo.";
    // The label puts a short prefix before the reason, while the hint, like the error box below,
    // carries the reason alone.
    EXPECT_EQ(Form1->StaticText10->Caption(), "No se puede restaurar: " + why);
    EXPECT_EQ(Form1->StaticText10->Hint(), why);
    EXPECT_TRUE(Form1->SpeedButton8->Enabled());

    // "no box" stays in place if no modal window opens, so the caption check fails instead of
    // comparing an empty text.
    std::string caption = "no box", text;
    driver::WhileModal(Restore, [&](HWND box) {
        caption = driver::WindowText(box);
        text = driver::StaticTexts(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(caption, "Talvador");
    EXPECT_EQ(text, why);
    EXPECT_EQ(driver::StatusText(0), "");
    EXPECT_EQ(driver::StatusText(1), "Error en archivos");
    EXPECT_EQ(driver::StatusText(2), "");
    // The parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas in the list would split it into extra macro arguments.
    EXPECT_EQ(RestorePageStates(), (RestoreStates{true, true, true, false, true}));
    // Nothing written: the earlier file is whole and alone in the folder.
    EXPECT_EQ(testfiles::Read(restored), "an earlier datos.bin");
    EXPECT_EQ(platform::DirectoryEntryNames(paths.outDir), std::vector<std::string>{"datos.bin"});
}

// The progress bar's drawing, watched on its way to the control: the first
// drawn length above zero arms the pump hook.
std::function<void()> gAfterProgress;
// Set on the first call of AtPumpAfterProgress and reused by later ones, which replace only the
// action.
HHOOK gProgressWatch = nullptr;

// Sees messages sent to this thread's windows before their window procedures do. `sent` is read
// only after `code` is found to be HC_ACTION. The exchange empties gAfterProgress, so the action
// is armed once per run, and it is left to the next pump so that it does not run in the middle of
// the drawing. Every message is passed on to the next hook.
LRESULT CALLBACK WatchProgress(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && gAfterProgress && sent->hwnd == Form1->GradProgress1->Handle() &&
        sent->message == WM_APP + 1 && sent->wParam > 0)
        AtNextPump(std::exchange(gAfterProgress, nullptr));
    return CallNextHookEx(gProgressWatch, code, wParam, lParam);
}

// Call it from the thread that owns the form, as the hook covers the calling thread only. A second
// call before any progress is drawn replaces the waiting action.
void AtPumpAfterProgress(std::function<void()> action)
{
    gAfterProgress = std::move(action);
    if (!gProgressWatch)
        gProgressWatch = SetWindowsHookExW(WH_CALLWNDPROC, WatchProgress, nullptr, GetCurrentThreadId());
}

// The piece button opens the system's file dialog with the piece sets'
// filter and title; cancelled, it changes nothing on the page.
TEST_F(PagesTest, ThePieceButtonOffersThePieceSetsInItsDialog)
{
    driver::ClickTab(Form1->PageControl1->Handle(), 1);
    const std::string shownBefore = Form1->StaticText7->Caption();
    bool opened = false;
    // The click does not return while the dialog is open, so the dialog has to be cancelled from
    // the callback.
    driver::WhileModal([&] { driver::Click(Form1->SpeedButton7->Handle()); },
                       [&](HWND dialog) {
                           opened = true;
                           PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                       });
    EXPECT_TRUE(opened);
    EXPECT_EQ(Form1->OpenDialog1.filter,
              "Archivos cortados|*.cut;*.0;*.kk0;*.0001|Archivos talvados(*.cut)|*.cut|"
              "Archivos Hacha, Otros (*.0)|*.0|Archivos KFK(*.kk0)|*.kk0|Archivos S&M(*.0001)|*.0001|"
              "Archivos divididos (*.001, *.000, *.00, *.aa)|*.001;*.000;*.00;*.aa");
    EXPECT_EQ(Form1->OpenDialog1.title, "Selecciona archivo cortado");
    EXPECT_EQ(Form1->StaticText7->Caption(), shownBefore);
}

struct TabChangeCase {
    const char* name;
    int page;  // where the run starts; the tab change goes to the other
    void (*prepare)(const PieceSet& set);
    // A pointer to member, so the table names the button and the loop looks it up on Form1 when it
    // clicks.
    toolkit::FlatButton* TForm1::*start;
    const char* finished;  // the message panel after the run
    std::function<bool(const PieceSet&)> complete;
};

TEST_F(PagesTest, ATabChangeDuringARunClearsThePanelsAndTheRunFinishes)
{
    const PieceSet set;
    const TabChangeCase cases[] = {
        {"a cut", 0, [](const PieceSet& s) { ChooseCutFiles(s.paths.outDir, s.paths.source); }, &TForm1::SpeedButton3,
         "Archivo talvado con exito",
         [](const PieceSet& s) {
             std::string joined;
             // Joins the pieces in number order, taking their count from SpinEdit1. They are in
             // outDir, apart from the set's own pieces in pieceDir, so the cut's output is what
             // gets compared.
             for (int number = 1; number <= Form1->SpinEdit1->Value(); ++number)
                 joined += testfiles::Read(JoinPath(s.paths.outDir, std::to_string(number) + "datos.bin.cut"));
             return joined == testfiles::Read(s.paths.source);
         }},
        {"a restore", 1,
         [](const PieceSet& s) {
             ResetRestorePage();
             ChooseOutput(s.paths.outDir);
             ChoosePiece(s);
         },
         &TForm1::SpeedButton8,
         "Restaurado sin comprobar: falta \"datos.bin.cut.sha256\", la lista de "
         "sumas que lo probaría",
         [](const PieceSet& s) { return testfiles::Read(s.Restored()) == testfiles::Read(s.paths.source); }},
    };
    for (const TabChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(set);
        driver::ClickTab(Form1->PageControl1->Handle(), c.page);
        // Values that the page would not show: if the action below never ran, the checks for empty
        // panels and position 0 would fail.
        std::string panels[2] = {"unread", "unread"};
        int position = -1;
        // At the pump after the run's first drawn progress.
        AtPumpAfterProgress([&] {
            // Page 0 goes to 1 and page 1 to 0, so the tab always changes while the run is under
            // way.
            driver::ClickTab(Form1->PageControl1->Handle(), 1 - c.page);
            panels[0] = driver::StatusText(0);
            panels[1] = driver::StatusText(1);
            position = driver::ProgressPosition();
        });
        driver::Click((Form1->*c.start)->Handle());
        // Empty means that WatchProgress saw a drawn length above zero and handed the action on.
        EXPECT_FALSE(gAfterProgress) << "the run drew no progress";
        EXPECT_EQ(panels[0], "");
        EXPECT_EQ(panels[1], "");
        EXPECT_EQ(position, 0);
        // The panel that the tab change cleared is read again after the run: the final message
        // must still arrive there.
        EXPECT_EQ(driver::StatusText(1), c.finished);
        EXPECT_TRUE(c.complete(set));
    }
}

}  // namespace
