// The scan of a piece set: the run of pieces from the first number, the
// first missing one, and the first piece left behind it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/errors.h"
#include "sets/piece_set_scan.h"
#include "test_files.h"

namespace {

using testfiles::TempDir;

// Tables of file names drive these tests: each row says what lies in a folder and which name is
// chosen, the loop builds that folder from nothing, and the answer is compared with the row. The
// first table and the two tests after it call ScanPieceSet and check its run, its first missing
// name, its later piece and the error it raises; the last table asks StartsARestore for a yes or
// no. Rows hold bare names, while the calls take and give paths, so the folder is put before every
// name on both sides of a comparison.
struct ScanRow {
    const char* what;
    // Need not be on disk: the row ".0001, first piece missing" chooses v.0001 with only v.0002
    // and v.0003 in the folder.
    const char* chosen;
    // The content makes sizes follow the names: "v.9" is a file of 3 bytes and "v.10" one of 4, so
    // a size taken from a neighbour with a name of another length shows.
    std::vector<const char*> files;        // each holds its own name as bytes
    // A directory neither continues the run nor counts as a later piece, even when its name would
    // fit.
    std::vector<const char*> directories;  // named like pieces
    // In number order, since the comparison is of whole vectors: v.9 comes before v.10. Empty when
    // the first piece is missing.
    std::vector<const char*> pieces;       // the run the scan finds
    // Set in every row, for a whole set too, where it is the name after the last piece: 1v.cut to
    // 3v.cut give 4v.cut.
    const char* firstMissing;
    const char* laterPiece;  // nullptr: none
};

TEST(PieceSetScan, RunGapAndFirstLaterPiece)
{
    // Rows worth tracing: with v.0, v.9, v.10 and v.11 the run ends at v.0, and the later piece is
    // v.9, though v.10 sorts first as text. The number 12345678901234567890 is past the largest
    // signed 64-bit value, 9223372036854775807, and must still count as a piece. v.03, v.+3 and
    // v.3a read loosely would all be 3, yet none belongs to the .0 set.
    const ScanRow rows[] = {
        {"own, whole", "2v.cut", {"1v.cut", "2v.cut", "3v.cut"}, {}, {"1v.cut", "2v.cut", "3v.cut"}, "4v.cut", nullptr},
        {"own, gap before the chosen piece",
         "1v.cut",
         {"1v.cut", "2v.cut", "4v.cut"},
         {},
         {"1v.cut", "2v.cut"},
         "3v.cut",
         "4v.cut"},
        {"own, the chosen piece behind the gap",
         "4v.cut",
         {"1v.cut", "2v.cut", "4v.cut", "6v.cut"},
         {},
         {"1v.cut", "2v.cut"},
         "3v.cut",
         "4v.cut"},
        {"own, first piece missing", "2v.cut", {"2v.cut", "3v.cut"}, {}, {}, "1v.cut", "2v.cut"},
        {"own, piece 9 the last there is", "1v.cut", {"1v.cut", "9v.cut"}, {}, {"1v.cut"}, "2v.cut", "9v.cut"},
        {"own, a directory in the gap and behind it",
         "1v.cut",
         {"1v.cut", "5v.cut"},
         {"2v.cut", "3v.cut"},
         {"1v.cut"},
         "2v.cut",
         "5v.cut"},
        {"own, only directories behind", "1v.cut", {"1v.cut"}, {"3v.cut"}, {"1v.cut"}, "2v.cut", nullptr},
        {".0, whole", "v.0", {"v.0", "v.1", "v.2"}, {}, {"v.0", "v.1", "v.2"}, "v.3", nullptr},
        {".0, gap", "v.0", {"v.0", "v.1", "v.3", "v.5"}, {}, {"v.0", "v.1"}, "v.2", "v.3"},
        {".0, the first later piece by number, not by name",
         "v.0",
         {"v.0", "v.10", "v.9", "v.11"},
         {},
         {"v.0"},
         "v.1",
         "v.9"},
        {".0, past 9", "v.0", {"v.0", "v.1", "v.12"}, {}, {"v.0", "v.1"}, "v.2", "v.12"},
        {".0, a number of twenty digits",
         "v.0",
         {"v.0", "v.12345678901234567890"},
         {},
         {"v.0"},
         "v.1",
         "v.12345678901234567890"},
        {".0, a directory in the gap", "v.0", {"v.0", "v.2"}, {"v.1"}, {"v.0"}, "v.1", "v.2"},
        {".0, only a directory behind", "v.0", {"v.0"}, {"v.2"}, {"v.0"}, "v.1", nullptr},
        {".0, names that are no piece numbers",
         "v.0",
         {"v.0", "v.03", "v.+3", "v.3a", "v.", "w.3", "xv.3"},
         {},
         {"v.0"},
         "v.1",
         nullptr},
        {".0, numbers before the gap are no later pieces",
         "v.1",
         {"v.0", "v.1", "v.2"},
         {},
         {"v.0", "v.1", "v.2"},
         "v.3",
         nullptr},
        {".kk0, gap", "v.kk0", {"v.kk0", "v.kk2"}, {}, {"v.kk0"}, "v.kk1", "v.kk2"},
        {".0001, first piece missing", "v.0001", {"v.0002", "v.0003"}, {}, {}, "v.0001", "v.0002"},
        // .0010 beside: the four-digit set split -a 4 --numeric-suffixes=1
        // writes, whose gap shows.
        {".0001 and .0010, a gap",
         "v.0001",
         {"v.0001", "v.0002", "v.0010"},
         {},
         {"v.0001", "v.0002"},
         "v.0003",
         "v.0010"},
        // Without its .0010 the four-digit set is refused, not cut short
        // at .0009.
        {".0001 to .0009 and .0011",
         "v.0001",
         {"v.0001", "v.0002", "v.0003", "v.0004", "v.0005", "v.0006", "v.0007", "v.0008", "v.0009", "v.0011"},
         {},
         {"v.0001", "v.0002", "v.0003", "v.0004", "v.0005", "v.0006", "v.0007", "v.0008", "v.0009"},
         "v.0010",
         "v.0011"},
        {".0010, whole from its first piece",
         "v.0010",
         {"v.0001", "v.0002", "v.0003", "v.0004", "v.0005", "v.0006", "v.0007", "v.0008", "v.0009", "v.0010", "v.0011"},
         {},
         {"v.0001", "v.0002", "v.0003", "v.0004", "v.0005", "v.0006", "v.0007", "v.0008", "v.0009", "v.0010", "v.0011"},
         "v.0012",
         nullptr},
        {".0, piece 11 finds piece 0",
         "v.11",
         {"v.0", "v.1", "v.2", "v.3", "v.4", "v.5", "v.6", "v.7", "v.8", "v.9", "v.10", "v.11"},
         {},
         {"v.0", "v.1", "v.2", "v.3", "v.4", "v.5", "v.6", "v.7", "v.8", "v.9", "v.10", "v.11"},
         "v.12",
         nullptr},
        {".kk0, piece 10 finds piece 0",
         "v.kk10",
         {"v.kk0", "v.kk1", "v.kk2", "v.kk3", "v.kk4", "v.kk5", "v.kk6", "v.kk7", "v.kk8", "v.kk9", "v.kk10"},
         {},
         {"v.kk0", "v.kk1", "v.kk2", "v.kk3", "v.kk4", "v.kk5", "v.kk6", "v.kk7", "v.kk8", "v.kk9", "v.kk10"},
         "v.kk11",
         nullptr},
        {"letters from any piece", "v.ac", {"v.aa", "v.ab", "v.ac"}, {}, {"v.aa", "v.ab", "v.ac"}, "v.ad", nullptr},
        {"letters, a gap", "v.aa", {"v.aa", "v.ab", "v.ad"}, {}, {"v.aa", "v.ab"}, "v.ac", "v.ad"},
        {"letters, a gap and a widened name behind",
         "v.ab",
         {"v.aa", "v.ab", "v.zaab"},
         {},
         {"v.aa", "v.ab"},
         "v.ac",
         "v.zaab"},
        {"split -d widened, a gap at .9000",
         "v.9001",
         {"v.00", "v.01", "v.9001"},
         {},
         {"v.00", "v.01"},
         "v.02",
         "v.9001"},
    };
    for (const ScanRow& row : rows) {
        SCOPED_TRACE(row.what);
        // One folder per row: the rows reuse names such as v.0 and v.1, and a file left from an
        // earlier row would fill the gap a later one is about.
        const TempDir dir;
        for (const char* name : row.files)
            testfiles::Write(dir / name, name);
        for (const char* name : row.directories)
            std::filesystem::create_directory(std::filesystem::path(dir / name));
        const PieceSetScan scan = ScanPieceSet(dir / row.chosen);
        std::vector<std::string> paths;
        // The size reported for each piece is checked against the bytes read back from its path;
        // the cast brings the unsigned length to the signed type of the comparison.
        for (const FoundPiece& piece : scan.pieces) {
            paths.push_back(piece.path);
            EXPECT_EQ(piece.size, static_cast<std::int64_t>(testfiles::Read(piece.path).size())) << piece.path;
        }
        std::vector<std::string> expected;
        for (const char* name : row.pieces)
            expected.push_back(dir / name);
        EXPECT_EQ(paths, expected);
        EXPECT_EQ(scan.firstMissing, dir / row.firstMissing);
        // The null test comes before the path is built, as a null name cannot be joined to the
        // folder. "No later piece" is thus an empty optional, distinct from an empty path.
        EXPECT_EQ(scan.laterPiece, row.laterPiece ? std::optional<std::string>(dir / row.laterPiece) : std::nullopt);
    }
}

TEST(PieceSetScan, ALaterPieceDifferingInCaseCountsWhereTheSystemIgnoresCase)
{
    const TempDir dir;
    testfiles::Write(dir / "v.0", "zero");
    // Number 1 is absent, so the run ends at v.0 and this file lies behind the gap, differing from
    // the set's name only in its capital letter.
    testfiles::Write(dir / "V.2", "two");
    const PieceSetScan scan = ScanPieceSet(dir / "v.0");
#ifdef _WIN32
    EXPECT_EQ(scan.laterPiece, dir / "V.2");  // the name as the folder spells it
#else
    EXPECT_EQ(scan.laterPiece, std::nullopt);
#endif
}

TEST(PieceSetScan, APieceThatCannotBeOpenedRaises)
{
    const TempDir dir;
    testfiles::Write(dir / "1v.cut", "one");
    testfiles::Write(dir / "2v.cut", "two");
    testfiles::Unopenable held(dir / "2v.cut");
    // An ASSERT, as the throw expected below means something only if the file really was made
    // unopenable.
    ASSERT_TRUE(held.Ok());
    EXPECT_THROW(ScanPieceSet(dir / "1v.cut"), FileError);
}

// What the window's command line opens on the restore page: the names
// that open a restore by themselves, and the pieces the folder shows.
TEST(PieceSetScan, WhatStartsARestore)
{
    const struct {
        const char* chosen;
        // The other files of the folder, which decide the names that are not enough alone:
        // f.iso.ab starts a restore with f.iso.aa beside it and not without. A neighbour must be
        // the right one: ls.2 does nothing for ls.1, nor notes.txt for notes.gz, whose ending is
        // two letters like a piece's.
        std::vector<const char*> beside;
        bool restore;
    } rows[] = {
        {"v.0", {}, true},
        {"f.iso.aa", {}, true},
        {"f.iso.ab", {"f.iso.aa"}, true},
        {"f.iso.zaab", {"f.iso.aa"}, true},
        {"f.iso.ab", {}, false},
        {"notes.gz", {"notes.txt"}, false},
        {"f.05", {"f.00"}, true},
        {"f.9000", {"f.00"}, true},
        {"f.0010", {"f.0001"}, true},
        {"f.bin.12", {"f.bin.0"}, true},
        {"f.bin.kk12", {"f.bin.kk0"}, true},
        {"f.bin.12", {}, false},
        {"ls.1", {"ls.2"}, false},
        {"datos.bin", {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chosen);
        const TempDir dir;
        // Chosen and neighbouring files all hold the same single byte, so rows differ in nothing
        // but their names.
        testfiles::Write(dir / row.chosen, "x");
        for (const char* name : row.beside)
            testfiles::Write(dir / name, "x");
        EXPECT_EQ(StartsARestore(dir / row.chosen), row.restore);
    }
}

}  // namespace
