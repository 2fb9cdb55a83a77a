// The window never leaves or takes a set that is not whole: a cut replaces
// an earlier set entirely, and a cut or a restore that fails says where and
// why in an error box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "operations/cut.h"
#include "fault_checks.h"
#include "form1_driver.h"
#include "naming/naming.h"
#include "page_helpers.h"
#include "platform/platform.h"
#include "test_files.h"

namespace {

using namespace pages;

// Directory and file chosen through the page's dialogs, the count set to
// `pieces` and the block to `block` bytes.
void PrepareCutOf(const std::string& dir, const std::string& source, int pieces, int block)
{
    ChooseCutFiles(dir, source);
    Form1->SpinEdit1->SetValue(pieces);
    Form1->TrackBar1->SetPosition(block);
    ASSERT_TRUE(Form1->SpeedButton3->Enabled());
}

// Clicks `button`, which fails and shows the program's error box; returns
// the box's caption and text, the box closed.
std::pair<std::string, std::string> ClickForTheErrorBox(toolkit::FlatButton& button)
{
    std::string caption = "no box", text;
    driver::WhileModal([&] { driver::Click(button.Handle()); },
                       [&](HWND box) {
                           caption = driver::WindowText(box);
                           text = driver::StaticTexts(box);
                           PostMessageW(box, WM_COMMAND, IDOK, 0);
                       });
    return {caption, text};
}

TEST_F(PagesTest, ACutIntoFewerPiecesLeavesNoPieceOfTheEarlierSet)
{
    // An earlier cut of a longer datos.bin into 5 pieces in the same folder.
    const Paths p;
    for (int n = 1; n <= 5; ++n)
        testfiles::Write(JoinPath(p.pieceDir, std::to_string(n) + "datos.bin.cut"), testfiles::Pattern(8000, 10 + n));
    PrepareCutOf(p.pieceDir, p.source, 3, 1000);
    driver::Click(Form1->SpeedButton3->Handle());
    ASSERT_EQ(driver::StatusText(1), "Archivo talvado con exito");
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(testfiles::Exists(JoinPath(p.pieceDir, std::to_string(n) + "datos.bin.cut"))) << n;
    for (int n = 4; n <= 5; ++n)
        EXPECT_FALSE(testfiles::Exists(JoinPath(p.pieceDir, std::to_string(n) + "datos.bin.cut"))) << n;

    // Restored from its first piece, the set gives back the new file.
    ChooseRestoreFiles(p.outDir, JoinPath(p.pieceDir, "1datos.bin.cut"));
    EXPECT_EQ(Form1->StaticText10->Caption(), "\"datos.bin\" dividido en 3 partes");
    driver::Click(Form1->SpeedButton8->Handle());
    EXPECT_EQ(driver::StatusText(1), "Restaurado con éxito");
    EXPECT_TRUE(testfiles::Read(JoinPath(p.outDir, "datos.bin")) == testfiles::Read(p.source));
}

TEST_F(PagesTest, ACutOntoAFullDiskNamesThePieceAndTheSystemsReason)
{
    // 3 pieces of 4 blocks of 4096 bytes, a page each: a disk of 6 pages
    // takes piece 1 and half of piece 2.
    faults::SmallDisk disk("window-full", 6);
    SKIP_WITHOUT(disk);
    const Paths p;
    const std::string source = WriteSource(p.sourceDir, "lleno.bin", 3 * 4 * 4096);
    PrepareCutOf(disk.Dir(), source, 3, 4096);
    const auto [caption, text] = ClickForTheErrorBox(*Form1->SpeedButton3);
    EXPECT_EQ(caption, "Talvador");
    EXPECT_EQ(text, "Error al escribir \"" + JoinPath(disk.Dir(), "2lleno.bin.cut") +
                        "\": " + platform::SystemErrorText(ERROR_DISK_FULL));
    // The panels as after any failed cut, the page ready again, and no piece
    // on the disk.
    EXPECT_EQ(driver::StatusText(0), "Execution error");
    EXPECT_EQ(driver::StatusText(1), "Talvando: lleno.bin");
    EXPECT_TRUE(Form1->SpeedButton3->Enabled());
    EXPECT_FALSE(Form1->SpeedButton4->Enabled());
    EXPECT_TRUE(faults::FilesIn(disk.Dir()).empty());
}

TEST_F(PagesTest, AStoppedOrFailedRecutKeepsTheEarlierSet)
{
    // The set of an earlier cut on a disk of 10 pages: 3 pieces and the
    // list, 4 pages. The new file's 3 pieces of 4 pages fill the disk in the
    // second piece; before that, a cut of it is stopped at its first pump.
    faults::SmallDisk disk("window-recut", 10);
    SKIP_WITHOUT(disk);
    const Paths p;
    PrepareCutOf(disk.Dir(), WriteSource(p.sourceDir, "lleno.bin", 3000), 3, 1000);
    driver::Click(Form1->SpeedButton3->Handle());
    ASSERT_EQ(driver::StatusText(1), "Archivo talvado con exito");
    const auto earlier = testfiles::FolderSnapshot(disk.Dir());
    ASSERT_EQ(earlier.size(), 4u);
    PrepareCutOf(disk.Dir(), WriteSource(p.sourceDir, "lleno.bin", 3 * 4 * 4096), 3, 4096);

    posted::Click(Form1->SpeedButton4->Handle());
    driver::Click(Form1->SpeedButton3->Handle());
    EXPECT_EQ(driver::StatusText(1), "Proceso cancelado por el usuario");
    EXPECT_TRUE(testfiles::FolderSnapshot(disk.Dir()) == earlier);

    const auto [caption, text] = ClickForTheErrorBox(*Form1->SpeedButton3);
    EXPECT_EQ(text, "Error al escribir \"" + JoinPath(disk.Dir(), "2lleno.bin.cut") +
                        "\": " + platform::SystemErrorText(ERROR_DISK_FULL));
    EXPECT_EQ(driver::StatusText(0), "Execution error");
    EXPECT_TRUE(testfiles::FolderSnapshot(disk.Dir()) == earlier);
}

TEST_F(PagesTest, ARestoreOfASetNoCutWroteNamesThePieceAndWritesNothing)
{
    // Two pieces whose second is shorter than the first: a set left
    // incomplete, or pieces of two cuts.
    const Paths p;
    const std::string first = JoinPath(p.pieceDir, "1v.bin.cut"), second = JoinPath(p.pieceDir, "2v.bin.cut");
    testfiles::Write(first, testfiles::Pattern(3000, 1));
    testfiles::Write(second, testfiles::Pattern(2000, 2));
    testfiles::Write(JoinPath(p.outDir, "v.bin"), "an earlier v.bin");
    ChooseRestoreFiles(p.outDir, second);
    const std::string why = "\"2v.bin.cut\" es más corta que \"1v.bin.cut\": el juego está incompleto o mezcla dos "
                            "cortes";
    // Refused before the click, with the click's own text.
    EXPECT_EQ(Form1->StaticText10->Caption(), "No se puede restaurar: " + why);
    EXPECT_TRUE(Form1->SpeedButton8->Enabled());
    const auto [caption, text] = ClickForTheErrorBox(*Form1->SpeedButton8);
    EXPECT_EQ(caption, "Talvador");
    EXPECT_EQ(text, why);
    EXPECT_EQ(driver::StatusText(1), "Error en archivos");
    EXPECT_EQ(testfiles::Read(JoinPath(p.outDir, "v.bin")), "an earlier v.bin");
    EXPECT_EQ(faults::FilesIn(p.outDir).size(), 1u);
}

TEST_F(PagesTest, ANumberedSetIsSurveyedAndRestoredFromAnyPiece)
{
    // Slices by split -d, chosen through the dialog by a middle piece.
    const std::string split = testfiles::HostPath(std::string(PEER_SETS_DIR) + "/split");
    const Paths p;
    ChooseRestoreFiles(p.outDir, JoinPath(split, "peli.mkv.003"));
    EXPECT_EQ(Form1->StaticText9->Caption(), "peli.mkv");
    EXPECT_EQ(Form1->StaticText8->Caption(), "976 KB");
    EXPECT_EQ(Form1->StaticText10->Caption(), "\"peli.mkv\" dividido en 4 partes");
    driver::Click(Form1->SpeedButton8->Handle());
    EXPECT_EQ(driver::StatusText(1), "Restaurado con éxito");
    EXPECT_TRUE(testfiles::Read(JoinPath(p.outDir, "peli.mkv")) == testfiles::Read(JoinPath(split, "source.bin")));
}

// The files of a peer's set but those left out, copied into `into`.
void CopyPeerSet(const std::string& folder, const std::string& into, const std::vector<std::string>& leftOut)
{
    const std::string from = testfiles::HostPath(std::string(PEER_SETS_DIR) + "/" + folder);
    for (const auto& entry : std::filesystem::directory_iterator(testfiles::FsPath(from))) {
        const std::string name = entry.path().filename().u8string();
        if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end() && entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), testfiles::FsPath(JoinPath(into, name)));
    }
}

TEST_F(PagesTest, TheSurveyShowsTheVerdictBeforeTheClick)
{
    // Sets of split and hoz chosen through the page's dialogs: the summary
    // says what the restore will say, before the click; the click then says
    // it again (the refusal at once, in the error box).
    struct Row {
        const char* what;
        const char* folder;
        std::vector<std::string> leftOut;
        const char* chosen;
        const char* restored;
        std::function<std::string(const std::string&pieces)> summary, hint, after;
        bool refused;
    };
    const Row rows[] = {
        {"a gap",
         "split",
         {"source.bin", "peli.mkv.002"},
         "peli.mkv.001",
         "peli.mkv",
         [](const std::string& p) {
             return "No se puede restaurar: Falta la parte \"" + JoinPath(p, "peli.mkv.002") +
                    "\", pero existe la parte posterior \"" + JoinPath(p, "peli.mkv.003") +
                    "\": el archivo no se puede restaurar completo.";
         },
         [](const std::string& p) {
             return "Falta la parte \"" + JoinPath(p, "peli.mkv.002") + "\", pero existe la parte posterior \"" +
                    JoinPath(p, "peli.mkv.003") + "\": el archivo no se puede restaurar completo.";
         },
         nullptr,
         true},
        {"nothing to check it, its last slice lost",
         "split",
         {"source.bin", "peli.mkv.crc", "peli.mkv.004"},
         "peli.mkv.002",
         "peli.mkv",
         [](const std::string&) { return "\"peli.mkv\" dividido en 3 partes, sin comprobar"; },
         [](const std::string&) {
             return "No se podrá comprobar que el archivo restaurado esté completo: falta \"peli.mkv.crc\", el "
                    "archivo .crc que lo probaría.";
         },
         [](const std::string&) {
             return "Restaurado sin comprobar: falta \"peli.mkv.crc\", el archivo .crc que lo probaría";
         },
         false},
        {"hoz's header states more than the pieces hold",
         "hoz/pieces",
         {"source.bin.12"},
         "source.bin.5",
         "source.bin",
         [](const std::string& p) {
             return "No se puede restaurar: La cabecera de \"" + JoinPath(p, "source.bin.0") +
                    "\" indica un archivo de 1234567 bytes, pero las partes contienen 1228800.";
         },
         [](const std::string& p) {
             return "La cabecera de \"" + JoinPath(p, "source.bin.0") +
                    "\" indica un archivo de 1234567 bytes, pero las partes contienen 1228800.";
         },
         nullptr,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Paths p;
        CopyPeerSet(row.folder, p.pieceDir, row.leftOut);
        ChooseRestoreFiles(p.outDir, JoinPath(p.pieceDir, row.chosen));
        EXPECT_EQ(Form1->StaticText9->Caption(), row.restored);
        EXPECT_EQ(Form1->StaticText10->Caption(), row.summary(p.pieceDir));
        EXPECT_EQ(Form1->StaticText10->Hint(), row.hint(p.pieceDir));
        EXPECT_TRUE(Form1->SpeedButton8->Enabled());
        if (row.refused) {
            const auto [caption, text] = ClickForTheErrorBox(*Form1->SpeedButton8);
            EXPECT_EQ(caption, "Talvador");
            EXPECT_EQ(text, row.hint(p.pieceDir));
            EXPECT_EQ(driver::StatusText(1), "Error en archivos");
            EXPECT_TRUE(faults::FilesIn(p.outDir).empty());
        } else {
            driver::Click(Form1->SpeedButton8->Handle());
            EXPECT_EQ(driver::StatusText(1), row.after(p.pieceDir));
            EXPECT_EQ(faults::FilesIn(p.outDir).size(), 1u);
        }
    }
}

TEST_F(PagesTest, AWindowCutThatLostItsLastPieceIsRefused)
{
    // 30,000 bytes in 3 pieces of 10 blocks of 1,000: pieces of one size,
    // whose shape cannot tell that the last one is gone; the list the
    // window's cut writes beside them can.
    const Paths p;
    PrepareCutOf(p.pieceDir, p.source, 3, 1000);
    driver::Click(Form1->SpeedButton3->Handle());
    ASSERT_EQ(driver::StatusText(1), "Archivo talvado con exito");
    const std::string list = JoinPath(p.pieceDir, "datos.bin.cut.sha256");
    ASSERT_TRUE(testfiles::Exists(list));
    const std::string last = JoinPath(p.pieceDir, "3datos.bin.cut");
    ASSERT_EQ(testfiles::Read(last).size(), 10000u);
    std::filesystem::remove(testfiles::FsPath(last));

    ChooseRestoreFiles(p.outDir, JoinPath(p.pieceDir, "1datos.bin.cut"));
    const auto [caption, text] = ClickForTheErrorBox(*Form1->SpeedButton8);
    EXPECT_EQ(text, "Falta la parte \"" + last + "\", que \"" + list +
                        "\" incluye en el juego: el archivo no se puede restaurar completo.");
    EXPECT_EQ(driver::StatusText(1), "Error en archivos");
    EXPECT_TRUE(faults::FilesIn(p.outDir).empty());
}

TEST_F(PagesTest, NumberedSetsShowAndWriteTheNameTheRestoreWrites)
{
    // split -d from .000, and Total Commander's pieces with the name in
    // their .crc file, each chosen through the dialog by one of its pieces.
    const struct {
        const char* folder;
        const char* chosen;
        const char* restored;
        const char* summary;
        const char* finished;
    } rows[] = {
        // split writes no .crc file: nothing could show a lost last slice.
        {"split-d/3", "f.iso.000", "f.iso", "\"f.iso\" dividido en 11 partes, sin comprobar",
         "Restaurado sin comprobar: falta \"f.iso.crc\", el archivo .crc que lo probaría"},
        {"split-d/2", "f.iso.07", "f.iso", "\"f.iso\" dividido en 11 partes, sin comprobar",
         "Restaurado sin comprobar: falta \"f.iso.crc\", el archivo .crc que lo probaría"},
        {"tc", "fotos.002", "fotos.zip", "\"fotos.zip\" dividido en 3 partes", "Restaurado con éxito"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chosen);
        const std::string folder = testfiles::HostPath(std::string(PEER_SETS_DIR) + "/" + row.folder);
        const Paths p;
        ChooseRestoreFiles(p.outDir, JoinPath(folder, row.chosen));
        EXPECT_EQ(Form1->StaticText9->Caption(), row.restored);
        EXPECT_EQ(Form1->StaticText10->Caption(), row.summary);
        driver::Click(Form1->SpeedButton8->Handle());
        EXPECT_EQ(driver::StatusText(1), row.finished);
        EXPECT_EQ(faults::FilesIn(p.outDir).size(), 1u);
        EXPECT_TRUE(testfiles::Read(JoinPath(p.outDir, row.restored)) ==
                    testfiles::Read(JoinPath(folder, "source.bin")));
    }
}

TEST_F(PagesTest, APieceUnlikeItsChecksumListIsNamedInTheErrorBox)
{
    // A set cut with its list, as the console writes it; a byte of piece 2
    // changed since.
    const Paths p;
    const std::string source = testfiles::Read(p.source);
    CutRequest cut(p.source, p.pieceDir, 1000, 3);
    cut.writeChecksumList = true;
    RecordingMonitor recorder;
    recorder.recordCalls = false;
    ASSERT_TRUE(Cut(cut, recorder).Done());
    const std::string second = JoinPath(p.pieceDir, "2datos.bin.cut");
    std::string bytes = testfiles::Read(second);
    bytes[100] ^= 1;
    testfiles::Write(second, bytes);
    ChooseRestoreFiles(p.outDir, JoinPath(p.pieceDir, "1datos.bin.cut"));
    const auto [caption, text] = ClickForTheErrorBox(*Form1->SpeedButton8);
    EXPECT_EQ(text, "La parte \"" + second + "\" está dañada: no coincide con su suma SHA-256 en \"" +
                        JoinPath(p.pieceDir, "datos.bin.cut.sha256") + "\".");
    EXPECT_EQ(driver::StatusText(1), "Error en archivos");
    EXPECT_FALSE(testfiles::Exists(JoinPath(p.outDir, "datos.bin")));
}

}  // namespace
