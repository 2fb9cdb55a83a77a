// The restore engine: families, foreign headers, outcomes and progress,
// sets with gaps, the size a header states, and the output that takes its
// name only when it is whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <optional>
#include <vector>

#include "outcome_words.h"
#include "sets/checksum_list.h"
#include "operations/cut.h"
#include "naming/naming.h"
#include "platform/platform.h"
#include "recording_monitor.h"
#include "operations/restore.h"
#include "sets/set_verdict.h"
#include "test_files.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#endif

namespace {

using testfiles::TempDir;

// The block sizes the restore's loops and header scan are run with: the
// window's, and ones that cut every header and piece into many blocks.
constexpr std::int32_t kBlockSizes[] = {1, 2, 7, kRestoreBlockSize};

// The names in a folder, sorted: a temporary file left behind shows here.
std::vector<std::string> NamesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dir)))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives the entries in no fixed order, so they are sorted before a test
    // compares them with a literal list. Folders are listed as well as files.
    std::sort(names.begin(), names.end());
    return names;
}

// v.bin of `size` bytes, cut in `set` into `count` pieces of 100-byte
// blocks, with its checksum list when asked; returns its bytes.
std::string CutVBin(const TempDir& set, std::size_t size, std::int32_t count, bool list)
{
    // The cut lands in the same folder as v.bin itself. With 3000 bytes and 3 pieces, or 900 bytes
    // and 9 pieces, the size divides evenly, so the pieces come out equal and a test can add one
    // more of the same length.
    const std::string source = testfiles::Pattern(size, 9);
    testfiles::Write(set / "v.bin", source);
    CutRequest cut(set / "v.bin", set.Dir(), 100, count);
    // The list is written beside the pieces as v.bin.cut.sha256. The checksum tests read that file
    // back and rewrite it.
    cut.writeChecksumList = list;
    RecordingMonitor recorder;
    // This drops only the log of calls. The panels are still kept, which is why tests that turn
    // the log off can go on checking panels[1].
    recorder.recordCalls = false;
    // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, so it compiles only
    // in functions that return void.
    EXPECT_TRUE(::Cut(cut, recorder).Done());
    return source;
}

// gtest builds a new fixture object for each test, so both folders and the monitor start empty.
// Pieces and output live in separate folders, so NamesIn(out.Dir()) shows what the restore itself
// left behind. Tests that loop over unrelated sets make their own folders inside the loop, because
// a piece left by one row could be joined to, or reported against, the next.
class Restore : public testing::Test {
protected:
    // StopRequested is global and outlives a test: the cancel test ends with it still true. It is
    // cleared both before and after, so that a stop asked for in one test does not reach code run
    // later in the same program.
    void SetUp() override { StopRequested = false; }
    void TearDown() override { StopRequested = false; }

    void Piece(const std::string& name, const std::string& bytes) { testfiles::Write(pieces / name, bytes); }
    // Restores the set of the chosen piece into `out`.
    Outcome Run(const std::string& chosen, std::int32_t blockSize = kRestoreBlockSize)
    {
        // The leading :: is needed, because inside the tests a plain Restore names this fixture
        // class and not the function. The request is filled by position: chosen piece, output
        // folder, maximum of the progress bar, block size. With nullopt as the maximum the restore
        // works it out as the sum of the pieces' bytes.
        return ::Restore({pieces / chosen, out.Dir(), std::nullopt, blockSize}, monitor);
    }
    std::string Restored(const std::string& name) const { return testfiles::Read(out / name); }

    TempDir pieces, out;
    RecordingMonitor monitor;
};

TEST_F(Restore, OwnSetInOrderWithItsReports)
{
    // The three patterns use different seeds, so pieces joined in the wrong order would not equal
    // a + b + c. The last piece is 7 bytes longer than the others, a shape the restore accepts for
    // a set of this family.
    const std::string a = testfiles::Pattern(25000, 1), b = testfiles::Pattern(25000, 2),
                      c = testfiles::Pattern(25007, 3);
    Piece("1video.avi.cut", a);
    Piece("2video.avi.cut", b);
    Piece("3video.avi.cut", c);
    // The earlier file is 100000 bytes, longer than the 75007 to be restored. Were it overwritten
    // in place without being cut short, its tail would remain and the comparison of contents would
    // fail.
    testfiles::Write(out / "video.avi", std::string(100000, 'x'));  // replaced
    SetVerdict verdict;
    // Piece 2 is chosen, yet the output must begin with piece 1: any piece leads to the whole set.
    // The two fields left out take their defaults, so the bar's maximum is the computed one.
    const Outcome result = ::Restore({pieces / "2video.avi.cut", out.Dir()}, monitor, &verdict);
    ASSERT_TRUE(result.Done());
    // Without its list nothing shows whether a last piece is lost: the
    // engine leaves the words to the front end, never "con éxito".
    EXPECT_EQ(verdict.answer, VerdictAnswer::Unproven);
    EXPECT_EQ(verdict.proof, Proof::ChecksumList);
    // No such file exists in this test. The verdict names the list that would have proved the set,
    // so the front end can tell the user what was looked for.
    EXPECT_EQ(verdict.proofFile, pieces / "video.avi.cut.sha256");
    EXPECT_EQ(result.failure, Failure::None);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(Restored("video.avi"), a + b + c);
    EXPECT_EQ(NamesIn(out.Dir()), std::vector<std::string>{"video.avi"});
    EXPECT_EQ(monitor.panels[0], "");
    EXPECT_EQ(monitor.panels[1], "Restaurando video.avi");
    EXPECT_EQ(monitor.panels[2], "");
    EXPECT_EQ(monitor.progress.Max(), 75007);  // the pieces' bytes
    EXPECT_EQ(monitor.progress.Position(), 75007);
    EXPECT_EQ(monitor.Count("SetStepText(Parte "), 3);
    // Three pieces were found, and number 4 was tried and found absent, which ends the set: 3 + 1
    // = 4 samples.
    EXPECT_EQ(monitor.Count("SampleFreeMemory"), 4);  // once per number tried
    // 25000 bytes: 10000, 10000, 5000 and an empty read.
    EXPECT_EQ(monitor.calls[7], "SetProgressPosition(10000)");
    // Calls 0 to 6 are the bar's reset, the message, the maximum, the memory sample, its display,
    // a pump and the step text. From call 7 on, a position and a pump alternate, so the positions
    // of piece 1 fall on the odd indices. One more report before the first block would shift them
    // all.
    EXPECT_EQ(monitor.calls[9], "SetProgressPosition(20000)");
    EXPECT_EQ(monitor.calls[11], "SetProgressPosition(25000)");
    EXPECT_EQ(monitor.calls[13], "SetProgressPosition(25000)");
}

TEST_F(Restore, ExactReportsOfASetOfTwo)
{
    Piece("1a.cut", "abc");
    Piece("2a.cut", "defg");
    SetVerdict verdict;
    // 1024 is given as the bar's maximum and is passed on as it is, although the pieces hold only
    // 3 + 4 = 7 bytes. The bar therefore ends at 7 of 1024.
    ASSERT_TRUE(::Restore({pieces / "1a.cut", out.Dir(), 1024}, monitor, &verdict).Done());
    EXPECT_TRUE(verdict.IsUnproven());
    // Each piece gives one group: memory sample and display, a pump, its step text, then a
    // position and a pump for each read, and a last pump after the piece. The position is repeated
    // (3, 3 and 7, 7) because the empty read that ends a piece reports too. The third group
    // belongs to number 3, which has no file: it gets no step text, and the panels are cleared
    // after it.
    const std::vector<std::string> expected = {"SetProgressPosition(0)",
                                               "SetMessageText(Restaurando a)",
                                               "SetProgressMax(1024)",
                                               "SampleFreeMemory",
                                               "ShowFreeMemory(1048576)",
                                               "PumpEvents",
                                               "SetStepText(Parte 1)",
                                               "SetProgressPosition(3)",
                                               "PumpEvents",
                                               "SetProgressPosition(3)",
                                               "PumpEvents",
                                               "PumpEvents",
                                               "SampleFreeMemory",
                                               "ShowFreeMemory(1048576)",
                                               "PumpEvents",
                                               "SetStepText(Parte 2)",
                                               "SetProgressPosition(7)",
                                               "PumpEvents",
                                               "SetProgressPosition(7)",
                                               "PumpEvents",
                                               "PumpEvents",
                                               "SampleFreeMemory",
                                               "ShowFreeMemory(1048576)",
                                               "PumpEvents",
                                               "PumpEvents",
                                               "SetStepText()",
                                               "SetMemoryText()"};
    EXPECT_EQ(monitor.calls, expected);
    EXPECT_EQ(Restored("a"), "abcdefg");
}

TEST_F(Restore, SmallBlocksJoinTheSameBytes)
{
    const std::string a = testfiles::Pattern(1001, 1), b = testfiles::Pattern(1013, 2);
    Piece("1b.cut", a);
    Piece("2b.cut", b);
    for (const std::int32_t block : kBlockSizes) {
        SCOPED_TRACE(block);
        // The count below looks at the whole log, so the calls of the previous block size have to
        // go first.
        monitor.calls.clear();
        ASSERT_TRUE(Run("1b.cut", block).Done());
        EXPECT_EQ(Restored("b"), a + b);
        // One position per block and one for each piece's empty read.
        const int blocks = static_cast<int>((a.size() + block - 1) / block + (b.size() + block - 1) / block);
        // The leading 1 is the reset to 0 at the start, and the 2 are the empty reads of the two
        // pieces. With blocks of 7, 1001 bytes take 143 reads and 1013 take 145, so 1 + 288 + 2 =
        // 291 positions are expected.
        EXPECT_EQ(monitor.Count("SetProgressPosition("), 1 + blocks + 2);
    }
    // A block size below 1 is refused as a bad request before the output is touched, so the file
    // restored by the last good pass is still there to compare with.
    for (const std::int32_t block : {0, -1}) {
        SCOPED_TRACE(block);
        const Outcome result = Run("1b.cut", block);
        EXPECT_TRUE(result.Failed());
        EXPECT_EQ(result.failure, Failure::Request);
        EXPECT_EQ(Restored("b"), a + b);  // the earlier output stays
    }
}

// A header in the layout every header has: five "?", 4 bytes, five "?",
// and three fields, each followed by five "?".
std::string Header(const std::string& number = "hhhh", const std::string& field1 = "a")
{
    // With the default arguments this is 32 bytes: marks at 0 to 4, the number at 5 to 8, marks at
    // 9 to 13, "a" at 14, marks at 15 to 19, "b" at 20, marks at 21 to 25, "c" at 26 and marks at
    // 27 to 31. The rows that cut or replace bytes rely on these offsets. None of the three fields
    // is a decimal number, so the header states no size that the pieces would have to meet.
    const std::string marks(5, '?');
    return marks + number + marks + field1 + marks + "b" + marks + "c" + marks;
}

// `first` and `later` are the full contents of the two pieces, header included, and `restored` is
// what the joined file must hold. A header that is skipped is missing from `restored`; one that
// fails to parse appears there byte for byte.
struct HeaderRow {
    const char* what;
    std::string first, later;
    std::string restored;
};

TEST_F(Restore, ForeignHeadersAreSkippedOnlyWhenTheyParseWhole)
{
    const std::string data = "DATA", more = "more";
    // What the restore skipped before: "?", 13 bytes, and three fields
    // ending in one "?" with 4-byte values.
    const std::string loose = "?" + std::string(13, 'h') + "a?1234b?5678c?9012";
    // The broken headers each miss the layout by little: substr(0, 30) keeps three of the last
    // five marks, substr(0, 20) ends right after the first field's marks, and replace(18, 1, "x")
    // spoils the fourth of those marks. In each case the bytes already scanned must be given back
    // as data, not lost. The row with "h?hh" shows that the number is taken by its length of 4 and
    // not by looking for the next mark.
    const HeaderRow rows[] = {
        {"a 32-byte header", Header() + data, more, data + more},
        {"a ? in the number", Header("h?hh") + data, more, data + more},
        {"an empty first field", Header("hhhh", "") + data, more, data + more},
        {"no ? first", "x" + Header() + data, more, "x" + Header() + data + more},
        {"a later piece with one ?", data, "?" + more, data + "?" + more},
        {"a later piece with four ?", data, "????" + more, data + "????" + more},
        {"a later piece with a header", data, Header() + more, data + more},
        {"an empty first piece", "", more, more},
        {"a header and nothing else", Header(), more, more},
        // Whatever does not parse whole as a header is data.
        {"the loose layout", loose + data, more, loose + data + more},
        {"a last mark cut short", Header().substr(0, 30), more, Header().substr(0, 30) + more},
        {"a header cut short", Header().substr(0, 20), more, Header().substr(0, 20) + more},
        {"a ? and nothing after it", "?", more, "?" + more},
        {"five ? and data", "?????xyz?abc?def?ghi?jkl" + data, more, "?????xyz?abc?def?ghi?jkl" + data + more},
        {"four ? after a field", Header().replace(18, 1, "x"), more, Header().replace(18, 1, "x") + more},
        {"a later piece of five ? and data", data, "?????" + data + "?????", data + "?????" + data + "?????"},
    };
    // With blocks of 1 each header byte arrives in a read of its own, and with 2 or 7 the marks
    // are split between reads. The outcome must not depend on where a block ends, so the scan has
    // to carry its state from one read to the next.
    for (const std::int32_t block : kBlockSizes) {
        for (const HeaderRow& row : rows) {
            SCOPED_TRACE(std::string(row.what) + ", blocks of " + std::to_string(block));
            // New folders for each row and block size: the files have the same names each time,
            // and an f.bin left by the last pass could hide a restore that wrote nothing.
            TempDir set, into;
            testfiles::Write(set / "f.bin.0", row.first);
            testfiles::Write(set / "f.bin.1", row.later);
            const Outcome result = ::Restore({set / "f.bin.0", into.Dir(), 0, block}, monitor);
            EXPECT_TRUE(result.Done()) << result.message;
            EXPECT_EQ(testfiles::Read(into / "f.bin"), row.restored);
        }
    }
}

// The header that hoz writes on a set's first piece: five "?" before each
// field (a little-endian number, the header's length less 9; the original
// name; its size in decimal; the piece size in decimal) and five after.
std::string HozHeader(const std::string& name, const std::string& size, const std::string& pieceSize = "4096")
{
    const std::string marks(5, '?');
    const std::string tail = marks + name + marks + size + marks + pieceSize + marks;
    // `rest` counts everything after the number field, which is the header's length less the first
    // five marks and the four number bytes. For the name "f.bin", size "5005" and piece size
    // "3000" it is 5 + 5 + 5 + 4 + 5 + 4 + 5 = 33, in a header of 42 bytes.
    const std::size_t rest = tail.size();
    // Low byte first. Only two bytes are filled in, enough for a rest of up to 65535: the name of
    // 12000 letters gives 12028, stored as FC 2E 00 00. The braces build the string from four
    // characters, so the zero bytes are kept; a plain literal would end at the first of them.
    const std::string number = {static_cast<char>(rest & 0xFF), static_cast<char>(rest >> 8), '\0', '\0'};
    return marks + number + tail;
}

// `stated` chooses what a row expects: nullptr means the pieces are joined and replace the earlier
// file, and a text means the restore fails as an incomplete set and shows that number. `pieceSize`
// only picks between the two wordings of that failure.
struct StatedSizeRow {
    const char* what;
    std::string header;
    std::vector<std::string> data;  // of the pieces f.bin.0, f.bin.1, ...
    const char* stated;             // the size in the failure's text; nullptr: restored
    bool headerIsData = false;      // what looks like a header does not parse whole as one
    bool pieceSize = false;         // `stated` is the piece size, which the first piece does not hold
};

TEST_F(Restore, TheSizeAHeaderStatesMustBeMet)
{
    // The sizes are 3000, 2000 and 5, so the header's total is 5005 and its piece size is 3000.
    // The last piece is tiny so that losing it, or one byte of it, is a small difference that must
    // still be caught.
    const std::string a = testfiles::Pattern(3000, 1), b = testfiles::Pattern(2000, 2), c = testfiles::Pattern(5, 3);
    const std::string total = std::to_string(a.size() + b.size() + c.size());
    // The piece size hoz states is the first piece's data.
    const std::string first = std::to_string(a.size());
    // A number field of 63 is a "?" of its own among the fixed bytes.
    const std::string questionInNumber = HozHeader(std::string(35, 'n'), total, first);
    // A name of 35 letters makes the rest 5 + 35 + 5 + 4 + 5 + 4 + 5 = 63, which is the code of
    // "?". The header then starts with six of them in a row, and a scan that swallowed them all as
    // marks would lose its place. The check guards this sum: a change to the name or the sizes
    // would quietly turn the row into a plain one.
    ASSERT_EQ(questionInNumber[5], '?');
    // A stated size counts only when it can be read as one: "5O05" has a letter O in it, and a
    // number of 19 digits is passed over too, so both sets are joined without the check. The
    // 12000-letter names make the header longer than the largest block tried. They also show that
    // the output is named after the piece, f.bin, and not after the header's name field. In the
    // last row offset 19 is the first mark after "f.bin", so four are left and the header counts
    // as data.
    const StatedSizeRow rows[] = {
        {"whole", HozHeader("f.bin", total, first), {a, b, c}, nullptr},
        {"whole, a ? in the number", questionInNumber, {a, b, c}, nullptr},
        {"an empty file", HozHeader("f.bin", "0"), {""}, nullptr},
        {"a name longer than a block, whole", HozHeader(std::string(12000, 'n'), total, first), {a, b, c}, nullptr},
        {"a name longer than a block, one byte short",
         HozHeader(std::string(12000, 'n'), total, first),
         {a, b, c.substr(1)},
         "5005"},
        {"one byte short", HozHeader("f.bin", total, first), {a, b, c.substr(1)}, "5005"},
        {"one byte more", HozHeader("f.bin", total, first), {a, b, c + "x"}, "5005"},
        {"its last piece missing", HozHeader("f.bin", total, first), {a, b}, "5005"},
        {"its last two pieces missing", HozHeader("f.bin", total, first), {a}, "5005"},
        {"a size that is no decimal number", HozHeader("f.bin", "5O05"), {a, b}, nullptr},
        {"a size of 19 digits", HozHeader("f.bin", "1000000000000000000"), {a, b}, nullptr},
        {"a field that states no size", Header(), {a, b}, nullptr},
        // The header of another set: a piece size the first piece does not
        // hold (a raw set of a file that was itself hoz's first piece).
        {"a piece size the first piece does not hold",
         HozHeader("f.bin", total, "3001"),
         {a, b, c},
         "3001",
         false,
         true},
        {"a piece size that is no decimal number", HozHeader("f.bin", total, "3OOO"), {a, b, c}, nullptr},
        // No header: the bytes are data.
        {"four ? before the size", HozHeader("f.bin", total, first).replace(19, 1, "x"), {a, b}, nullptr, true},
    };
    for (const std::int32_t block : kBlockSizes) {
        for (const StatedSizeRow& row : rows) {
            SCOPED_TRACE(std::string(row.what) + ", blocks of " + std::to_string(block));
            TempDir set, into;
            // The expected bytes start with the header only where it fails to parse as one. In the
            // failing rows `joined` holds data alone, so its size is the number the failure's text
            // gives for what the pieces contain.
            std::string joined = row.headerIsData ? row.header : "";
            for (std::size_t n = 0; n < row.data.size(); ++n) {
                testfiles::Write(set / ("f.bin." + std::to_string(n)), (n == 0 ? row.header : "") + row.data[n]);
                joined += row.data[n];
            }
            // An f.bin is there beforehand in each pass. A good restore must replace it and a
            // refused one must leave it, so both branches below have something to compare.
            testfiles::Write(into / "f.bin", "an earlier f.bin");
            RecordingMonitor recorder;
            recorder.recordCalls = false;
            const Outcome result = ::Restore({set / "f.bin.0", into.Dir(), 4096, block}, recorder);
            if (!row.stated) {
                EXPECT_TRUE(result.Done());
                EXPECT_EQ(testfiles::Read(into / "f.bin"), joined);
            } else {
                EXPECT_TRUE(result.Failed());
                EXPECT_EQ(result.failure, Failure::IncompleteSet);
                EXPECT_EQ(result.file, set / "f.bin.0");
                // The two wordings compare different things. The piece size is held against the
                // data of the first piece (3001 stated, 3000 found), the file size against all the
                // pieces together (5005 stated, 5004 found when one byte is missing).
                if (row.pieceSize)
                    EXPECT_EQ(OutcomeText(result), "La cabecera de \"" + (set / "f.bin.0") + "\" indica partes de " +
                                                       row.stated + " bytes de datos, pero la parte contiene " +
                                                       std::to_string(row.data[0].size()) + ".");
                else
                    EXPECT_EQ(OutcomeText(result),
                              "La cabecera de \"" + (set / "f.bin.0") + "\" indica un archivo de " + row.stated +
                                  " bytes, pero las partes contienen " + std::to_string(joined.size()) + ".");
                EXPECT_EQ(recorder.panels[1], "Error en archivos");
                EXPECT_EQ(testfiles::Read(into / "f.bin"), "an earlier f.bin");
            }
            // Checked after success and failure alike: the file of another name that the pieces
            // were written into must be gone in both cases.
            EXPECT_EQ(NamesIn(into.Dir()), std::vector<std::string>{"f.bin"});
        }
    }
}

#ifndef _WIN32
// The restore reserves the pieces' bytes on the disk for its file: what the
// headers took of that room is given back, and the file keeps no more than
// its data.
TEST_F(Restore, TheFileKeepsNoRoomPastItsData)
{
    const std::string data = testfiles::Pattern(5005, 4);
    // The header is 9 + 12028 = 12037 bytes, more than twice the data, so the room reserved for
    // the whole piece is 17042 bytes for a file of 5005. A short header could vanish in the
    // rounding to disk blocks and show nothing.
    Piece("f.bin.0", HozHeader(std::string(12000, 'n'), "5005") + data);
    ASSERT_TRUE(Run("f.bin.0").Done());
    EXPECT_EQ(Restored("f.bin"), data);
    struct stat info;
    ASSERT_EQ(::stat((out / "f.bin").c_str(), &info), 0);
    // st_blocks counts units of 512 bytes, whatever the file system's own block is. The file may
    // round up to its last block but no further: with blocks of 4096, 5005 bytes take 8192, below
    // the limit of 9101, while 17042 bytes would take 20480.
    EXPECT_LT(info.st_blocks * 512, info.st_size + info.st_blksize) << "room for the header kept past the data";
}
#endif

TEST_F(Restore, OwnPiecesNeverHaveAHeader)
{
    // Both pieces begin with a header that parses whole, and for the .0 family it would be
    // skipped. For a set of this family each byte is data. Piece 2 is one byte longer than piece 1
    // (37 against 36), so the check of the pieces' sizes lets the set through.
    Piece("1h.cut", HozHeader("h", "1") + "x");
    Piece("2h.cut", HozHeader("h", "2") + "yy");
    ASSERT_TRUE(Run("1h.cut").Done());
    EXPECT_EQ(Restored("h"), HozHeader("h", "1") + "x" + HozHeader("h", "2") + "yy");
}

TEST_F(Restore, FamiliesWithTenOrMorePieces)
{
    struct Family {
        const char* restored;
        int first;                       // the number of the first name
        std::vector<std::string> names;  // the whole set, the first piece first
    };
    // The number grows at the end of a fixed part of the name, so after v.avi.0009 comes
    // v.avi.00010 and not v.avi.0010. The three sets end up side by side in one folder and share
    // the restored name v.avi, so a search that mixed families would join pieces of another set.
    const Family families[] = {
        {"v.avi",
         0,
         {"v.avi.0", "v.avi.1", "v.avi.2", "v.avi.3", "v.avi.4", "v.avi.5", "v.avi.6", "v.avi.7", "v.avi.8", "v.avi.9",
          "v.avi.10", "v.avi.11"}},
        {"v.avi",
         0,
         {"v.avi.kk0", "v.avi.kk1", "v.avi.kk2", "v.avi.kk3", "v.avi.kk4", "v.avi.kk5", "v.avi.kk6", "v.avi.kk7",
          "v.avi.kk8", "v.avi.kk9", "v.avi.kk10"}},
        {"v.avi",
         1,
         {"v.avi.0001", "v.avi.0002", "v.avi.0003", "v.avi.0004", "v.avi.0005", "v.avi.0006", "v.avi.0007",
          "v.avi.0008", "v.avi.0009", "v.avi.00010"}},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.names.front());
        const int count = static_cast<int>(family.names.size());
        std::string expected;
        for (int n = family.first; n < family.first + count; ++n) {
            // Size and seed both follow the number, so no two pieces of a family are alike. Taking
            // .10 straight after .1, as sorting by name would, changes the result.
            const std::string bytes = testfiles::Pattern(100 + n, n);
            Piece(family.names[n - family.first], bytes);
            expected += bytes;
        }
        // From its first piece, and from pieces 10 and on, which lead to it.
        for (const std::string& chosen : {family.names.front(), family.names[10 - family.first], family.names.back()}) {
            SCOPED_TRACE(chosen);
            RecordingMonitor recorder;
            // The output of the run before is removed, so the listing and the contents checked
            // below can come only from this one.
            std::filesystem::remove(std::filesystem::path(out / family.restored));
            ASSERT_TRUE(::Restore({pieces / chosen, out.Dir()}, recorder).Done());
            EXPECT_EQ(NamesIn(out.Dir()), std::vector<std::string>{family.restored});
            EXPECT_EQ(Restored(family.restored), expected);
            // Steps count pieces from 1 even where the names start at 0: in the first family
            // v.avi.11 is shown as "Parte 12".
            EXPECT_EQ(recorder.Count("SetStepText(Parte "), count);
            EXPECT_EQ(recorder.Count("SetStepText(Parte " + std::to_string(count) + ")"), 1);
        }
    }
}

// `missing` and `later` go together: the failure names the first absent piece and the one found
// beyond it. Both are nullptr where the set is whole and the files are joined in the order listed.
struct GapRow {
    const char* what;
    const char* chosen;
    std::vector<const char*> files;
    const char* directory;  // named like a piece, or nullptr
    const char* restored;   // the restored file's name
    const char* missing;    // the piece the failure names; nullptr: restored
    const char* later;
};

TEST_F(Restore, APieceBehindAGapFailsTheRestoreBeforeAnythingIsWritten)
{
    // A directory is never a piece. Named d.1 between d.0 and d.2 it leaves a gap, and named d.2
    // after d.0 alone it is no later piece, so d.0 is restored by itself. Choosing 4g.cut must
    // give the same answer as choosing 1g.cut, because the set is examined from its first number
    // whichever piece is picked.
    const GapRow rows[] = {
        {"own, gap before the chosen piece",
         "1g.cut",
         {"1g.cut", "2g.cut", "4g.cut"},
         nullptr,
         "g",
         "3g.cut",
         "4g.cut"},
        {"own, the chosen piece behind the gap",
         "4g.cut",
         {"1g.cut", "2g.cut", "4g.cut"},
         nullptr,
         "g",
         "3g.cut",
         "4g.cut"},
        {"own, without its first piece", "2g.cut", {"2g.cut", "3g.cut"}, nullptr, "g", "1g.cut", "2g.cut"},
        {".0, gap", "d.0", {"d.0", "d.1", "d.3"}, nullptr, "d", "d.2", "d.3"},
        {".0, a directory named like a piece in the gap", "d.0", {"d.0", "d.2"}, "d.1", "d", "d.1", "d.2"},
        {".0, a directory named like a piece behind the set", "d.0", {"d.0"}, "d.2", "d", nullptr, nullptr},
        {".0, whole", "d.0", {"d.0", "d.1"}, nullptr, "d", nullptr, nullptr},
    };
    for (const GapRow& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir set, into;
        for (const char* name : row.files)
            testfiles::Write(set / name, std::string("<") + name + ">");
        if (row.directory)
            std::filesystem::create_directory(std::filesystem::path(set / row.directory));
        testfiles::Write(into / row.restored, "an earlier file");
        // Taken before the run and compared after it: the restore may only read the folder of the
        // pieces, whether it ends well or not.
        const auto piecesBefore = NamesIn(set.Dir());
        RecordingMonitor recorder;
        const Outcome result = ::Restore({set / row.chosen, into.Dir()}, recorder);
        if (!row.missing) {
            EXPECT_TRUE(result.Done());
            std::string expected;
            for (const char* name : row.files)
                expected += std::string("<") + name + ">";
            EXPECT_EQ(testfiles::Read(into / row.restored), expected);
        } else {
            EXPECT_TRUE(result.Failed());
            EXPECT_EQ(result.failure, Failure::IncompleteSet);
            EXPECT_EQ(result.file, set / row.missing);
            EXPECT_EQ(OutcomeText(result), "Falta la parte \"" + (set / row.missing) +
                                               "\", pero existe la parte posterior \"" + (set / row.later) +
                                               "\": el archivo no se puede restaurar completo.");
            EXPECT_EQ(recorder.panels[0], "");
            EXPECT_EQ(recorder.panels[1], "Error en archivos");
            EXPECT_EQ(recorder.panels[2], "");
            // The message with the file's name and the step texts come once joining begins. None
            // of them in the log shows that the gap was found beforehand, and not on reaching the
            // missing piece.
            EXPECT_EQ(recorder.Count("SetMessageText(Restaurando"), 0);
            EXPECT_EQ(recorder.Count("SetStepText(Parte"), 0);
            EXPECT_EQ(testfiles::Read(into / row.restored), "an earlier file");
        }
        EXPECT_EQ(NamesIn(into.Dir()), std::vector<std::string>{row.restored});
        EXPECT_EQ(NamesIn(set.Dir()), piecesBefore);
    }
}

// The rule behind the rows: all pieces but the last are as long as piece 1, the last is at least
// as long, none is empty, and there are two or more. `breaking` is the first piece that does not
// fit, so in 300, 300, 450, 500, 500 it is piece 3.
struct ShapeRow {
    const char* what;
    std::vector<std::size_t> sizes;  // of pieces 1, 2, ...
    const char* breaking;            // the piece named; nullptr: restored
    const char* why;
};

TEST_F(Restore, AnOwnSetOfAShapeNoCutWritesIsRefusedBeforeAnythingIsWritten)
{
    // This ending closes each refusal except that of a piece standing alone, which carries its own
    // explanation. The check below tells the two apart by looking for "corte hace" in the row's
    // text.
    const std::string mixed = ": el juego está incompleto o mezcla dos cortes";
    const ShapeRow rows[] = {
        {"one piece alone",
         {500},
         "1v.bin.cut",
         " es la única parte: el juego está incompleto (un corte hace al menos dos partes)"},
        {"the last piece shorter", {500, 500, 499}, "3v.bin.cut", " es más corta que \"1v.bin.cut\""},
        {"a middle piece shorter", {500, 499, 500}, "2v.bin.cut", " es más corta que \"1v.bin.cut\""},
        {"a middle piece longer", {500, 501, 500}, "2v.bin.cut", " es más larga que \"1v.bin.cut\""},
        {"two cuts mixed", {300, 300, 450, 500, 500}, "3v.bin.cut", " es más larga que \"1v.bin.cut\""},
        {"empty pieces", {0, 0}, "1v.bin.cut", " está vacía"},
        {"equal pieces", {500, 500, 500}, nullptr, nullptr},
        {"a last piece twice the others", {500, 500, 999}, nullptr, nullptr},
        {"two pieces, the last one byte longer", {1, 2}, nullptr, nullptr},
    };
    for (const ShapeRow& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir set, into;
        std::string joined;
        for (std::size_t n = 1; n <= row.sizes.size(); ++n) {
            const std::string bytes = testfiles::Pattern(row.sizes[n - 1], static_cast<std::uint32_t>(n));
            testfiles::Write(set / (std::to_string(n) + "v.bin.cut"), bytes);
            joined += bytes;
        }
        testfiles::Write(into / "v.bin", "an earlier v.bin");
        RecordingMonitor recorder;
        const Outcome result = ::Restore({set / "1v.bin.cut", into.Dir()}, recorder);
        if (!row.breaking) {
            EXPECT_TRUE(result.Done());
            EXPECT_EQ(testfiles::Read(into / "v.bin"), joined);
            continue;
        }
        EXPECT_TRUE(result.Failed());
        EXPECT_EQ(result.failure, Failure::IncompleteSet);
        // The piece named is the one that breaks the shape, not the one chosen, which is piece 1
        // in each row.
        EXPECT_EQ(result.file, set / row.breaking);
        const std::string why = row.why;
        EXPECT_EQ(OutcomeText(result), "\"" + std::string(row.breaking) + "\"" + why +
                                           (why.find("corte hace") == std::string::npos ? mixed : ""));
        EXPECT_EQ(recorder.panels[1], "Error en archivos");
        EXPECT_EQ(recorder.Count("SetMessageText(Restaurando"), 0);
        EXPECT_EQ(NamesIn(into.Dir()), std::vector<std::string>{"v.bin"});
        EXPECT_EQ(testfiles::Read(into / "v.bin"), "an earlier v.bin");
    }
}

TEST_F(Restore, AnOwnSetWrittenInCapitalsIsRestoredFromAnyPiece)
{
    // As other tools and old file systems write names. Where names tell case
    // apart, a piece whose name differs in case is another file's, and is
    // never joined.
    const std::string a = testfiles::Pattern(700, 1), b = testfiles::Pattern(700, 2), c = testfiles::Pattern(900, 3);
    Piece("1VIDEO.AVI.CUT", a);
    Piece("2VIDEO.AVI.CUT", b);
    Piece("3VIDEO.AVI.CUT", c);
    // Where case matters this file belongs to another set, and the restore must end after piece 3.
    // Were it taken as piece 4, its 100 bytes would fall short of the 700 of piece 1 and the set
    // would be refused. Where case is ignored it would truly be piece 4, so it is not written
    // there.
    if (!platform::kNamesIgnoreCase)
        Piece("4video.avi.CUT", testfiles::Pattern(100, 4));
    for (const char* chosen : {"1VIDEO.AVI.CUT", "2VIDEO.AVI.CUT"}) {
        SCOPED_TRACE(chosen);
        RecordingMonitor recorder;
        SetVerdict verdict;
        ASSERT_TRUE(::Restore({pieces / chosen, out.Dir()}, recorder, &verdict).Done());
        EXPECT_EQ(Restored("VIDEO.AVI"), a + b + c);
        EXPECT_TRUE(verdict.IsUnproven());
        // Without a checksum list the set is unproven, so the engine must not show words of
        // success by itself.
        EXPECT_EQ(recorder.Count("SetMessageText(Restaurado con"), 0);
    }
}

// `change` works on a freshly cut set of three 1000-byte pieces with its list, just before the
// restore. `file` is the name, within that folder, that the failure must point to, and
// `messageStart` is how its text must begin.
struct ListRow {
    const char* what;
    std::function<void(const TempDir& set)> change;
    Failure failure;   // None: restored
    const char* file;  // the file the failure names
    std::string messageStart;
};

TEST_F(Restore, AnOwnSetIsCheckedAgainstItsChecksumList)
{
    const auto damage = [](const std::string& path) {
        std::string bytes = testfiles::Read(path);
        // One bit of the middle byte is flipped and the length stays the same. Checks of sizes and
        // names cannot see it; only a digest can.
        bytes[bytes.size() / 2] ^= 0x20;
        testfiles::Write(path, bytes);
    };
    // Keeps the lines whose name `keep` accepts.
    const auto filterList = [](const TempDir& set, const std::function<bool(const std::string&)>& keep) {
        std::vector<ChecksumLine> kept;
        for (const ChecksumLine& line : ParseChecksumList(testfiles::Read(set / "v.bin.cut.sha256")))
            if (keep(line.name))
                kept.push_back(line);
        testfiles::Write(set / "v.bin.cut.sha256", FormatChecksumList(kept));
    };
    const ListRow rows[] = {
        {"whole", [](const TempDir&) {}, Failure::None, nullptr, ""},
        {"the list's name in capitals",
         [](const TempDir& set) { std::filesystem::rename(set / "v.bin.cut.sha256", set / "V.BIN.CUT.SHA256"); },
         Failure::None, nullptr, ""},
        {"a byte changed in the middle piece", [&](const TempDir& set) { damage(set / "2v.bin.cut"); },
         Failure::Damaged, "2v.bin.cut", "La parte \""},
        {"the last piece missing", [](const TempDir& set) { std::filesystem::remove(set / "3v.bin.cut"); },
         Failure::IncompleteSet, "3v.bin.cut", "Falta la parte \""},
        {"a piece the list does not name",
         [](const TempDir& set) { testfiles::Write(set / "4v.bin.cut", testfiles::Pattern(1000, 4)); },
         Failure::IncompleteSet, "4v.bin.cut", "La parte \""},
        {"only the whole file listed, a piece damaged",
         [&](const TempDir& set) {
             // With only the line of v.bin left, no single piece can be checked. The damage shows
             // when the digest of the joined file is compared, so the failure points to the list
             // and cannot say which piece is bad.
             filterList(set, [](const std::string& name) { return name == "v.bin"; });
             damage(set / "1v.bin.cut");
         },
         Failure::Damaged, "v.bin.cut.sha256", "El archivo restaurado no coincide"},
        {"lines naming other places, not followed",
         [](const TempDir& set) {
             // The list is read for names in its own folder only. Lines with a folder part are
             // passed over, and the other lines still prove the set.
             testfiles::Write(set / "v.bin.cut.sha256", testfiles::Read(set / "v.bin.cut.sha256") +
                                                            std::string(64, '0') + "  ../v.bin\n" +
                                                            std::string(64, '0') + "  sub/1v.bin.cut\n");
         },
         Failure::None, nullptr, ""},
        {"a list of another set",
         [&](const TempDir& set) { filterList(set, [](const std::string&) { return false; }); }, Failure::ChecksumFile,
         "v.bin.cut.sha256", "\""},
        {"no list at all", [](const TempDir& set) { testfiles::Write(set / "v.bin.cut.sha256", "v.bin\n"); },
         Failure::ChecksumFile, "v.bin.cut.sha256", "\""},
        {"a list too large to be one",
         [](const TempDir& set) { testfiles::Write(set / "v.bin.cut.sha256", std::string(70000, '\n')); },
         Failure::ChecksumFile, "v.bin.cut.sha256", "\""},
        {"a piece listed twice with two digests",
         [](const TempDir& set) {
             // Two different digests for one name contradict each other, and choosing either would
             // be a guess, so the list itself is refused. The row after this one repeats a line
             // unchanged, which says nothing new and is accepted.
             testfiles::Write(set / "v.bin.cut.sha256",
                              testfiles::Read(set / "v.bin.cut.sha256") + std::string(64, 'a') + "  2v.bin.cut\n");
         },
         Failure::ChecksumFile, "v.bin.cut.sha256", "\""},
        {"a piece listed twice with one digest",
         [](const TempDir& set) {
             const std::string list = testfiles::Read(set / "v.bin.cut.sha256");
             // The + 1 takes the line's end along, so the copy is a complete line.
             testfiles::Write(set / "v.bin.cut.sha256", list + list.substr(0, list.find('\n') + 1));
         },
         Failure::None, nullptr, ""},
        // A name of the list that holds no file to read is no missing list:
        // the set is refused, a damaged piece never joined.
        {"the list's name held by a folder",
         [&](const TempDir& set) {
             std::filesystem::remove(set / "v.bin.cut.sha256");
             std::filesystem::create_directory(set / "v.bin.cut.sha256");
             // The damaged piece gives the row its point: if the restore took the folder for a
             // missing list, it would join the bad bytes and end as done but unproven.
             damage(set / "2v.bin.cut");
         },
         Failure::ChecksumFile, "v.bin.cut.sha256", "\""},
#ifndef _WIN32
        {"the list's name a dangling link",
         [&](const TempDir& set) {
             std::filesystem::remove(set / "v.bin.cut.sha256");
             // The name exists but its target does not. A plain test of existence follows the link
             // and answers no, which would look like a set without a list.
             std::filesystem::create_symlink("gone.sha256", set / "v.bin.cut.sha256");
             damage(set / "2v.bin.cut");
         },
         Failure::ChecksumFile, "v.bin.cut.sha256", "\""},
#endif
    };
    for (const ListRow& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir set, into;
        const std::string source = CutVBin(set, 3000, 3, true);
        RecordingMonitor recorder;
        recorder.recordCalls = false;
        row.change(set);
        testfiles::Write(into / "v.bin", "an earlier v.bin");
        const Outcome result = ::Restore({set / "1v.bin.cut", into.Dir()}, recorder);
        EXPECT_EQ(result.failure, row.failure) << result.message;
        if (row.failure == Failure::None) {
            // EXPECT_TRUE on the comparison, so a mismatch does not print two files of 3000 bytes
            // into the test's output.
            EXPECT_TRUE(testfiles::Read(into / "v.bin") == source);
            continue;
        }
        EXPECT_TRUE(result.Failed());
        EXPECT_EQ(result.file, set / row.file);
        // rfind with position 0 can match only at the very start, so 0 means "begins with
        // messageStart". Comparing with an unsigned 0 keeps the types alike.
        EXPECT_EQ(OutcomeText(result).rfind(row.messageStart, 0), 0u) << OutcomeText(result);
        EXPECT_EQ(recorder.panels[1], "Error en archivos");
        EXPECT_EQ(NamesIn(into.Dir()), std::vector<std::string>{"v.bin"});
        // This holds even where the fault is found only after all pieces are joined: the new file
        // takes the name v.bin once its digest has matched, and until then the earlier one stands.
        EXPECT_EQ(testfiles::Read(into / "v.bin"), "an earlier v.bin");
    }
}

TEST_F(Restore, AnOwnSetHasNineUniformPiecesAtMost)
{
    // Nine equal pieces of v.bin, and beside them piece 1 of a cut of
    // "0v.bin": 10v.bin.cut is never piece 10 of v.bin, with a list or without.
    for (const bool list : {false, true}) {
        SCOPED_TRACE(list ? "with its list" : "without a list");
        TempDir set, into;
        const std::string source = CutVBin(set, 900, 9, list);
        RecordingMonitor recorder;
        recorder.recordCalls = false;
        // The extra file has 100 bytes, the same as each of the nine pieces, so no check of sizes
        // would keep it out. Only the rule that a piece number of this family is a single digit
        // does: the name reads as piece 1 of "0v.bin".
        testfiles::Write(set / "10v.bin.cut", testfiles::Pattern(100, 4));
        const Outcome result = ::Restore({set / "9v.bin.cut", into.Dir()}, recorder);
        ASSERT_TRUE(result.Done()) << result.message;
        EXPECT_TRUE(testfiles::Read(into / "v.bin") == source);
    }
}

TEST_F(Restore, PiecesOfAnotherFileWhoseNameDiffersInCase)
{
    // Where names tell case apart, 2VIDEO.AVI.cut is another file's piece:
    // the set of video.avi lacks its piece 2. Where they do not, it is the
    // same name, and the set is whole.
    const std::string a = testfiles::Pattern(500, 1), b = testfiles::Pattern(500, 2), c = testfiles::Pattern(600, 3);
    Piece("1video.avi.cut", a);
    Piece("2VIDEO.AVI.cut", b);
    Piece("3video.avi.cut", c);
    const Outcome result = Run("1video.avi.cut");
    if (platform::kNamesIgnoreCase) {
        ASSERT_TRUE(result.Done()) << result.message;
        EXPECT_EQ(Restored("video.avi"), a + b + c);
        return;
    }
    // Piece 3 exists, so the absent 2video.avi.cut is a gap and not the end of the set. The set is
    // refused and nothing is written.
    EXPECT_EQ(result.failure, Failure::IncompleteSet);
    EXPECT_EQ(result.file, pieces / "2video.avi.cut");
    EXPECT_EQ(NamesIn(out.Dir()), std::vector<std::string>{});
}

TEST_F(Restore, AFileThatIsNoPieceOfAnyFamily)
{
    // The two names fail for different reasons: "f.bin" has no ending of any family, and
    // "video.avi.cut" has the ending but no piece number in front.
    Piece("f.bin", "data");
    // "f" is what remains of f.bin without its last part, the name a careless restore would write
    // to.
    testfiles::Write(out / "f", "an earlier f");
    for (const char* chosen : {"f.bin", "video.avi.cut"}) {
        SCOPED_TRACE(chosen);
        Piece(chosen, "data");
        const Outcome result = Run(chosen);
        EXPECT_EQ(result.failure, Failure::NotAPiece);
        EXPECT_EQ(result.file, pieces / chosen);
        EXPECT_EQ(OutcomeText(result), "\"" + (pieces / chosen) +
                                           "\" no es una parte de ningún juego: su nombre no acaba en .cut, .0, .kk0, "
                                           ".0001, .001 ni en otro número de parte.");
        EXPECT_EQ(NamesIn(out.Dir()), std::vector<std::string>{"f"});
    }
}

#ifndef _WIN32
TEST_F(Restore, APieceThatIsNoRegularFileIsRefusedBeforeAByteIsRead)
{
    // A FIFO would block its reader until a writer came; a device would
    // never end. Each is refused by name, and the run ends by itself.
    Piece("1v.cut", testfiles::Pattern(100, 1));
    Piece("3v.cut", testfiles::Pattern(50, 3));
    // `make` puts the odd file in place as piece 2, between two ordinary pieces, and `why` is the
    // part of the failure's text that tells what kind of file it is.
    const struct {
        const char* what;
        std::function<void()> make;
        const char* why;
    } rows[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo((pieces / "2v.cut").c_str(), 0600), 0); }, "es una tubería (FIFO)"},
        {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", pieces / "2v.cut"); },
         "es un dispositivo"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // remove takes away the link itself and not the device it points to. In the first row
        // there is nothing to remove, which is no error.
        std::filesystem::remove(pieces / "2v.cut");
        row.make();
        // The restore runs on a thread of its own, so one that blocks shows up as a wait of 30
        // seconds that runs out, and not as a test program that hangs.
        auto run = std::async(std::launch::async, [&] { return Run("1v.cut"); });
        if (run.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // Let a reader blocked on the FIFO go before failing.
            const int fd = ::open((pieces / "2v.cut").c_str(), O_WRONLY | O_NONBLOCK);
            ADD_FAILURE() << "the restore waits on " << row.what;
            run.wait();
            ::close(fd);
            continue;
        }
        const Outcome result = run.get();
        EXPECT_EQ(result.failure, Failure::FileOperation);
        EXPECT_EQ(result.file, pieces / "2v.cut");
        EXPECT_NE(result.message.find(row.why), std::string::npos) << result.message;
        EXPECT_EQ(NamesIn(out.Dir()), std::vector<std::string>{});
    }
}
#endif

TEST_F(Restore, WithoutAnyPieceNothingIsCreatedOrReplaced)
{
    testfiles::Write(out / "m", "precious");
    // The chosen piece is not there either. With no later piece to point to, the text speaks only
    // of the missing first part, unlike the set that has 2g.cut but lacks 1g.cut.
    const Outcome result = ::Restore({pieces / "2m.cut", out.Dir()}, monitor);
    EXPECT_TRUE(result.Failed());
    EXPECT_EQ(result.failure, Failure::IncompleteSet);
    EXPECT_EQ(result.file, pieces / "1m.cut");
    EXPECT_EQ(OutcomeText(result), "Falta la primera parte \"" + (pieces / "1m.cut") + "\".");
    EXPECT_EQ(Restored("m"), "precious");
    EXPECT_EQ(NamesIn(out.Dir()), std::vector<std::string>{"m"});
    EXPECT_EQ(monitor.panels[1], "Error en archivos");
}

TEST_F(Restore, CancelDeletesTheOutputAndKeepsThePiecesAndAnEarlierFile)
{
    const std::string a = testfiles::Pattern(30000, 1), b = testfiles::Pattern(30000, 2);
    Piece("1c.cut", a);
    Piece("2c.cut", b);
    testfiles::Write(out / "c", "an earlier c");
    // Counted before the run and again at its end, so a piece or output left open by the cancelled
    // restore shows as a difference.
    const long handles = testfiles::OpenHandleCount();
    std::vector<std::string> namesDuringTheRun;
    monitor.onPump = [&](int) {
        // Piece 1 ends at 30000 and a block is 10000, so this first holds at the pump after the
        // first block of piece 2, when the output is partly written. Testing StopRequested makes
        // the list of names be taken once, at the moment of the click.
        if (monitor.panels[0] == "Parte 2" && monitor.progress.Position() >= 40000 && !StopRequested) {
            namesDuringTheRun = NamesIn(out.Dir());
            StopRequested = true;
        }
    };
    const Outcome result = Run("1c.cut");
    ASSERT_TRUE(result.Stopped());
    EXPECT_EQ(result.message, "");
    // The pieces went into a file of another name, now gone.
    ASSERT_EQ(namesDuringTheRun.size(), 2u);
    EXPECT_EQ(namesDuringTheRun[0], "c");
    EXPECT_EQ(NamesIn(out.Dir()), std::vector<std::string>{"c"});
    EXPECT_EQ(testfiles::Read(out / "c"), "an earlier c");
    EXPECT_EQ(testfiles::Read(pieces / "1c.cut"), a);
    EXPECT_EQ(testfiles::Read(pieces / "2c.cut"), b);
    EXPECT_EQ(monitor.progress.Position(), 0);
    EXPECT_EQ(monitor.panels[0], "");
    EXPECT_EQ(monitor.panels[1], "Proceso cancelado por el usuario");
    EXPECT_EQ(monitor.panels[2], "");
    // The restore obeys the flag but does not clear it at its end, so the caller can still see
    // that a stop was asked for.
    EXPECT_TRUE(StopRequested);
    EXPECT_EQ(testfiles::OpenHandleCount(), handles);
}

TEST_F(Restore, StopAroundTheLastRead)
{
    Piece("1s.cut", std::string(15000, 's'));
    Piece("2s.cut", std::string(15000, 't'));
    // Pumps for each piece: free memory, block of 10000, block of 5000,
    // empty read, after the piece; piece 2's are 6 to 10. A click in the
    // pump of the last block with data is seen before the empty read; one
    // after it is not.
    for (const auto& [pump, outcome] : {std::pair{8, Ending::Stopped}, std::pair{9, Ending::Done}}) {
        SCOPED_TRACE(pump);
        RecordingMonitor recorder;
        // The value is copied into a capture of its own because C++17 does not let a lambda
        // capture a structured binding by name. `at` is the number of the pump, counted from 1
        // within the run.
        recorder.onPump = [pump = pump](int at) {
            if (at == pump)
                StopRequested = true;
        };
        // The first pass leaves StopRequested true and the loop does not reset it. The second pass
        // can end as done only because a restore clears the flag when it starts.
        EXPECT_EQ(::Restore({pieces / "1s.cut", out.Dir()}, recorder).ending, outcome);
        EXPECT_EQ(testfiles::Exists(out / "s"), outcome == Ending::Done);
        EXPECT_EQ(NamesIn(out.Dir()).size(), outcome == Ending::Done ? 1u : 0u);
    }
}

TEST_F(Restore, FailuresLeaveNoOutputAndAnEarlierFileAsItWas)
{
    Piece("1f.cut", "first");
    Piece("2f.cut", "second");
    testfiles::Write(out / "f", "an earlier f");
    const long handles = testfiles::OpenHandleCount();
    {
        // Taken by another program between the survey and the restore.
        testfiles::Unopenable held(pieces / "2f.cut");
        // Stops the test at once if the hold did not work, since the restore would then succeed
        // and the checks below would mislead.
        ASSERT_TRUE(held.Ok());
        const Outcome result = ::Restore({pieces / "1f.cut", out.Dir()}, monitor);
        EXPECT_TRUE(result.Failed());
        EXPECT_EQ(result.failure, Failure::FileOperation);
        EXPECT_EQ(result.file, pieces / "2f.cut");
        EXPECT_NE(result.message.find("\"" + (pieces / "2f.cut") + "\""), std::string::npos) << result.message;
    }
    EXPECT_EQ(NamesIn(out.Dir()), std::vector<std::string>{"f"});
    EXPECT_EQ(Restored("f"), "an earlier f");
    EXPECT_EQ(monitor.panels[1], "Error en archivos");
    EXPECT_EQ(testfiles::OpenHandleCount(), handles);
    // The name has to be free again before the ordinary piece is written, because the cases below
    // need a whole set whose only trouble is the output folder.
    std::filesystem::remove(std::filesystem::path(pieces / "2f.cut"));  // natively the hold left a socket
    Piece("2f.cut", "second");

    struct Row {
        const char* what;
        std::string directory;
        std::string message;
    };
    // Makes a folder called f inside "taken", exactly where the restored file would go.
    std::filesystem::create_directories(std::filesystem::path(out / "taken") / "f");
    for (const Row& row : {Row{"output is a directory", out / "taken",
                               "No se puede crear el archivo \"" + JoinPath(out / "taken", "f") +
                                   "\": ya hay un directorio con ese nombre"},
                           Row{"output directory gone", out / "gone", ""}}) {
        SCOPED_TRACE(row.what);
        RecordingMonitor recorder;
        const Outcome result = ::Restore({pieces / "1f.cut", row.directory}, recorder);
        EXPECT_TRUE(result.Failed());
        EXPECT_EQ(result.failure, Failure::FileOperation);
        // An empty `message` stands for words that come from the system and differ between
        // platforms. There the test asks only that the text quote a path starting with the output
        // folder.
        if (!row.message.empty())
            EXPECT_EQ(result.message, row.message);
        else
            EXPECT_NE(result.message.find("\"" + row.directory), std::string::npos) << result.message;
        EXPECT_EQ(recorder.panels[0], "");
        EXPECT_EQ(recorder.panels[1], "Error en archivos");
        EXPECT_EQ(recorder.panels[2], "");
        EXPECT_EQ(testfiles::OpenHandleCount(), handles);
    }
    // The extra parentheses are needed: the preprocessor splits macro arguments at commas, braces
    // do not protect them, and the list of two names would reach EXPECT_EQ as one argument too
    // many.
    EXPECT_EQ(NamesIn(out.Dir()), (std::vector<std::string>{"f", "taken"}));
    EXPECT_EQ(Restored("f"), "an earlier f");
}

TEST_F(Restore, AfterAPageChangeTheBarGoesOnFromWhereItStands)
{
    Piece("1t.cut", std::string(30000, 't'));
    Piece("2t.cut", std::string(30000, 't'));
    // The page is changed while the second block is copied: the bar goes
    // back to 0 and the restore adds its later blocks from there.
    bool changed = false;
    // `changed` makes this happen once. After the reset the third block brings the bar to 10000
    // and the first block of piece 2 to 20000 again, which would otherwise set it back a second
    // time.
    monitor.onPump = [&](int) {
        if (!changed && monitor.progress.Position() == 20000) {
            changed = true;
            monitor.SetProgressPosition(0);
        }
    };
    ASSERT_TRUE(Run("1t.cut").Done());
    // Two of the six blocks were counted before the reset and four after it, so the bar ends at
    // 40000 although 60000 bytes were copied. A restore that kept its own total would report 60000
    // here.
    EXPECT_EQ(monitor.progress.Position(), 40000);
    EXPECT_EQ(Restored("t"), std::string(60000, 't'));
}

TEST_F(Restore, ProgressPast2GBIsReportedInFull)
{
    Piece("p.0", std::string(30000, 'p'));
    // A 5 GiB maximum reaches the monitor as it is: a bar of 32 bits scales
    // it (BarScale).
    ASSERT_TRUE(::Restore({pieces / "p.0", out.Dir(), std::int64_t{5} << 30}, monitor).Done());
    // 5368709120, beyond what 32 bits hold. The shift is done on a std::int64_t because the same
    // shift on a plain int would overflow before the value was ever stored.
    EXPECT_EQ(monitor.progress.Max(), std::int64_t{5} << 30);
    EXPECT_EQ(monitor.progress.Position(), 30000);
}

TEST_F(Restore, ACutRestoresToItsSource)
{
    // 123457 does not divide by 5, so the pieces cannot all be equal and the join must cope with a
    // last one of another length. Cutting in blocks of 4096 and restoring in the restore's own
    // block size also shows that the two need not agree.
    const std::string source = testfiles::Pattern(123457);
    testfiles::Write(pieces / "movie.mkv", source);
    ASSERT_TRUE(::Cut({pieces / "movie.mkv", pieces.Dir(), 4096, 5}, monitor).Done());
    // The source stays in the folder of the pieces and the restored file goes to `out`, so the
    // comparison below cannot read the source itself by mistake.
    ASSERT_TRUE(Run("3movie.mkv.cut").Done());
    EXPECT_EQ(Restored("movie.mkv"), source);
}

}  // namespace
