// The cut and restore pages driven through their buttons and the system's
// dialogs: enabled states, whole runs (one of a file past 2 GB), a stop and
// a refused second run.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "operations/cut.h"
#include "form1_driver.h"
#include "operations/monitor.h"
#include "naming/naming.h"
#include "page_helpers.h"
#include "recording_monitor.h"
#include "recovery_cut.h"
#include "sparse_files.h"
#include "test_files.h"
#include "toolkit/application.h"

namespace {

using namespace pages;

// Drives Form1's controls inside the test's own process, then compares the page with exact
// captions, status texts and the files on disk. A click through the driver returns after the cut
// or restore it starts has ended, so anything meant to happen midway is arranged beforehand, as a
// callback for the next message pump or as a click posted to the queue. The first test walks a
// table of choices on a page reset for every row; the later ones run whole operations, where the
// pieces written by a cut become the input of a restore.
struct StateCase {
    const char* name;
    std::function<CutStates(const Paths&)> act;
    CutStates expected;
};

// Takes the page's states from inside the cut: the callback is registered first and runs when the
// cut pumps messages, while the click below is still on the stack. It writes to a local by
// reference, so it has to run before this function returns.
CutStates CutObservingDuring(const Paths&)
{
    CutStates during;
    AtNextPump([&] { during = CutPageStates(); });
    driver::Click(Form1->SpeedButton3->Handle());
    return during;
}

TEST_F(PagesTest, CutPageEnabledStatesFollowTheChoicesAndTheCut)
{
    const Paths p;
    auto dir = [](const Paths& paths) { ChooseDirectory(*Form1->SpeedButton1, *Form1->StaticText1, paths.pieceDir); };
    auto file = [](const Paths& paths) { ChooseFile(*Form1->SpeedButton2, *Form1->StaticText2, paths.source); };
    // Read against the rows below, the sixth flag needs a file alone, the third needs both a
    // directory and a file, and the fourth is set just while a cut runs.
    const CutStates idle = {true, true, false, false, true, false, true, true};
    const CutStates fileOnly = {true, true, false, false, true, true, true, true};
    const CutStates ready = {true, true, true, false, true, true, true, true};
    const CutStates running = {false, false, false, true, false, false, false, false};
    const StateCase cases[] = {
        {"at start", [](const Paths&) { return CutPageStates(); }, idle},
        {"a directory, no file",
         [&](const Paths& x) {
             dir(x);
             return CutPageStates();
         },
         idle},
        {"a file, no directory",
         [&](const Paths& x) {
             file(x);
             return CutPageStates();
         },
         fileOnly},
        {"directory then file",
         [&](const Paths& x) {
             dir(x);
             file(x);
             return CutPageStates();
         },
         ready},
        {"file then directory",
         [&](const Paths& x) {
             file(x);
             dir(x);
             return CutPageStates();
         },
         ready},
        {"during a cut",
         [&](const Paths& x) {
             dir(x);
             file(x);
             return CutObservingDuring(x);
         },
         running},
        {"after a cut",
         [&](const Paths& x) {
             dir(x);
             file(x);
             CutObservingDuring(x);
             return CutPageStates();
         },
         ready},
        {"a cut whose source failed to open, then Stop",
         [&](const Paths& x) {
             // Chosen, then deleted before the cut: the error box reports it
             // and the page stays as during a cut until Stop is clicked.
             const std::string gone = WriteSource(x.sourceDir, "borrado.bin", 100);
             dir(x);
             ChooseFile(*Form1->SpeedButton2, *Form1->StaticText2, gone);
             // The deletion has to come after the choice, so that it is the cut, and not the file
             // dialog, that meets the missing file.
             platform::DeleteFileAt(gone);
             const std::string box = ErrorBoxText([] { driver::Click(Form1->SpeedButton3->Handle()); });
             EXPECT_NE(box.find("borrado.bin"), std::string::npos) << box;
             EXPECT_EQ(CutPageStates(), running);
             EXPECT_EQ(driver::StatusText(0), "");
             EXPECT_EQ(driver::StatusText(1), "Talvando: borrado.bin");
             // The name differs from that of the other rows' source, so pieces left in the same
             // folder by earlier rows cannot affect this check.
             EXPECT_FALSE(testfiles::Exists(JoinPath(x.pieceDir, "1borrado.bin.cut")));
             driver::Click(Form1->SpeedButton4->Handle());
             EXPECT_TRUE(StopRequested);
             file(x);  // the page's file again, as the checks below expect
             return CutPageStates();
         },
         ready},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one form and one set of paths, so without the reset a directory or file
        // chosen by one row would still count in the next.
        ResetCutPage();
        EXPECT_EQ(c.act(p), c.expected);
    }
    // These checks read what the last row left on the page. The file's label carries the bare name
    // and its hint the full path. The source has 30000 bytes: 30000 / 1024 = 29.296875, shown with
    // six digits as 29.2969, and half of it, 15000 / 1024, gives 14.6484.
    EXPECT_EQ(Form1->StaticText1->Caption(), p.pieceDir);
    EXPECT_EQ(Form1->StaticText2->Caption(), "datos.bin");
    EXPECT_EQ(Form1->StaticText2->Hint(), p.source);
    EXPECT_EQ(Form1->StaticText3->Caption(), "29.2969 KB");
    EXPECT_EQ(Form1->StaticText11->Caption(), "14.6484 KB");
}

// Directory and file set as the page's handlers leave them.
void PrepareCut(const Paths& p)
{
    ChooseCutFiles(p.pieceDir, p.source);
    // A fatal assertion needs a function that returns void, and it leaves this helper alone: the
    // calling test records the failure and carries on.
    ASSERT_TRUE(Form1->SpeedButton3->Enabled());
}

TEST_F(PagesTest, CutThenRestoreGiveBackTheSource)
{
    const Paths p;
    PrepareCut(p);
    driver::Click(Form1->SpeedButton3->Handle());
    EXPECT_EQ(driver::StatusText(1), "Archivo talvado con exito");
    EXPECT_EQ(driver::StatusText(0), "");
    // Without a maximum above zero, the next comparison would also pass on a bar that was never
    // set up, as 0 equal to 0.
    EXPECT_GT(driver::ProgressMax(), 0);
    EXPECT_EQ(driver::ProgressPosition(), driver::ProgressMax());
    const std::string firstPiece = JoinPath(p.pieceDir, "1datos.bin.cut");
    ASSERT_TRUE(testfiles::Exists(firstPiece));

    ChooseRestoreFiles(p.outDir, firstPiece);
    ASSERT_TRUE(Form1->SpeedButton8->Enabled());
    driver::Click(Form1->SpeedButton8->Handle());
    EXPECT_EQ(driver::StatusText(1), "Restaurado con éxito");
    EXPECT_GT(driver::ProgressMax(), 0);
    EXPECT_EQ(driver::ProgressPosition(), driver::ProgressMax());
    const std::string restored = testfiles::Read(JoinPath(p.outDir, "datos.bin"));
    EXPECT_EQ(restored.size(), 30000u);
    // Compared inside EXPECT_TRUE so that a mismatch prints the restore page's captions instead of
    // two strings of 30000 bytes.
    EXPECT_TRUE(restored == testfiles::Read(p.source))
        << Form1->StaticText6->Caption() << " | " << Form1->StaticText7->Hint() << " | "
        << Form1->StaticText8->Caption() << " | " << Form1->StaticText10->Caption();
    EXPECT_TRUE(Form1->SpeedButton8->Enabled());
    EXPECT_FALSE(Form1->SpeedButton9->Enabled());
}

TEST_F(PagesTest, RestoreRebuildsALostPieceFromRecoveryData)
{
    const Paths p;
    // The 3 is the number of parts that the survey text below reports. If this cut fails there is
    // nothing to restore, so the test ends here.
    ASSERT_TRUE(CutWithRecovery(p.source, p.pieceDir, 3, 1));
    // Piece 2 deleted: before the click, the survey says what the restore
    // will rebuild; after it, what it rebuilt; nothing is written among the
    // pieces.
    ExpectARestoreThatRebuilds(p, "2datos.bin.cut", JoinPath(p.pieceDir, "1datos.bin.cut"),
                               "\"datos.bin\" dividido en 3 partes, se reconstruirán \"2datos.bin.cut\"",
                               "Reconstruida: 2datos.bin.cut");
}

TEST_F(PagesTest, StopDuringACutCancelsIt)
{
    const Paths p;
    PrepareCut(p);
    // Delivered by the cut's first pump, when Stop is the enabled button.
    posted::Click(Form1->SpeedButton4->Handle());
    // The Stop click had to be queued before this line, because control does not come back here
    // until the cut has ended.
    driver::Click(Form1->SpeedButton3->Handle());
    EXPECT_EQ(driver::StatusText(1), "Proceso cancelado por el usuario");
    EXPECT_TRUE(Form1->SpeedButton3->Enabled());
    EXPECT_FALSE(Form1->SpeedButton4->Enabled());
}

TEST_F(PagesTest, ASecondOperationDuringACutIsRefused)
{
    const Paths p;
    PrepareCut(p);
    // A restore ready to run, from pieces of an earlier cut.
    driver::Click(Form1->SpeedButton3->Handle());
    ChooseRestoreFiles(p.outDir, JoinPath(p.pieceDir, "1datos.bin.cut"));
    ASSERT_TRUE(Form1->SpeedButton8->Enabled());
    const std::string restored = JoinPath(p.outDir, "datos.bin");
    // Clears the output name, so that a file found there after the second cut could come from
    // nothing but the restore that should have been refused. Removing a file that does not exist
    // is no error here.
    std::filesystem::remove(std::filesystem::u8path(restored));
    driver::ClickTab(Form1->PageControl1->Handle(), 0);

    bool runningMeanwhile = false;
    AtNextPump([&] {
        // Recorded before the restore is clicked, and checked afterwards: it proves that the
        // callback ran during the cut. If it had not run, the missing output file would prove
        // nothing.
        runningMeanwhile = Form1->OperationRunning();
        driver::Click(Form1->SpeedButton8->Handle());
    });
    driver::Click(Form1->SpeedButton3->Handle());
    EXPECT_TRUE(runningMeanwhile);
    EXPECT_FALSE(testfiles::Exists(restored));
    // The status still tells of the cut, so the refused click neither stopped it nor replaced its
    // final message.
    EXPECT_EQ(driver::StatusText(1), "Archivo talvado con exito");
    EXPECT_TRUE(Form1->SpeedButton8->Enabled());
    EXPECT_FALSE(Form1->SpeedButton9->Enabled());
    EXPECT_FALSE(Form1->OperationRunning());
}

TEST_F(PagesTest, AFilePast2GBIsCutAndRestoredFromALaterPiece)
{
    // Sparse: real data at the start, across 2^31, across the piece boundary
    // and at the end. Two pieces of 100000-byte blocks: 10737 blocks in the
    // first, the rest in the second.
    constexpr std::int64_t kSize = (std::int64_t{1} << 31) + (1 << 16) + 7;
    // Half of the 2147549191 bytes is 1073774595, which holds 10737 whole blocks of 100000, so the
    // first piece ends at 1073700000 and the second takes the remaining 1073849191.
    constexpr std::int64_t kLeading = 10737 * std::int64_t{100000};
    const Paths p;
    const std::string big = JoinPath(p.sourceDir, "grande.bin");
    // The second and third marks start 2048 bytes before their boundary and are 4096 long, so half
    // of each lies on either side. An offset cut short at 2^31 or a piece joined at the wrong
    // place would change them.
    const testfiles::Marks marks = {{0, testfiles::Pattern(4096, 1)},
                                    {kLeading - 2048, testfiles::Pattern(4096, 2)},
                                    {(std::int64_t{1} << 31) - 2048, testfiles::Pattern(4096, 3)},
                                    {kSize - 4096, testfiles::Pattern(4096, 4)}};
    testfiles::MakeSparse(big, kSize, marks);

    ChooseCutFiles(p.pieceDir, big);
    // The hints in megabytes round up: the size is slightly over 2048 MB and shows as 2049, and
    // its half, slightly over 1024, shows as 1025.
    EXPECT_EQ(Form1->StaticText3->Caption(), "2.09722E6 KB");
    EXPECT_EQ(Form1->StaticText3->Hint(), "2049 MB");
    EXPECT_EQ(Form1->StaticText11->Caption(), "1.04861E6 KB");
    EXPECT_EQ(Form1->StaticText11->Hint(), "1025 MB");
    ASSERT_TRUE(Form1->SpeedButton3->Enabled());
    driver::Click(Form1->CheckBox1->Handle());
    Form1->TrackBar1->SetPosition(100000);
    // Read back because the piece sizes and the progress maximum expected below, 2147549191 /
    // 100000 = 21475, hold for this block size alone.
    ASSERT_EQ(Form1->TrackBar1->Position(), 100000);

    driver::Click(Form1->SpeedButton3->Handle());
    EXPECT_EQ(driver::StatusText(0), "");
    EXPECT_EQ(driver::StatusText(1), "Archivo talvado con exito");
    EXPECT_EQ(driver::ProgressMax(), kSize / 100000);
    EXPECT_EQ(driver::ProgressPosition(), driver::ProgressMax());
    const std::string first = JoinPath(p.pieceDir, "1grande.bin.cut");
    const std::string second = JoinPath(p.pieceDir, "2grande.bin.cut");
    EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(first)), kLeading);
    EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(second)), kSize - kLeading);
    // Both pieces are read as one continuous file, so the marks keep the offsets they had in the
    // source, even the one split between the pieces.
    for (const auto& [offset, bytes] : marks)
        EXPECT_TRUE(testfiles::ReadJoined({first, second}, offset, bytes.size()) == bytes) << "at " << offset;
    std::filesystem::remove(std::filesystem::u8path(big));
    // A second click undoes the one made before the cut, leaving the box as the test found it.
    driver::Click(Form1->CheckBox1->Handle());

    // Given the second piece, the restore has to find the first by itself; the size shown is
    // already that of the whole file, 2097216 KB.
    ChooseRestoreFiles(p.outDir, second);
    EXPECT_EQ(Form1->StaticText8->Caption(), "2097216 KB");
    ASSERT_TRUE(Form1->SpeedButton8->Enabled());
    driver::Click(Form1->SpeedButton8->Handle());
    EXPECT_EQ(driver::StatusText(1), "Restaurado con éxito");
    EXPECT_EQ(driver::ProgressPosition(), driver::ProgressMax());
    std::filesystem::remove(std::filesystem::u8path(first));
    std::filesystem::remove(std::filesystem::u8path(second));
    const std::string restored = JoinPath(p.outDir, "grande.bin");
    EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(restored)), kSize);
    for (const auto& [offset, bytes] : marks)
        EXPECT_TRUE(testfiles::ReadJoined({restored}, offset, bytes.size()) == bytes) << "at " << offset;
}

}  // namespace
