// The piece-set survey and the restore page's fields it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "outcome_words.h"
#include "platform/conversions.h"
#include "naming/beside_names.h"
#include "operations/cut.h"
#include "platform/errors.h"
#include "naming/naming.h"
#include "platform/platform.h"
#include "recovery/par2_writer.h"
#include "recording_monitor.h"
#include "operations/restore.h"
#include "recovery_cut.h"
#include "restore_fields.h"
#include "test_files.h"

namespace {

using testfiles::TempDir;

// Checks how SurveyPieces counts and measures a set of pieces on disk and what it writes to the
// restore fields. Each test builds pieces of chosen sizes in its own temporary folder, surveys the
// set through one of them and compares captions, hints and flags. The decimal separator is shared
// by the whole process, so the fixture sets a comma before each test and puts the earlier one back
// afterwards.
class Survey : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = DecimalSeparator();
        SetDecimalSeparator(',');
    }
    void TearDown() override { SetDecimalSeparator(saved_); }

    void Piece(const std::string& name, std::size_t size) { testfiles::Write(dir / name, std::string(size, 'p')); }

    TempDir dir;
    RestoreFields fields;

private:
    char saved_ = '.';
};

TEST_F(Survey, OwnSetChosenThroughItsSecondPiece)
{
    for (const char* name : {"1video.avi.cut", "2video.avi.cut", "3video.avi.cut"})
        Piece(name, 1000000);
    fields.StaticText6.caption = "D:\\out";
    SurveyPieces(dir / "2video.avi.cut", fields);
    EXPECT_EQ(fields.StaticText7.caption, "2video.avi.cut");
    EXPECT_EQ(fields.StaticText7.hint, dir / "2video.avi.cut");
    EXPECT_EQ(fields.StaticText8.caption, "2929 KB");
    EXPECT_EQ(fields.StaticText8.hint, "2,863 MB");
    EXPECT_EQ(fields.StaticText9.caption, "video.avi");
    // No list beside the pieces: nothing can show a lost last piece, and the
    // summary says so before the restore.
    EXPECT_EQ(fields.StaticText10.caption, "\"video.avi\" dividido en 3 partes, sin comprobar");
    EXPECT_EQ(fields.StaticText10.hint, "No se podrá comprobar que el archivo restaurado esté completo: falta "
                                        "\"video.avi.cut.sha256\", la lista de sumas que lo probaría.");
    EXPECT_TRUE(fields.StaticText7.white && fields.StaticText8.white && fields.StaticText9.white &&
                fields.StaticText10.white);
    EXPECT_FALSE(fields.StaticText6.white);
    EXPECT_TRUE(fields.SpeedButton8Enabled);
}

struct SetRow {
    const char* chosen;
    std::vector<std::pair<const char*, std::size_t>> pieces;
    const char *count, *kb, *mb;
    // The refusal's first piece name missing, or nullptr: the set is then
    // unproven (no list, no .crc, no header stating the size).
    const char* missing;
};

// Recovery data beside the set: the survey says before the click which
// pieces the restore will rebuild, or, past what it covers, every piece lost.
TEST_F(Survey, SaysWhatRecoveryDataWillRebuild)
{
    const std::string source = dir / "datos.bin";
    testfiles::Write(source, std::string(400000, 'd'));
    ASSERT_TRUE(CutWithRecovery(source, dir.Dir(), 4, 1));
    platform::DeleteFileAt(dir / "3datos.bin.cut");
    SurveyPieces(dir / "1datos.bin.cut", fields);
    EXPECT_EQ(fields.StaticText10.caption, "\"datos.bin\" dividido en 4 partes, se reconstruirán \"3datos.bin.cut\"");
    EXPECT_EQ(fields.StaticText10.hint, "Faltan o están dañadas \"3datos.bin.cut\": la restauración las reconstruirá "
                                        "con los datos de recuperación.");

    platform::DeleteFileAt(dir / "2datos.bin.cut");
    SurveyPieces(dir / "1datos.bin.cut", fields);
    EXPECT_EQ(fields.StaticText10.caption,
              "No se puede restaurar: Faltan o están dañadas \"" + (dir / "2datos.bin.cut") + "\", \"" +
                  (dir / "3datos.bin.cut") + "\": los datos de recuperación reconstruyen 1 de los 2 bloques perdidos");
}

// The survey takes the recovery slices as their headers state them (it
// reads no slice's data); a slice damaged is found by the restore, which
// proves what it rebuilds: rebuilt from another volume, or refused naming
// the lost piece.
TEST_F(Survey, RecoverySlicesDamagedAreTheRestoresToFind)
{
    struct Case {
        const char* what;
        std::int32_t recovery;
        bool rebuilt;
    };
    const Case cases[] = {
        {"its only recovery slice damaged: refused naming the lost piece", 1, false},
        {"one of two slices damaged: rebuilt from the other volume", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir set;
        const std::string source = set / "datos.bin";
        std::string original(900000, 'd');
        for (std::size_t i = 0; i < original.size(); ++i)
            original[i] = static_cast<char>((i * 7919) >> 3);
        testfiles::Write(source, original);
        CutRequest request(source, set.Dir(), kDefaultBlockSize, 4);
        request.writeChecksumList = true;
        request.recoverySlices = c.recovery;
        RecordingMonitor cutting;
        cutting.recordCalls = false;
        ASSERT_TRUE(Cut(request, cutting).Done());
        platform::DeleteFileAt(source);
        platform::DeleteFileAt(set / "3datos.bin.cut");
        // A byte of the first volume's slice data, past its header.
        const std::string volume = set / RecoveryFileNames(OwnRecoveryStem("datos.bin"), c.recovery)[1];
        std::string bytes = testfiles::Read(volume);
        ASSERT_GT(bytes.size(), 200000u);
        bytes[bytes.size() / 2] ^= 0x01;
        testfiles::Write(volume, bytes);

        SurveyPieces(set / "1datos.bin.cut", fields);
        EXPECT_EQ(fields.StaticText10.caption,
                  "\"datos.bin\" dividido en 4 partes, se reconstruirán \"3datos.bin.cut\"");

        TempDir out;
        RestoreRequest restore(set / "1datos.bin.cut", out.Dir());
        RecordingMonitor monitor;
        monitor.recordCalls = false;
        const Outcome outcome = Restore(restore, monitor);
        if (c.rebuilt) {
            ASSERT_TRUE(outcome.Done()) << outcome.message;
            EXPECT_EQ(outcome.rebuiltPieces, std::vector<std::string>{set / "3datos.bin.cut"});
            EXPECT_TRUE(testfiles::Read(out / "datos.bin") == original);
        } else {
            EXPECT_EQ(outcome.failure, Failure::Damaged) << outcome.message;
            EXPECT_EQ(outcome.lostPieces, std::vector<std::string>{set / "3datos.bin.cut"});
            EXPECT_NE(OutcomeText(outcome).find("3datos.bin.cut"), std::string::npos) << OutcomeText(outcome);
            EXPECT_FALSE(testfiles::Exists(out / "datos.bin"));
        }
    }
}

#ifdef __linux__
// The bytes this process has read through the system so far.
std::uint64_t BytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// A set with a piece lost and 8 MB of recovery data beside it: the survey
// says what it will rebuild after reading the packets' headers and small
// packets, not the slices' data.
TEST_F(Survey, ReadsNoRecoverySliceData)
{
    const std::string source = dir / "datos.bin";
    testfiles::Write(source, std::string(16000000, 'd'));
    ASSERT_TRUE(CutWithRecovery(source, dir.Dir(), 2, 1));
    platform::DeleteFileAt(source);
    platform::DeleteFileAt(dir / "2datos.bin.cut");
    ASSERT_GT(std::filesystem::file_size(dir / "datos.bin.cut.vol0+1.par2"), 8000000u);

    const std::uint64_t before = BytesRead();
    SurveyPieces(dir / "1datos.bin.cut", fields);
    const std::uint64_t read = BytesRead() - before;
    EXPECT_EQ(fields.StaticText10.caption, "\"datos.bin\" dividido en 2 partes, se reconstruirán \"2datos.bin.cut\"");
    EXPECT_LT(read, 1000000u);
}
#endif

TEST_F(Survey, CountsAndSizesOfTheFamilies)
{
    const SetRow rows[] = {
        {"a.0001", {{"a.0001", 1048000}, {"a.0002", 0}, {"a.0003", 0}}, "3", "1023 KB", "1 MB", nullptr},
        {"b.0", {{"b.0", 1000}, {"b.1", 23}, {"b.2", 0}, {"b.3", 0}, {"b.4", 0}}, "5", "0 KB", "0,0009761 MB", nullptr},
        {"c.kk0", {{"c.kk0", 10}}, "1", "0 KB", "9,542E-0006 MB", nullptr},
        // Pieces behind a gap are not added, and the gap refuses the set
        // before the restore.
        {"1d.cut", {{"1d.cut", 2048}, {"2d.cut", 2048}, {"4d.cut", 2048}}, "2", "4 KB", "0,003908 MB", "3d.cut"},
        // The set starts at piece 1, wherever the chosen piece is.
        {"5e.cut", {{"5e.cut", 100}, {"6e.cut", 100}}, "0", "0 KB", "0 MB", "1e.cut"},
        // The runs of GNU split, from any piece: letters, and split -d's
        // digits that widen past .89.
        {"f.ab", {{"f.aa", 2048}, {"f.ab", 2048}, {"f.ac", 1024}}, "3", "5 KB", "0,004885 MB", nullptr},
        {"g.9000", {{"g.00", 1024}, {"g.01", 1024}, {"g.9000", 1024}}, "2", "2 KB", "0,001954 MB", "g.02"},
        // A ".0" piece past 9, and a four-digit run past 9.
        {"h.10",
         {{"h.0", 1},
          {"h.1", 1},
          {"h.2", 1},
          {"h.3", 1},
          {"h.4", 1},
          {"h.5", 1},
          {"h.6", 1},
          {"h.7", 1},
          {"h.8", 1},
          {"h.9", 1},
          {"h.10", 1}},
         "11",
         "0 KB",
         "1,05E-0005 MB",
         nullptr},
        {"i.0010",
         {{"i.0001", 1},
          {"i.0002", 1},
          {"i.0003", 1},
          {"i.0004", 1},
          {"i.0005", 1},
          {"i.0006", 1},
          {"i.0007", 1},
          {"i.0008", 1},
          {"i.0009", 1},
          {"i.0010", 1}},
         "10",
         "0 KB",
         "9,542E-0006 MB",
         nullptr},
    };
    for (const SetRow& row : rows) {
        SCOPED_TRACE(row.chosen);
        for (const auto& [name, size] : row.pieces)
            Piece(name, size);
        RestoreFields result;
        SurveyPieces(dir / row.chosen, result);
        const std::string& summary = result.StaticText10.caption;
        if (row.missing) {
            const std::string refusal = "No se puede restaurar: Falta la parte \"" + (dir / row.missing) + "\"";
            EXPECT_EQ(summary.substr(0, refusal.size()), refusal);
            EXPECT_EQ("No se puede restaurar: " + result.StaticText10.hint, summary);
        } else {
            EXPECT_EQ(summary.substr(summary.find("en ") + 3), std::string(row.count) + " partes, sin comprobar");
        }
        EXPECT_EQ(result.StaticText8.caption, row.kb);
        EXPECT_EQ(result.StaticText8.hint, row.mb);
        EXPECT_FALSE(result.SpeedButton8Enabled);  // no output directory yet
    }
}

TEST_F(Survey, ADirectoryNamedLikeAPieceEndsTheSet)
{
    Piece("v.0", 10);
    std::filesystem::create_directory(dir / "v.1");
    Piece("v.2", 10);
    SurveyPieces(dir / "v.0", fields);
    EXPECT_EQ(fields.StaticText10.caption, "No se puede restaurar: Falta la parte \"" + (dir / "v.1") +
                                               "\", pero existe la parte posterior \"" + (dir / "v.2") +
                                               "\": el archivo no se puede restaurar completo.");
}

TEST_F(Survey, APieceThatCannotBeMeasuredLeavesTheEarlierFields)
{
    fields.StaticText8 = {"7 KB", "0,006 MB", true};
    fields.StaticText9.caption = "old";
    fields.StaticText10.caption = "\"old\" dividido en 2 partes";
    Piece("1new.cut", 10);
    Piece("2new.cut", 10);
    {
        // Must stay alive during the survey: the second piece is still found, but opening it
        // fails.
        testfiles::Unopenable held(dir / "2new.cut");
        ASSERT_TRUE(held.Ok());
        EXPECT_THROW(SurveyPieces(dir / "1new.cut", fields), FileError);
    }
    // The chosen name and the white flags are written before the pieces are measured; sizes, set
    // name and count only after.
    EXPECT_EQ(fields.StaticText7.caption, "1new.cut");
    EXPECT_TRUE(fields.StaticText9.white);
    EXPECT_EQ(fields.StaticText8.caption, "7 KB");
    EXPECT_EQ(fields.StaticText9.caption, "old");
    EXPECT_EQ(fields.StaticText10.caption, "\"old\" dividido en 2 partes");
}

TEST_F(Survey, SetsPast4GBAreAddedWithoutOverflow)
{
    for (const char* name : {"big.0", "big.1", "big.2"}) {
        Piece(name, 0);
        // Three pieces make 6442450944 bytes, or 6291456 KB; a 32-bit sum would wrap to
        // 2147483648.
        std::filesystem::resize_file(dir / name, std::uintmax_t{2} << 30);  // sparse 2 GiB each
    }
    SurveyPieces(dir / "big.0", fields);
    EXPECT_EQ(fields.StaticText8.caption, "6291456 KB");
    EXPECT_EQ(fields.StaticText8.hint, "6147 MB");
}

}  // namespace
