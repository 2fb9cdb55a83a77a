// One verdict for a set, asked alike by the restore page's survey and the
// restore: proven (a list, a .crc file or a stated size checks it), unproven
// (nothing could show a lost last piece: joined, never "con éxito") or
// refused (before the click, and at the click with the same text). Sets
// made by the tools that write them (hoz, split, 7-Zip, the cut).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "outcome_words.h"
#include "operations/cut.h"
#include "naming/naming.h"
#include "page_operations.h"
#include "sets/piece_set_scan.h"
#include "platform/platform.h"
#include "recording_monitor.h"
#include "operations/restore.h"
#include "restore_fields.h"
#include "sets/set_verdict.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// `folder` may go down several levels with forward slashes, as in "hoz/pieces". The tests read
// from these folders and copy out of them; each change is made to a copy in a temporary folder.
std::string PeerSets(const std::string& folder)
{
    return testfiles::HostPath(std::string(PEER_SETS_DIR) + "/" + folder);
}

// The files of `from` but those named in `leftOut`, copied into `into`.
void CopySet(const std::string& from, const std::string& into, const std::set<std::string>& leftOut = {})
{
    // The iterator does not descend, so a set kept in a subfolder has to be named itself: "hoz"
    // holds source.bin, "hoz/pieces" the pieces.
    for (const auto& entry : fs::directory_iterator(testfiles::FsPath(from))) {
        const std::string name = entry.path().filename().u8string();
        // Names are compared exactly, and a name in `leftOut` that matches no file is passed over
        // silently. copy_file without options throws if the target exists, so `into` must not
        // already hold a file of the same name.
        if (!leftOut.count(name) && entry.is_regular_file())
            fs::copy_file(entry.path(), testfiles::FsPath(JoinPath(into, name)));
    }
}

// Throws when the file is missing, which ends the test with the reason instead of comparing
// against a made-up size.
std::uintmax_t SizeOf(const std::string& path)
{
    return fs::file_size(testfiles::FsPath(path));
}

// StopRequested is shared by the whole program. It is cleared before each test so that a stop left
// set elsewhere cannot cancel a cut or restore here, and after it so that none is passed on.
class Verdict : public testing::Test {
protected:
    void SetUp() override { StopRequested = false; }
    void TearDown() override { StopRequested = false; }
};

// One case of the verdict test. The table fills the fields by position, so their order here and in
// the rows must agree. The functions are called when their row runs, after its temporary folders
// exist.
struct PeerRow {
    // Goes into the trace, so a failed check inside the loop tells which row it belongs to.
    const char* what;
    std::function<void(const std::string& pieces)> make;  // the set, in `pieces`
    const char* chosen;
    const char* restored;
    // Selects the branch in both switches of the loop, the one for the survey and the one for the
    // restore, so the two cannot be given different expectations.
    VerdictAnswer answer;
    // Proven: nothing. Unproven: the hint's reason. Refused: the refusal.
    std::function<std::string(const std::string& pieces)> why;
    // Left null in the refused rows, where no file may be written. For an unproven row it gives
    // the shortened contents: what the remaining pieces hold, not the whole source.
    std::function<std::string()> expected;  // the restored file's bytes, when restored
};

// Each row builds its set, surveys it into a set of fields, then restores from those same fields.
// The row's one answer and one reason are checked against both results, so a difference between
// the survey and the restore fails the row.
TEST_F(Verdict, TheSurveyAndTheRestoreGiveOneVerdict)
{
    const auto hozData = [] { return testfiles::Read(JoinPath(PeerSets("hoz"), "source.bin")); };
    // A set that lost its tail restores to a prefix of the source. The four slices of 1,000,000
    // bytes hold 300,000 each but the last, so without peli.mkv.004 the result is the first
    // 900,000.
    const auto splitData = [](std::size_t bytes) {
        return [bytes] { return testfiles::Read(JoinPath(PeerSets("split"), "source.bin")).substr(0, bytes); };
    };
    // An own set cut into three pieces of one size (300,000 bytes): the
    // shape cannot show that the last one is gone.
    const std::string ownSource = testfiles::Pattern(300000, 7);
    // Returns the function that makes the set, for use as a row's `make`. `withList` is copied
    // because the parameter is gone by the time the row runs; `ownSource` is held by reference and
    // lives to the end of the test.
    const auto cutOwn = [&ownSource](bool withList) {
        return [&ownSource, withList](const std::string& pieces) {
            // The source is written beside its future pieces and removed after the cut, so the
            // survey finds no finished video.avi in the folder.
            testfiles::Write(JoinPath(pieces, "video.avi"), ownSource);
            CutRequest cut(JoinPath(pieces, "video.avi"), pieces, 5000, 3);
            cut.writeChecksumList = withList;
            RecordingMonitor monitor;
            monitor.recordCalls = false;
            // A failed ASSERT here returns from this lambda alone: the loop goes on with the row
            // and its later checks fail too.
            ASSERT_TRUE(Cut(cut, monitor).Done());
            fs::remove(testfiles::FsPath(JoinPath(pieces, "video.avi")));
            // Two pieces of 100,000 bytes are left, which is why the unproven row expects the
            // first 200,000 bytes of the source.
            fs::remove(testfiles::FsPath(JoinPath(pieces, "3video.avi.cut")));
        };
    };
    // The same source cut by size into video.avi.001 to .003 (100,000
    // bytes each), with its list and .crc file or neither, less the files
    // named.
    const auto cutBySize = [&ownSource](bool withList, std::set<std::string> lost) {
        return [&ownSource, withList, lost](const std::string& pieces) {
            testfiles::Write(JoinPath(pieces, "video.avi"), ownSource);
            // The count is 0 because `pieceSize` decides here: 300,000 bytes at 100,000 each give
            // three pieces. They are named video.avi.001 onwards, not 1video.avi.cut.
            CutRequest cut(JoinPath(pieces, "video.avi"), pieces, 5000, 0);
            cut.pieceSize = 100000;
            cut.writeChecksumList = withList;
            RecordingMonitor monitor;
            monitor.recordCalls = false;
            ASSERT_TRUE(Cut(cut, monitor).Done());
            // These three checks hold the rows to their premise. If the cut wrote a .crc file
            // without being asked, or left out the list, a row would test another case than its
            // description says.
            ASSERT_TRUE(fs::exists(testfiles::FsPath(JoinPath(pieces, "video.avi.003"))));
            ASSERT_EQ(fs::exists(testfiles::FsPath(JoinPath(pieces, "video.avi.sha256"))), withList);
            ASSERT_EQ(fs::exists(testfiles::FsPath(JoinPath(pieces, "video.avi.crc"))), withList);
            fs::remove(testfiles::FsPath(JoinPath(pieces, "video.avi")));
            // fs::remove reports a missing name by its return value, unused here, so the names in
            // `lost` must be spelled as the cut writes them.
            for (const std::string& name : lost)
                fs::remove(testfiles::FsPath(JoinPath(pieces, name)));
        };
    };
    // Among the rows with a lost last piece, the answer depends on what is left to prove it: a
    // list or a stated size gives a refusal, neither gives an unproven restore. A gap in the
    // middle needs no such proof, since the later piece shows it.
    const PeerRow rows[] = {
        {"a cut by size, whole: its list and .crc file", cutBySize(true, {}), "video.avi.002", "video.avi",
         VerdictAnswer::Proven, nullptr, [&ownSource] { return ownSource; }},
        {"a cut by size, its list gone: its .crc file", cutBySize(true, {"video.avi.sha256"}), "video.avi.003",
         "video.avi", VerdictAnswer::Proven, nullptr, [&ownSource] { return ownSource; }},
        {"a cut by size with its list, its last piece lost", cutBySize(true, {"video.avi.003"}), "video.avi.001",
         "video.avi", VerdictAnswer::Refused,
         [](const std::string& p) {
             return "Falta la parte \"" + JoinPath(p, "video.avi.003") + "\", que \"" +
                    JoinPath(p, "video.avi.sha256") +
                    "\" incluye en el juego: el archivo no se puede restaurar completo.";
         },
         nullptr},
        {"a cut by size without its list, its last piece lost", cutBySize(false, {"video.avi.003"}), "video.avi.002",
         "video.avi", VerdictAnswer::Unproven,
         [](const std::string&) { return "falta \"video.avi.crc\", el archivo .crc que lo probaría"; },
         [&ownSource] { return ownSource.substr(0, 200000); }},
        {"hoz, whole: its header states the size", [](const std::string& p) { CopySet(PeerSets("hoz/pieces"), p); },
         "source.bin.0", "source.bin", VerdictAnswer::Proven, nullptr, hozData},
        {"hoz, its last piece lost",
         [](const std::string& p) { CopySet(PeerSets("hoz/pieces"), p, {"source.bin.12"}); }, "source.bin.3",
         "source.bin", VerdictAnswer::Refused,
         [](const std::string& p) {
             // Measured in the peer's own folder, because the copy lacks this piece. The expected
             // total is the stated size less the lost piece: 1234567 - 5767 = 1228800.
             const std::uintmax_t lost = SizeOf(JoinPath(PeerSets("hoz/pieces"), "source.bin.12"));
             return "La cabecera de \"" + JoinPath(p, "source.bin.0") +
                    "\" indica un archivo de 1234567 bytes, pero las partes contienen " +
                    std::to_string(1234567 - lost) + ".";
         },
         nullptr},
        {"split, with its .crc file", [](const std::string& p) { CopySet(PeerSets("split"), p, {"source.bin"}); },
         "peli.mkv.002", "peli.mkv", VerdictAnswer::Proven, nullptr, splitData(1000000)},
        {"split, no .crc file, its last slice lost",
         [](const std::string& p) {
             // source.bin is the file the slices came from, kept beside them for comparison; it is
             // left out as no part of the set.
             CopySet(PeerSets("split"), p, {"source.bin", "peli.mkv.crc", "peli.mkv.004"});
         },
         "peli.mkv.001", "peli.mkv", VerdictAnswer::Unproven,
         [](const std::string&) { return "falta \"peli.mkv.crc\", el archivo .crc que lo probaría"; },
         splitData(900000)},
        {"split, a slice missing in the middle",
         [](const std::string& p) {
             // The chosen piece is .003, after the gap, so the refusal shows that the set is
             // examined from its beginning and not from the piece chosen.
             CopySet(PeerSets("split"), p, {"source.bin", "peli.mkv.002"});
         },
         "peli.mkv.003", "peli.mkv", VerdictAnswer::Refused,
         [](const std::string& p) {
             return "Falta la parte \"" + JoinPath(p, "peli.mkv.002") + "\", pero existe la parte posterior \"" +
                    JoinPath(p, "peli.mkv.003") + "\": el archivo no se puede restaurar completo.";
         },
         nullptr},
        {"7-Zip volumes, the last one lost", [](const std::string& p) { CopySet(PeerSets("7z/vol"), p, {"a.7z.005"}); },
         "a.7z.002", "a.7z", VerdictAnswer::Unproven,
         [](const std::string&) { return "falta \"a.7z.crc\", el archivo .crc que lo probaría"; },
         [] { return testfiles::Read(JoinPath(PeerSets("7z"), "a.7z")).substr(0, 4 * 200 * 1024); }},
        {"a cut without its list, its last piece lost", cutOwn(false), "2video.avi.cut", "video.avi",
         VerdictAnswer::Unproven,
         [](const std::string&) { return "falta \"video.avi.cut.sha256\", la lista de sumas que lo probaría"; },
         [&ownSource] { return ownSource.substr(0, 200000); }},
        {"a cut with its list, its last piece lost", cutOwn(true), "1video.avi.cut", "video.avi",
         VerdictAnswer::Refused,
         [](const std::string& p) {
             return "Falta la parte \"" + JoinPath(p, "3video.avi.cut") + "\", que \"" +
                    JoinPath(p, "video.avi.cut.sha256") +
                    "\" incluye en el juego: el archivo no se puede restaurar completo.";
         },
         nullptr},
    };
    for (const PeerRow& row : rows) {
        SCOPED_TRACE(row.what);
        // New folders for each row, so no piece or output of one row can complete or spoil the
        // next.
        const testfiles::TempDir pieces, out;
        row.make(pieces.Dir());
        const std::string chosen = JoinPath(pieces.Dir(), row.chosen);
        // Counts the pieces found after `make` has run, not those the set once had: three slices
        // of split remain after the last is lost, and the summary then says "3 partes".
        const std::size_t count = ScanPieceSet(chosen).pieces.size();
        const std::string summary =
            "\"" + std::string(row.restored) + "\" dividido en " + std::to_string(count) + " partes";

        // Before the click.
        RestoreFields fields;
        // Set before the survey, because the verdict also depends on where the file would go: an
        // output that is one of the set's own files is refused.
        fields.StaticText6.caption = out.Dir();
        SurveyPieces(chosen, fields);
        // Enabled for a refused set as well; the click is what repeats the refusal to the user.
        EXPECT_TRUE(fields.SpeedButton8Enabled);
        EXPECT_EQ(fields.StaticText9.caption, row.restored);
        // `why` is called in the last two branches alone. In a proven row it is null, and calling
        // an empty std::function throws.
        switch (row.answer) {
        case VerdictAnswer::Proven:
            EXPECT_EQ(fields.StaticText10.caption, summary);
            EXPECT_EQ(fields.StaticText10.hint, "");
            break;
        case VerdictAnswer::Unproven:
            // The caption carries just the short mark; the reason, with the name of the file that
            // would have proved the set, goes into the hint.
            EXPECT_EQ(fields.StaticText10.caption, summary + ", sin comprobar");
            EXPECT_EQ(fields.StaticText10.hint,
                      "No se podrá comprobar que el archivo restaurado esté completo: " + row.why(pieces.Dir()) + ".");
            break;
        case VerdictAnswer::Refused:
            // Caption and hint share one text, the caption with a prefix. The bare text is the one
            // the restore must give below.
            EXPECT_EQ(fields.StaticText10.caption, "No se puede restaurar: " + row.why(pieces.Dir()));
            EXPECT_EQ(fields.StaticText10.hint, row.why(pieces.Dir()));
            break;
        }

        // The click, as the page makes it.
        RecordingMonitor monitor;
        monitor.recordCalls = false;
        // Takes its arguments from the fields the survey has just filled, so the survey must come
        // first, and a wrong field shows up here as a failed restore.
        const Outcome result = RestoreFile(fields.StaticText6.caption, fields.StaticText7.caption,
                                           fields.StaticText7.hint, fields.StaticText8.caption, monitor);
        const std::string output = JoinPath(out.Dir(), row.restored);
        switch (row.answer) {
        case VerdictAnswer::Proven:
            // An ASSERT in the loop body itself ends the whole test, leaving the later rows unrun.
            ASSERT_TRUE(result.Done()) << result.message;
            EXPECT_EQ(monitor.panels[1], "Restaurado con éxito");
            break;
        case VerdictAnswer::Unproven:
            ASSERT_TRUE(result.Done()) << result.message;
            // An unproven restore counts as done, so the panel's wording is what sets it apart
            // from a proven one.
            EXPECT_EQ(monitor.panels[1], "Restaurado sin comprobar: " + row.why(pieces.Dir()));
            break;
        case VerdictAnswer::Refused:
            EXPECT_TRUE(result.Failed());
            EXPECT_EQ(OutcomeText(result), row.why(pieces.Dir()));
            EXPECT_EQ(monitor.panels[1], "Error en archivos");
            // At once: nothing was read into the output folder.
            EXPECT_EQ(monitor.Count("SetMessageText(Restaurando"), 0);
            EXPECT_TRUE(testfiles::FolderSnapshot(out.Dir()).empty());
            break;
        }
        // Compared as a whole and not by size, so pieces joined in the wrong order would fail too.
        if (row.expected) {
            EXPECT_TRUE(testfiles::Read(output) == row.expected());
        }
    }
}

TEST_F(Verdict, ACrcFileNeverNamesAFileOfTheSetForTheOutput)
{
    // Restored into the pieces' own folder: the name a .crc file gives is
    // taken only when it is no file of the set; the pieces' own name then.
    const std::string source = testfiles::Read(JoinPath(PeerSets("crc-names"), "source.bin"));
    // Each word is both a folder of crc-names and the kind of file its .crc names: the chosen
    // set's first piece, the .crc file itself, or a later piece.
    for (const char* given : {"piece", "crc", "later"}) {
        SCOPED_TRACE(given);
        const testfiles::TempDir pieces;
        CopySet(PeerSets("crc-names/" + std::string(given)), pieces.Dir());
        const auto before = testfiles::FolderSnapshot(pieces.Dir());
        RecordingMonitor monitor;
        monitor.recordCalls = false;
        SetVerdict verdict;
        // The third argument receives the verdict, which tells here why the given name was not
        // used.
        const Outcome result = Restore({JoinPath(pieces.Dir(), "fotos.zip.002"), pieces.Dir()}, monitor, &verdict);
        ASSERT_TRUE(result.Done()) << result.message;
        EXPECT_TRUE(verdict.IsProven());
        EXPECT_EQ(monitor.panels[1], "Restaurado con éxito");
        // Must hold before the fields behind it are read below, hence an ASSERT.
        ASSERT_TRUE(verdict.nameOfSetFile);
        const std::string givenName = std::string(given) == "piece" ? "fotos.zip.001"
                                      : std::string(given) == "crc" ? "fotos.zip.crc"
                                                                    : "fotos.zip.003";
        EXPECT_EQ(verdict.nameOfSetFile->givenName, givenName);
        // `givenName` is the bare name as the .crc file has it, `setFile` the full path of the
        // file it would have replaced.
        EXPECT_EQ(verdict.nameOfSetFile->setFile, JoinPath(pieces.Dir(), givenName));
        EXPECT_EQ(verdict.restoredName, "fotos.zip");
        EXPECT_TRUE(testfiles::Read(JoinPath(pieces.Dir(), "fotos.zip")) == source);
        // Every file of the set as it was, the restored file beside them.
        auto after = testfiles::FolderSnapshot(pieces.Dir());
        // Erasing the restored file proves that it was there and leaves a snapshot that can be
        // compared with the earlier one.
        EXPECT_EQ(after.erase("fotos.zip"), 1u);
        EXPECT_TRUE(after == before);

        // Into another folder the name is taken.
        const testfiles::TempDir out;
        SetVerdict elsewhere;
        // In an empty folder the same name, say fotos.zip.001, meets no file of the set, so it is
        // used as given and the verdict records no clash.
        ASSERT_TRUE(Restore({JoinPath(pieces.Dir(), "fotos.zip.001"), out.Dir()}, monitor, &elsewhere).Done());
        EXPECT_FALSE(elsewhere.nameOfSetFile);
        EXPECT_TRUE(testfiles::Read(JoinPath(out.Dir(), givenName)) == source);
    }
}

// The two paths differ in folder and name and still reach one file, so comparing paths as text
// would not find it.
TEST_F(Verdict, ARestoredNameThatLeadsToAFileOfTheSetIsRefused)
{
    // The output folder's "fotos.zip" is a hard link to the set's first
    // slice: restoring there would replace its own input.
    const testfiles::TempDir pieces, out;
    CopySet(PeerSets("split"), pieces.Dir(), {"source.bin"});
    std::error_code linked;
    // The overload with an error code does not throw, so a file system without hard links leads to
    // a skip and not to a failure.
    fs::create_hard_link(testfiles::FsPath(JoinPath(pieces.Dir(), "peli.mkv.001")),
                         testfiles::FsPath(JoinPath(out.Dir(), "peli.mkv")), linked);
    if (linked)
        GTEST_SKIP() << "no hard links here: " << linked.message();
    const auto before = testfiles::FolderSnapshot(pieces.Dir());
    const std::string why = "\"" + JoinPath(out.Dir(), "peli.mkv") + "\" es \"" +
                            JoinPath(pieces.Dir(), "peli.mkv.001") +
                            "\", un archivo del propio juego: restaurar allí lo sustituiría.";
    RestoreFields fields;
    fields.StaticText6.caption = out.Dir();
    // The piece chosen is .003 while the link leads to .001: the output is checked against the
    // whole set, not just the chosen piece.
    SurveyPieces(JoinPath(pieces.Dir(), "peli.mkv.003"), fields);
    EXPECT_EQ(fields.StaticText10.caption, "No se puede restaurar: " + why);
    RecordingMonitor monitor;
    monitor.recordCalls = false;
    const Outcome result = Restore({JoinPath(pieces.Dir(), "peli.mkv.003"), out.Dir()}, monitor);
    EXPECT_TRUE(result.Failed());
    EXPECT_EQ(result.failure, Failure::OutputIsInput);
    EXPECT_EQ(OutcomeText(result), why);
    // The link shares its data with peli.mkv.001, so a write through the output name would show
    // here as a changed piece.
    EXPECT_TRUE(testfiles::FolderSnapshot(pieces.Dir()) == before);
}

// Waits until a file written now has a later change time than `path`, so
// that a change made from now on shows in the file's change time (the
// clock of a file system's times ticks in steps of some milliseconds).
bool WaitForTheFileClock(const std::string& path, const std::string& probe)
{
    // The limit counts tries, not time, and keeps a clock that stands still from hanging the test.
    for (int i = 0; i < 100000; ++i) {
        testfiles::Write(probe, "x");
        // Strictly later: with an equal time, a rewrite within the same tick could leave the
        // change time as it was and go unseen.
        if (fs::last_write_time(testfiles::FsPath(probe)) > fs::last_write_time(testfiles::FsPath(path)))
            return true;
    }
    return false;
}

// The set is rewritten from inside the restore, through the monitor's pump hook, so the change
// falls at a known point of the reading without a second thread.
TEST_F(Verdict, APieceRewrittenInPlaceWhileItIsReadIsRefused)
{
    // Nothing checks a set without its list, and the rewrite keeps each
    // piece's size: only the piece's change time shows it.
    struct Row {
        const char* what;
        const char* chosen;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {"an own set", "1video.avi.cut", {"1video.avi.cut", "2video.avi.cut", "3video.avi.cut"}},
        {"slices of split", "video.avi.001", {"video.avi.001", "video.avi.002", "video.avi.003"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const testfiles::TempDir pieces, out, scratch;
        // Equal sizes and a different pattern for each piece: the shape gives no ground for a
        // refusal, so the one reported must come from the rewrite.
        for (std::size_t i = 0; i < row.names.size(); ++i)
            testfiles::Write(JoinPath(pieces.Dir(), row.names[i]),
                             testfiles::Pattern(30000, static_cast<std::uint32_t>(1 + i)));
        const std::string rewritten = JoinPath(pieces.Dir(), row.names[1]);
        // The probe lies in a folder of its own, since the pieces' folder must hold just the set
        // and the output folder must end up empty.
        ASSERT_TRUE(WaitForTheFileClock(rewritten, JoinPath(scratch.Dir(), "probe")));
        RecordingMonitor monitor;
        monitor.recordCalls = false;
        // The hook runs many times and must rewrite once. Checked after the restore, it also
        // proves that the rewrite was reached.
        bool done = false;
        // After the first block of piece 2: its bytes rewritten in place.
        monitor.onPump = [&](int) {
            // Piece 1 ends at 30000, so a position beyond that means some of piece 2 has been read
            // and the rest is still to come: the mixture the refusal speaks of.
            if (!done && monitor.panels[0] == "Parte 2" && monitor.progress.Position() > 30000) {
                done = true;
                // Opening with `in` as well as `out` keeps the contents; `out` alone would cut the
                // file to nothing first. The stream closes at the end of this block, so the new
                // bytes are written out before the restore goes on.
                std::fstream file(testfiles::FsPath(rewritten), std::ios::in | std::ios::out | std::ios::binary);
                const std::string other = testfiles::Pattern(30000, 9);
                file.write(other.data(), static_cast<std::streamsize>(other.size()));
            }
        };
        const Outcome result = Restore({JoinPath(pieces.Dir(), row.chosen), out.Dir(), std::nullopt, 1000}, monitor);
        ASSERT_TRUE(done);
        EXPECT_TRUE(result.Failed());
        EXPECT_EQ(result.failure, Failure::IncompleteSet);
        EXPECT_EQ(OutcomeText(result),
                  "La parte \"" + rewritten + "\" ha cambiado mientras se leía: lo leído puede mezclar dos archivos.");
        EXPECT_EQ(monitor.panels[1], "Error en archivos");
        // Piece 1 had been read in full by then, yet neither the output nor a partial file may
        // remain.
        EXPECT_TRUE(testfiles::FolderSnapshot(out.Dir()).empty());
    }
}

}  // namespace
