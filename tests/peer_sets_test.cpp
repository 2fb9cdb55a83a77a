// Restoring the numbered sets that other tools write (".001", ".002", ...):
// slices by split -d with the ".crc" file that Total Commander writes, the
// slices that split -d numbers from 0 with two, three and four digits, and
// the volumes of 7-Zip archives, one of them past ".999". Any piece leads to
// the set; a gap, a shape no writer gives a set, or a file unlike its
// ".crc", restores nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "outcome_words.h"
#include "naming/naming.h"
#include "sets/piece_set_scan.h"
#include "platform/platform.h"
#include "recording_monitor.h"
#include "set_words.h"
#include "operations/restore.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using testfiles::TempDir;

// A folder of the sets made by make_peer_sets.sh before this test runs.
std::string SetsIn(const std::string& folder)
{
    // PEER_SETS_DIR is a string literal that the build has to define. The folder may hold slashes
    // of its own, as "split-d/2" and "hoz/pieces" do, so the whole path is put together with "/"
    // before HostPath gets it.
    return testfiles::HostPath(std::string(PEER_SETS_DIR) + "/" + folder);
}

const std::string kSep(1, platform::kDirSeparator);

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    // u8string gives the names in UTF-8 on every platform, so that one such as "Vacaciones ñ.zip"
    // can be compared with the literals of this file.
    for (const auto& entry : fs::directory_iterator(testfiles::FsPath(folder)))
        names.push_back(entry.path().filename().u8string());
    // A directory iterator gives its entries in no set order; without the sort a comparison with a
    // whole list of names could fail by chance.
    std::sort(names.begin(), names.end());
    return names;
}

// A copy of a folder's files whose names begin with `prefix`, to change.
void CopyFiles(const std::string& from, const std::string& prefix, const std::string& to)
{
    // The search from position 0 makes this a "begins with" test, and an empty prefix takes the
    // whole folder. The prefix decides whether a .crc file comes along: "fotos." copies fotos.crc,
    // while "fotos.0" copies the numbered pieces alone. copy_file throws when the target exists,
    // so the folder copied to must not hold the names yet.
    for (const auto& entry : fs::directory_iterator(fs::path(from)))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            fs::copy_file(entry.path(), fs::path(to) / entry.path().filename());
}

// Runs a restore as a user would ask for it, from one chosen piece into a folder, and keeps what
// it showed in the monitor. The framework makes a new fixture for each test, but the rows within a
// test share one monitor, so what a row reads from it has to be read before the next restore.
class PeerSets : public testing::Test {
protected:
    // StopRequested is no member of the fixture: a value left by an earlier test in the same
    // process would last into this one, so it is put back to false first.
    void SetUp() override { StopRequested = false; }
    Outcome RestoreInto(const std::string& chosen, const std::string& outDir)
    {
        // Turns off the monitor's list of calls before the restore starts. The panels are still
        // kept, and the tests that look for "Restaurado con éxito" read them.
        monitor.recordCalls = false;
        return Restore({chosen, outDir}, monitor);
    }
    RecordingMonitor monitor;
};

TEST_F(PeerSets, SplitSlicesFromAnyPieceWithTheirCrcFile)
{
    const std::string split = SetsIn("split");
    const std::string source = testfiles::Read(JoinPath(split, "source.bin"));
    // Fixes the size of the input, which the next test relies on too: its .crc files state
    // size=1000000 for the right size and 999999 for a wrong one.
    ASSERT_EQ(source.size(), 1000000u);
    for (const char* chosen : {"peli.mkv.001", "peli.mkv.003", "peli.mkv.004"}) {
        SCOPED_TRACE(chosen);
        const TempDir out;
        ASSERT_TRUE(RestoreInto(JoinPath(split, chosen), out.Dir()).Done());
        // Compared inside EXPECT_TRUE and not with EXPECT_EQ, which would print both files, a
        // million bytes each, when they differ.
        EXPECT_TRUE(testfiles::Read(out / "peli.mkv") == source);
        EXPECT_EQ(monitor.panels[1], "Restaurado con éxito");
        EXPECT_EQ(monitor.Count("SetStepText(Parte"), 0);  // the calls are not recorded
    }
}

// One change to a copy of the set and the answer expected of the restore. The .crc text and the
// damage are independent: a row may set both, as the unchecked one does to show that a changed
// byte goes through when the file's sum is all zeros.
struct CrcRow {
    const char* what;
    std::string crcFile;    // in place of Total Commander's, when not empty
    std::int64_t damageAt;  // a byte of peli.mkv.002 changed, or -1
    const char* failure;    // the start of the failure's message, or nullptr
};

TEST_F(PeerSets, TheCrcFileIsCheckedAtTheEnd)
{
    const std::string split = SetsIn("split");
    // A crc32 of 00000000 turns off the check of the sum but not that of the size: the row with
    // size=999999 has the same zeros and still fails, since 1000000 bytes were restored. In the
    // last row the file is present, but "oops" is no size, and it is refused as a whole.
    const CrcRow rows[] = {
        {"whole", "", -1, nullptr},
        {"a byte changed in a middle piece", "", 7, "La suma CRC-32 del archivo restaurado es "},
        {"a size that is not the file's", "filename=peli.mkv\r\nsize=999999\r\ncrc32=00000000\r\n", -1,
         "El archivo restaurado tiene 1000000 bytes, pero "},
        {"unchecked: crc32=00000000", "filename=peli.mkv\r\nsize=1000000\r\ncrc32=00000000\r\n", 7, nullptr},
        {"a name that is not followed", "filename=..\\..\\otro.bin\r\nsize=1000000\r\ncrc32=00000000\r\n", -1, nullptr},
        {"no .crc file", "filename=peli.mkv\r\nsize=oops\r\ncrc32=00000000\r\n", -1, "no es un archivo .crc válido"},
    };
    for (const CrcRow& row : rows) {
        SCOPED_TRACE(row.what);
        const TempDir set, out;
        CopyFiles(split, "peli.mkv.", set.Dir());
        if (!row.crcFile.empty())
            testfiles::Write(set / "peli.mkv.crc", row.crcFile);
        if (row.damageAt >= 0) {
            std::string piece = testfiles::Read(set / "peli.mkv.002");
            // XOR with a value other than zero is sure to change the byte, and the piece keeps its
            // length, so the sizes still agree and the sum alone can tell.
            piece[static_cast<std::size_t>(row.damageAt)] ^= 0x5A;
            testfiles::Write(set / "peli.mkv.002", piece);
        }
        // Stands under the very name to be restored, so that a failed restore can be seen to leave
        // the earlier file as it was.
        testfiles::Write(out / "peli.mkv", "an earlier peli.mkv");
        const Outcome outcome = RestoreInto(set / "peli.mkv.001", out.Dir());
        if (!row.failure) {
            EXPECT_TRUE(outcome.Done()) << outcome.message;
            continue;
        }
        EXPECT_TRUE(outcome.Failed());
        EXPECT_NE(OutcomeText(outcome).find(row.failure), std::string::npos) << OutcomeText(outcome);
        // The failure names the .crc file even when a piece was changed: the sum is of the whole
        // file and cannot tell which piece is wrong.
        EXPECT_EQ(outcome.file, set / "peli.mkv.crc");
        EXPECT_EQ(testfiles::Read(out / "peli.mkv"), "an earlier peli.mkv");
        // One entry means that the earlier file is alone in the folder: the failed restore left no
        // partial or temporary file beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(out.Dir())), {}), 1);
    }
}

TEST_F(PeerSets, ACrcNameOfTheProgramsTemporaryFilesIsNotTaken)
{
    // The next cut or restore in the folder would remove a file of that
    // name as a temporary file the program left: the file is restored under
    // the pieces' name.
    const std::string tc = SetsIn("tc");
    const std::string crc = testfiles::Read(JoinPath(tc, "fotos.crc"));
    for (const char* name : {"talvador-4711-1.tmp", "talvador-1-22.tmp"}) {
        SCOPED_TRACE(name);
        const TempDir set, out;
        CopyFiles(tc, "fotos.0", set.Dir());
        // Replaces the lines before "size=" and keeps the real size and sum, so the restored bytes
        // are still checked against them. Without a "size=" in the text, find would give npos and
        // substr would throw.
        testfiles::Write(set / "fotos.crc", std::string("filename=") + name + "\r\n" + crc.substr(crc.find("size=")));
        // The scan alone is enough for the name and its note; the restore further down then has to
        // use the same name.
        const PieceSetScan scan = ScanPieceSet(set / "fotos.002");
        EXPECT_EQ(scan.restoredName, "fotos");
        EXPECT_EQ(CrcNameNote(scan), std::string("\"fotos.crc\" da el nombre \"") + name +
                                         "\", que es el de un archivo temporal del programa: se restaura como "
                                         "\"fotos\"");
        const Outcome outcome = RestoreInto(set / "fotos.002", out.Dir());
        ASSERT_TRUE(outcome.Done()) << outcome.message;
        EXPECT_EQ(NamesIn(out.Dir()), std::vector<std::string>{"fotos"});
        EXPECT_TRUE(testfiles::Read(out / "fotos") == testfiles::Read(JoinPath(tc, "source.bin")));
    }
}

TEST_F(PeerSets, AGapIsRefusedAndAFile000IsNoPiece)
{
    const std::string split = SetsIn("split");
    const TempDir set, out;
    // The prefix leaves peli.mkv.crc out, so whether .000 belongs to the set has to be settled
    // without the size a .crc file would state.
    CopyFiles(split, "peli.mkv.00", set.Dir());
    // Some tools write an information file under the number 000.
    testfiles::Write(set / "peli.mkv.000", "information");
    ASSERT_TRUE(RestoreInto(set / "peli.mkv.002", out.Dir()).Done());
    EXPECT_TRUE(testfiles::Read(out / "peli.mkv") == testfiles::Read(JoinPath(split, "source.bin")));

    fs::remove(fs::path(set / "peli.mkv.002"));
    // The chosen piece lies behind the gap. The message still has to name the missing .002 and the
    // first piece after it, .003, and not the chosen .004.
    const Outcome gap = RestoreInto(set / "peli.mkv.004", out.Dir());
    EXPECT_TRUE(gap.Failed());
    EXPECT_EQ(gap.failure, Failure::IncompleteSet);
    EXPECT_EQ(OutcomeText(gap), "Falta la parte \"" + (set / "peli.mkv.002") + "\", pero existe la parte posterior \"" +
                                    (set / "peli.mkv.003") + "\": el archivo no se puede restaurar completo.");
}

TEST_F(PeerSets, SplitFromZeroWithTwoThreeAndFourDigits)
{
    // The digits are also the name of the folder under "split-d". Each row starts from the slice
    // numbered zero and, among others, from number 10, where the count carries into the next
    // digit: .10, .010 and .0010.
    const struct {
        const char* digits;
        std::vector<const char*> chosen;
    } rows[] = {
        {"2", {"f.iso.00", "f.iso.01", "f.iso.05", "f.iso.10"}},
        {"3", {"f.iso.000", "f.iso.001", "f.iso.010"}},
        {"4", {"f.iso.0000", "f.iso.0001", "f.iso.0007", "f.iso.0010"}},
    };
    for (const auto& row : rows) {
        const std::string folder = SetsIn(std::string("split-d/") + row.digits);
        const std::string source = testfiles::Read(JoinPath(folder, "source.bin"));
        // 1000003 is a prime number, so the slices cannot all have the same length, and the
        // restore has to accept a last one that differs.
        ASSERT_EQ(source.size(), 1000003u);
        for (const char* chosen : row.chosen) {
            SCOPED_TRACE(chosen);
            const TempDir out;
            const Outcome outcome = RestoreInto(JoinPath(folder, chosen), out.Dir());
            ASSERT_TRUE(outcome.Done()) << outcome.message;
            // Under the name without the number and its dot, every slice joined.
            EXPECT_EQ(NamesIn(out.Dir()), std::vector<std::string>{"f.iso"});
            EXPECT_TRUE(testfiles::Read(out / "f.iso") == source);
        }
    }
}

TEST_F(PeerSets, SetsOfAShapeNoWriterGivesAreRefused)
{
    const TempDir empty;
    CopyFiles(SetsIn("split-d/3"), "f.iso.", empty.Dir());
    // Empties slice .010 in a temporary copy, since the folder it came from is shared with the
    // other tests.
    testfiles::Write(empty / "f.iso.010", "");
    const struct {
        const char* what;
        std::string chosen;
        std::string breaking;
        const char* why;
    } rows[] = {
        // Split twice, in 20,000-byte slices and then in 40,000.
        {"split twice", SetsIn("resplit") + kSep + "f.bin.002", "f.bin.003", "\" es más corta que \"f.bin.001\""},
        {"an empty last slice", empty / "f.iso.004", "f.iso.010", "\" está vacía"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const TempDir out;
        testfiles::Write(out / "f.bin", "an earlier f.bin");
        const Outcome outcome = RestoreInto(row.chosen, out.Dir());
        EXPECT_EQ(outcome.failure, Failure::IncompleteSet);
        // The file named is the slice whose size breaks the set, in the chosen piece's folder, and
        // not the piece that was chosen.
        EXPECT_EQ(outcome.file, JoinPath(ExtractFileDir(row.chosen), row.breaking));
        // The text in `why` begins with the quote that closes the name: a quote, f.bin.003 and
        // `why` give "f.bin.003" es más corta que "f.bin.001", and the common ending follows.
        EXPECT_EQ(OutcomeText(outcome),
                  "\"" + row.breaking + row.why + ": el juego está incompleto o mezcla dos cortes");
        // The earlier f.bin must be the one file there in both rows. In the second row the set
        // would restore f.iso, so this also shows that no f.iso was begun.
        EXPECT_EQ(NamesIn(out.Dir()), std::vector<std::string>{"f.bin"});
        EXPECT_EQ(testfiles::Read(out / "f.bin"), "an earlier f.bin");
    }
}

TEST_F(PeerSets, AFile000IsASliceOnlyWhereTheSizesOrTheCrcFileSaySo)
{
    // The lengths are chosen to be ambiguous: 300 bytes after 500 can be a shorter last slice, or
    // .001 can be the whole set beside a foreign .000. A stated size settles it, as 500 + 300 =
    // 800 means both and 300 means .001 alone.
    const std::string a = testfiles::Pattern(500, 1), b = testfiles::Pattern(300, 2);
    const struct {
        const char* what;
        std::string crcFile;   // none when empty
        const char* restored;  // nullptr: refused, naming x.000
    } rows[] = {
        {"sizes that fit either way", "", nullptr},
        {"a .crc file of both", "size=800\r\ncrc32=00000000\r\n", "both"},
        {"a .crc file of .001 alone", "size=300\r\ncrc32=00000000\r\n", "one"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const TempDir set, out;
        testfiles::Write(set / "x.000", a);
        testfiles::Write(set / "x.001", b);
        if (!row.crcFile.empty())
            testfiles::Write(set / "x.crc", row.crcFile);
        const Outcome outcome = RestoreInto(set / "x.001", out.Dir());
        // With nothing to settle the question, the restore must refuse and name x.000 instead of
        // choosing one of the two readings.
        if (!row.restored) {
            EXPECT_EQ(outcome.failure, Failure::IncompleteSet);
            EXPECT_EQ(outcome.file, set / "x.000");
            EXPECT_NE(OutcomeText(outcome).find("\"" + (set / "x.000") + "\""), std::string::npos)
                << OutcomeText(outcome);
            EXPECT_TRUE(NamesIn(out.Dir()).empty());
            continue;
        }
        ASSERT_TRUE(outcome.Done()) << outcome.message;
        EXPECT_EQ(testfiles::Read(out / "x"), std::string(row.restored) == "both" ? a + b : b);
    }
}

TEST_F(PeerSets, TheNameThatTheCrcFileGives)
{
    const std::string tc = SetsIn("tc");
    const std::string source = testfiles::Read(JoinPath(tc, "source.bin"));
    // The name in the .crc file is taken when it is a plain file name; otherwise the restore goes
    // on under the pieces' own name, "fotos". When both lines are present filenameutf8 wins,
    // although it comes second here. In the last row the byte F3 opens a four-byte sequence in
    // UTF-8 and "t" cannot continue it.
    const struct {
        const char* what;
        std::string crcNames;  // the name lines in place of Total Commander's, when not empty
        const char* restored;
    } rows[] = {
        {"Total Commander's, CRLF", "", "fotos.zip"},
        {"filenameutf8= before filename=", "filename=fotos.zip\r\nfilenameutf8=Vacaciones ñ.zip\r\n",
         "Vacaciones ñ.zip"},
        {"a folder", "filename=..\\..\\fotos.zip\r\n", "fotos"},
        {"up a folder", "filename=../fotos.zip\r\n", "fotos"},
        {"a device name", "filename=CON.zip\r\n", "fotos"},
        {"a final dot", "filename=fotos.\r\n", "fotos"},
        {"a character Windows forbids", "filename=fo:tos.zip\r\n", "fotos"},
        {"not UTF-8", "filename=f\xF3tos.zip\r\n", "fotos"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const TempDir set, out;
        CopyFiles(tc, "fotos.", set.Dir());
        if (!row.crcNames.empty()) {
            const std::string crc = testfiles::Read(set / "fotos.crc");
            testfiles::Write(set / "fotos.crc", row.crcNames + crc.substr(crc.find("size=")));
        }
        const Outcome outcome = RestoreInto(set / "fotos.002", out.Dir());
        // A name that is not taken is no failure: every row must restore the whole file, under one
        // name or the other.
        ASSERT_TRUE(outcome.Done()) << outcome.message;
        EXPECT_EQ(NamesIn(out.Dir()), std::vector<std::string>{row.restored});
        EXPECT_TRUE(testfiles::Read(out / row.restored) == source);
    }
}

TEST_F(PeerSets, TheConsoleSaysWhyTheCrcFilesNameIsNotTaken)
{
    const std::string tc = SetsIn("tc");
    // The note is empty when the name is taken. It quotes a refused name that can be shown as
    // text, such as CON.zip, but leaves out one that is not UTF-8 and says just that.
    const struct {
        const char* what;
        std::string crcNames;  // the name lines in place of Total Commander's
        CrcNameRefusal refusal;
        std::string note;
    } rows[] = {
        {"a plain name", "filename=fotos.zip\r\n", CrcNameRefusal::None, ""},
        {"not UTF-8", "filename=f\xF3tos.zip\r\n", CrcNameRefusal::NotUtf8,
         "\"fotos.crc\" da un nombre que no est\xC3\xA1 en UTF-8: se restaura como \"fotos\""},
        {"a device name", "filename=CON.zip\r\n", CrcNameRefusal::NotAFileName,
         "\"fotos.crc\" da el nombre \"CON.zip\", que no es un nombre de archivo v\xC3\xA1lido: se restaura como "
         "\"fotos\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const TempDir set;
        CopyFiles(tc, "fotos.", set.Dir());
        const std::string crc = testfiles::Read(set / "fotos.crc");
        testfiles::Write(set / "fotos.crc", row.crcNames + crc.substr(crc.find("size=")));
        const PieceSetScan scan = ScanPieceSet(set / "fotos.002");
        EXPECT_EQ(scan.crcNameRefusal, row.refusal);
        EXPECT_EQ(CrcNameNote(scan), row.note);
    }
}

TEST_F(PeerSets, AHozSetWhoseLaterPieceBeginsWithFiveQuestionMarks)
{
    const std::string folder = SetsIn("hoz-marks");
    const std::string source = testfiles::Read(JoinPath(folder, "source.bin"));
    // Holds the input to its case: if the piece did not begin with these marks, the test would
    // pass without trying it. They are data here, and taking them off would leave the restored
    // file short of its source.
    ASSERT_EQ(testfiles::Read(JoinPath(JoinPath(folder, "pieces"), "source.bin.3")).substr(0, 5), "?????");
    const TempDir out;
    const Outcome outcome = RestoreInto(JoinPath(JoinPath(folder, "pieces"), "source.bin.0"), out.Dir());
    ASSERT_TRUE(outcome.Done()) << outcome.message;
    EXPECT_TRUE(testfiles::Read(out / "source.bin") == source);
}

TEST_F(PeerSets, SevenZipVolumesGiveBackTheArchive)
{
    const std::string sevenZip = SetsIn("7z");
    // a.7z is the archive in one piece and "vol" holds the same archive in volumes, so joining
    // them has to give equal bytes; nothing is unpacked.
    const std::string archive = testfiles::Read(JoinPath(sevenZip, "a.7z"));
    const TempDir out;
    ASSERT_TRUE(RestoreInto(JoinPath(JoinPath(sevenZip, "vol"), "a.7z.003"), out.Dir()).Done());
    EXPECT_TRUE(testfiles::Read(out / "a.7z") == archive);
}

TEST_F(PeerSets, Volume999IsFollowedBy1000)
{
    const std::string many = SetsIn("7z-many");
    const std::string archive = testfiles::Read(JoinPath(many, "big.7z"));
    const std::string volumes = JoinPath(many, "vol");
    // Makes sure that the set really runs past .999; a smaller one would not try the change from
    // three digits to four.
    ASSERT_TRUE(platform::IsPresentFile(JoinPath(volumes, "big.7z.1003")));
    const TempDir out;
    // Starts from the first name with four digits, from which the restore has to find its way back
    // to the volumes with three.
    ASSERT_TRUE(RestoreInto(JoinPath(volumes, "big.7z.1000"), out.Dir()).Done());
    EXPECT_TRUE(testfiles::Read(out / "big.7z") == archive);

    // Without .1000 the set ends at .999 with later volumes behind the gap.
    const TempDir set;
    CopyFiles(volumes, "big.7z.", set.Dir());
    fs::remove(fs::path(set / "big.7z.1000"));
    // Started before the gap this time: the set must not be taken as complete at .999. The
    // failure's file is the missing .1000, and its message also names .1001, the first volume
    // behind it.
    const Outcome gap = RestoreInto(set / "big.7z.001", out.Dir());
    EXPECT_EQ(gap.failure, Failure::IncompleteSet);
    EXPECT_EQ(gap.file, set / "big.7z.1000");
    EXPECT_NE(OutcomeText(gap).find("\"" + (set / "big.7z.1001") + "\""), std::string::npos) << OutcomeText(gap);
}

TEST_F(PeerSets, SplitChunksGiveTheLastSliceTheRemainder)
{
    const std::string folder = SetsIn("split-n");
    const std::string source = testfiles::Read(JoinPath(folder, "source.bin"));
    // split -n 3 and -n 7 of 100,000 bytes: the last larger by 1 and by 5.
    ASSERT_EQ(fs::file_size(fs::path(JoinPath(folder, "f.bin.003"))), 33334u);
    // 100,000 / 7 is 14,285 with 5 over, and the last slice takes the remainder: 14,290. In thirds
    // it is 33,333 with 1 over, which gives the 33,334 above.
    ASSERT_EQ(fs::file_size(fs::path(JoinPath(folder, "f.iso.ag"))), 14290u);
    for (const char* chosen : {"f.bin.001", "f.bin.003", "f.iso.aa", "f.iso.ad", "f.iso.ag"}) {
        SCOPED_TRACE(chosen);
        const TempDir out;
        const Outcome outcome = RestoreInto(JoinPath(folder, chosen), out.Dir());
        ASSERT_TRUE(outcome.Done()) << outcome.message;
        // Both sets of this folder, f.bin by numbers and f.iso by letters, have a name of five
        // characters before the suffix, and both come from the same source.
        const std::string restored = std::string(chosen).substr(0, 5);
        EXPECT_EQ(NamesIn(out.Dir()), std::vector<std::string>{restored});
        EXPECT_TRUE(testfiles::Read(out / restored) == source);
    }
    // Cut by split -n 4 and then by -n 3: the earlier .004 is left, and the
    // third slice, one byte larger, is no last slice.
    const std::string leftover = JoinPath(folder, "n-leftover");
    const TempDir out;
    const Outcome outcome = RestoreInto(JoinPath(leftover, "f.bin.001"), out.Dir());
    EXPECT_EQ(outcome.failure, Failure::IncompleteSet);
    // A .003 longer than .001 was accepted above because it was the last slice. With .004 behind
    // it, it is a middle one, so the failure names .003 and not the leftover.
    EXPECT_EQ(outcome.file, JoinPath(leftover, "f.bin.003"));
    EXPECT_EQ(OutcomeText(outcome),
              "\"f.bin.003\" es más larga que \"f.bin.001\": el juego está incompleto o mezcla dos cortes");
    EXPECT_TRUE(NamesIn(out.Dir()).empty());
}

// A row is used twice: first the whole set is restored from each chosen piece, then `lost` is
// removed from a copy and the restore has to name it together with `later`, the next name of the
// run.
struct RunRow {
    const char* folder;
    const char* restored;
    std::vector<const char*> chosen;  // each restores the whole source
    const char* lost;                 // a piece taken away: the restore names it
    const char* later;                // and the first piece behind it
};

TEST_F(PeerSets, SplitRunsRestoredWholeFromAnyPiece)
{
    // The lost pieces include the points where the names change form. Without f.9000 the set must
    // not pass for one that ends at f.89, nor without f.iso.zaaa for one that ends at .yz.
    const RunRow rows[] = {
        // split -d widens past f.89: f.9000, f.9001, ...
        {"split-wide", "f", {"f.00", "f.45", "f.89", "f.9000", "f.9010"}, "f.9000", "f.9001"},
        {"split-wide", "f", {"f.9010"}, "f.9003", "f.9004"},
        // Letters: f.iso.aa .. .yz, then .zaaa.
        {"split-letters",
         "f.iso",
         {"f.iso.aa", "f.iso.mn", "f.iso.yz", "f.iso.zaaa", "f.iso.zaab"},
         "f.iso.zaaa",
         "f.iso.zaab"},
        {"split-letters", "f.iso", {"f.iso.zaab"}, "f.iso.ab", "f.iso.ac"},
        // split -a 4 --numeric-suffixes=1: .0010 follows .0009.
        {"split-a4", "f.bin", {"f.bin.0001", "f.bin.0009", "f.bin.0010", "f.bin.0012"}, "f.bin.0010", "f.bin.0011"},
        {"split-a4", "f.bin", {"f.bin.0001"}, "f.bin.0010", "f.bin.0011"},
        // hoz's pieces 10 and on lead to its piece 0.
        {"hoz/pieces", "source.bin", {"source.bin.10", "source.bin.12"}, "source.bin.3", "source.bin.4"},
    };
    for (const RunRow& row : rows) {
        const std::string folder = SetsIn(row.folder);
        const std::string parent = ExtractFileDir(JoinPath(folder, "x"));
        // hoz's source lies beside its "pieces" folder; the other sets keep theirs among the
        // pieces.
        const std::string source =
            testfiles::Read(JoinPath(std::string(row.folder) == "hoz/pieces" ? SetsIn("hoz") : folder, "source.bin"));
        for (const char* chosen : row.chosen) {
            SCOPED_TRACE(chosen);
            const TempDir out;
            const Outcome outcome = RestoreInto(JoinPath(parent, chosen), out.Dir());
            EXPECT_TRUE(outcome.Done()) << outcome.message;
            EXPECT_EQ(NamesIn(out.Dir()), std::vector<std::string>{row.restored});
            // The file is read only after a restore that succeeded. With EXPECT in place of
            // ASSERT, a failure in one piece still lets the other pieces and rows run.
            EXPECT_TRUE(outcome.Done() && testfiles::Read(out / row.restored) == source);
        }
        SCOPED_TRACE(std::string("without ") + row.lost);
        const TempDir set, out;
        CopyFiles(folder, row.restored, set.Dir());
        fs::remove(fs::path(set / row.lost));
        // The last chosen piece starts this restore, so a row must not end its list with the piece
        // it loses: that file is gone by now.
        const Outcome gap = RestoreInto(set / row.chosen.back(), out.Dir());
        EXPECT_EQ(gap.failure, Failure::IncompleteSet);
        EXPECT_EQ(OutcomeText(gap), "Falta la parte \"" + (set / row.lost) + "\", pero existe la parte posterior \"" +
                                        (set / row.later) + "\": el archivo no se puede restaurar completo.");
        EXPECT_TRUE(NamesIn(out.Dir()).empty());
    }
}

// Two letters after a dot are what split writes, but also an ordinary extension such as .gz.
// Without the run's first name, .aa, the restore has to answer that the file is no piece, and not
// that a set is incomplete, even for f.iso.ab, which was one.
TEST_F(PeerSets, ALetterPieceIsOneOnlyBesideItsRunsFirstName)
{
    const TempDir set, out;
    CopyFiles(SetsIn("split-n"), "f.iso.", set.Dir());
    fs::remove(fs::path(set / "f.iso.aa"));
    testfiles::Write(set / "notes.gz", "a file of another kind");
    testfiles::Write(set / "backup.ab", "an Android backup");
    for (const char* chosen : {"notes.gz", "backup.ab", "f.iso.ab"}) {
        SCOPED_TRACE(chosen);
        const Outcome outcome = RestoreInto(set / chosen, out.Dir());
        EXPECT_EQ(outcome.failure, Failure::NotAPiece);
        EXPECT_EQ(outcome.file, set / chosen);
        // Compares the start of the message alone: the search from position 0 gives 0 when the
        // text begins with these words.
        EXPECT_EQ(OutcomeText(outcome).rfind("\"" + (set / chosen) + "\" no es una parte de ningún juego", 0), 0u)
            << OutcomeText(outcome);
        EXPECT_TRUE(NamesIn(out.Dir()).empty());
    }
}

TEST_F(PeerSets, ARawSetWhosePiecesBeginWithFiveQuestionMarksLosesNoByte)
{
    // split -d -a 1: a ".0" set without headers, whose pieces f.bin.0 and
    // f.bin.3 begin with "?????".
    const std::string folder = SetsIn("raw-d1");
    const std::string source = testfiles::Read(JoinPath(folder, "source.bin"));
    ASSERT_EQ(testfiles::Read(JoinPath(folder, "f.bin.0")).substr(0, 5), "?????");
    ASSERT_EQ(testfiles::Read(JoinPath(folder, "f.bin.3")).substr(0, 5), "?????");
    for (const char* chosen : {"f.bin.0", "f.bin.4"}) {
        SCOPED_TRACE(chosen);
        const TempDir out;
        const Outcome outcome = RestoreInto(JoinPath(folder, chosen), out.Dir());
        ASSERT_TRUE(outcome.Done()) << outcome.message;
        // The size is checked apart from the bytes because it prints a number on failure: marks
        // taken off as if they were a header would show here as a file that is too short.
        EXPECT_EQ(fs::file_size(fs::path(out / "f.bin")), 450000u);
        EXPECT_TRUE(testfiles::Read(out / "f.bin") == source);
    }
}

TEST_F(PeerSets, ARawSetOfAFileThatIsHozsFirstPieceIsNotProvenByItsHeader)
{
    // The file split -d -a 1 cut is itself hoz's one piece of a 30,000-byte
    // file: the first slice begins with a whole header stating 30,000 bytes,
    // which the slices behind it make. Its piece size (100K) is not what the
    // first slice holds, so the header is none of this set: no restore says
    // "con éxito" for the 30,000 bytes without the header.
    const std::string folder = SetsIn("raw-hoz");
    // 30,045 bytes are a header of 45 and the 30,000 of data it states. The first slice has 9,955
    // bytes after the header, 10,000 in all, while the header speaks of pieces of 100 × 1024 =
    // 102,400: this is the contradiction that the message reports.
    ASSERT_EQ(fs::file_size(fs::path(JoinPath(folder, "source.bin"))), 30045u);
    for (const char* chosen : {"f.bin.0", "f.bin.1", "f.bin.3"}) {
        SCOPED_TRACE(chosen);
        const TempDir out;
        const Outcome outcome = RestoreInto(JoinPath(folder, chosen), out.Dir());
        EXPECT_EQ(outcome.failure, Failure::IncompleteSet) << outcome.message;
        EXPECT_EQ(outcome.file, JoinPath(folder, "f.bin.0"));
        EXPECT_EQ(OutcomeText(outcome), "La cabecera de \"" + JoinPath(folder, "f.bin.0") +
                                            "\" indica partes de 102400 bytes de datos, pero la parte contiene 9955.");
        // The rows share the monitor, so this has to hold after each restore: the panel must not
        // claim success for a set that was refused.
        EXPECT_NE(monitor.panels[1], "Restaurado con éxito");
        EXPECT_TRUE(NamesIn(out.Dir()).empty());
    }
}

// Each folder holds the same kind of set with its checksum list in another form. A good restore
// alone would not show that the list was understood, so each form is also tried with a damaged
// piece.
TEST_F(PeerSets, ChecksumListsInTheFormsSha256sumWritesAndReads)
{
    for (const char* form : {"text", "binary", "tag", "dot-slash", "one-blank", "tab", "comments"}) {
        SCOPED_TRACE(form);
        const std::string folder = SetsIn(std::string("lists/") + form);
        const std::string source = testfiles::Read(JoinPath(folder, "source.bin"));
        const TempDir out;
        const Outcome outcome = RestoreInto(JoinPath(folder, "2v.bin.cut"), out.Dir());
        EXPECT_TRUE(outcome.Done()) << outcome.message;
        EXPECT_TRUE(outcome.Done() && testfiles::Read(out / "v.bin") == source);
        // The list is read: a changed byte of a piece is refused by it.
        const TempDir set, none;
        // An empty prefix copies the whole folder, so the checksum list comes along under whatever
        // name it has.
        CopyFiles(folder, "", set.Dir());
        std::string piece = testfiles::Read(set / "3v.bin.cut");
        // Changes one bit and keeps the piece's length, so the sizes cannot give the damage away
        // and the piece's digest in the list has to.
        piece[100] ^= 0x20;
        testfiles::Write(set / "3v.bin.cut", piece);
        const Outcome damaged = RestoreInto(set / "1v.bin.cut", none.Dir());
        EXPECT_EQ(damaged.failure, Failure::Damaged) << damaged.message;
        // The list has a digest for each piece, so the failure can name the damaged 3v.bin.cut
        // itself, although the restore was started from 1v.bin.cut.
        EXPECT_EQ(damaged.file, set / "3v.bin.cut");
        EXPECT_TRUE(NamesIn(none.Dir()).empty());
    }
}

}  // namespace
