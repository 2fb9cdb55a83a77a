// The restore engine: families, foreign headers, outcomes and progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "cut.h"
#include "naming.h"
#include "recording_monitor.h"
#include "restore.h"
#include "survey.h"
#include "test_files.h"

namespace {

using testfiles::TempDir;

class Restore : public testing::Test {
protected:
    void SetUp() override { StopRequested = false; }
    void TearDown() override { StopRequested = false; }

    void Piece(const std::string& name, const std::string& bytes) { testfiles::Write(pieces / name, bytes); }
    // Surveys the set, then restores it into `out` as the restore page does.
    RestoreOutcome Run(const std::string& chosen)
    {
        RestoreFields fields;
        SurveyPieces(pieces / chosen, fields);
        return RestoreFile(out.Dir(), fields.StaticText7.caption, fields.StaticText7.hint, fields.StaticText8.caption,
                           monitor);
    }
    std::string Restored(const std::string& name) const { return testfiles::Read(out / name); }

    TempDir pieces, out;
    RecordingMonitor monitor;
};

TEST_F(Restore, OwnSetInOrderWithItsReports)
{
    const std::string a = testfiles::Pattern(25000, 1), b = testfiles::Pattern(7, 2), c = testfiles::Pattern(10000, 3);
    Piece("1video.avi.cut", a);
    Piece("2video.avi.cut", b);
    Piece("3video.avi.cut", c);
    testfiles::Write(out / "video.avi", std::string(100000, 'x'));  // replaced
    ASSERT_EQ(Run("2video.avi.cut"), RestoreOutcome::Restored);
    EXPECT_EQ(Restored("video.avi"), a + b + c);
    EXPECT_EQ(monitor.panels[0], "");
    EXPECT_EQ(monitor.panels[1], "Restaurado con \xE9xito");
    EXPECT_EQ(monitor.panels[2], "");
    EXPECT_EQ(monitor.progress.Max(), 34 * 1024);
    EXPECT_EQ(monitor.progress.Position(), 34 * 1024);  // held at the maximum
    EXPECT_EQ(monitor.Count("SetStepText(Parte "), 3);
    EXPECT_EQ(monitor.Count("SampleFreeMemory"), 4);  // once per number tried
    // 25000 bytes: 10000, 10000, 5000 and an empty read.
    EXPECT_EQ(monitor.calls[7], "SetProgressPosition(10000)");
    EXPECT_EQ(monitor.calls[9], "SetProgressPosition(20000)");
    EXPECT_EQ(monitor.calls[11], "SetProgressPosition(25000)");
    EXPECT_EQ(monitor.calls[13], "SetProgressPosition(25000)");
}

TEST_F(Restore, ExactReportsOfOnePiece)
{
    Piece("1a.cut", "abc");
    ASSERT_EQ(RestoreFile(out.Dir(), "1a.cut", pieces / "1a.cut", "1 KB", monitor), RestoreOutcome::Restored);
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
                                               "PumpEvents",
                                               "SetStepText()",
                                               "SetMessageText(Restaurado con \xE9xito)",
                                               "SetMemoryText()"};
    EXPECT_EQ(monitor.calls, expected);
    EXPECT_EQ(Restored("a"), "abc");
}

// A header: "?", 13 fixed bytes, then three fields ending in "?" with 4-byte values.
std::string Header(const std::string& fixed13 = std::string(13, 'h'), const std::string& field1 = "a?")
{
    return "?" + fixed13 + field1 + "1234" + "b?" + "5678" + "c?" + "9012";
}

struct HeaderRow {
    const char* what;
    std::string first, later;
    std::optional<std::string> restored;  // nothing: the run fails
};

TEST_F(Restore, ForeignHeaders)
{
    const std::string data = "DATA", more = "more";
    const HeaderRow rows[] = {
        {"a 32-byte header", Header() + data, more, data + more},
        {"a ? among the fixed bytes", Header("hh?hhhhhhhhhh") + data, more, data + more},
        {"a ? at byte 14", Header(std::string(13, 'h'), "?") + data, more, data + more},
        {"no ? first", "x" + Header() + data, more, "x" + Header() + data + more},
        {"a later piece with one ?", data, "?" + more, data + "?" + more},
        {"a later piece with a header", data, "?????" + Header().substr(5) + more, data + more},
        {"an empty first piece", "", more, more},
        {"a header and nothing else", Header(), more, more},
        {"a last value cut short", Header().substr(0, 30), more, more},
        {"a header cut short", "?" + std::string(13, 'h') + "a?1234b", more, std::nullopt},
        {"a ? and nothing after it", "?", more, std::nullopt},
    };
    for (const HeaderRow& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir set;
        testfiles::Write(set / "f.bin.0", row.first);
        testfiles::Write(set / "f.bin.1", row.later);
        const auto outcome = RestoreFile(out.Dir(), "f.bin.0", set / "f.bin.0", "0 KB", monitor);
        if (row.restored) {
            EXPECT_EQ(outcome, RestoreOutcome::Restored);
            EXPECT_EQ(Restored("f.bin"), *row.restored);
        } else {
            EXPECT_EQ(outcome, RestoreOutcome::Failed);
            EXPECT_EQ(monitor.panels[1], "Error en archivos");
        }
    }
}

TEST_F(Restore, OwnPiecesNeverHaveAHeader)
{
    Piece("1h.cut", Header() + "x");
    ASSERT_EQ(Run("1h.cut"), RestoreOutcome::Restored);
    EXPECT_EQ(Restored("h"), Header() + "x");
}

TEST_F(Restore, FamiliesWithTenOrMorePieces)
{
    struct Family {
        const char* chosen;
        const char* restored;
        int first, count;
    };
    for (const Family& family : {Family{"v.avi.0", "v.avi", 0, 12}, Family{"v.avi.kk0", "v.avi", 0, 11},
                                 Family{"v.avi.0001", "v.avi", 1, 10}}) {
        SCOPED_TRACE(family.chosen);
        const PieceSetPattern pattern = PieceSetPatternOf(family.chosen);
        std::string expected;
        for (int n = family.first; n < family.first + family.count; ++n) {
            const std::string bytes = testfiles::Pattern(100 + n, n);
            Piece(PieceNameAt(pattern, n), bytes);
            expected += bytes;
        }
        RecordingMonitor recorder;
        RestoreFields fields;
        SurveyPieces(pieces / family.chosen, fields);
        ASSERT_EQ(RestoreFile(out.Dir(), family.chosen, pieces / family.chosen, fields.StaticText8.caption, recorder),
                  RestoreOutcome::Restored);
        EXPECT_EQ(Restored(family.restored), expected);
        EXPECT_EQ(recorder.Count("SetStepText(Parte "), family.count);
        EXPECT_EQ(recorder.Count("SetStepText(Parte " + std::to_string(family.count) + ")"), 1);
    }
}

TEST_F(Restore, SetEndsAtAGapOrADirectory)
{
    Piece("1g.cut", "one");
    Piece("3g.cut", "three");
    ASSERT_EQ(Run("1g.cut"), RestoreOutcome::Restored);
    EXPECT_EQ(Restored("g"), "one");

    Piece("d.0", "zero");
    std::filesystem::create_directory(pieces / "d.1");
    Piece("d.2", "two");
    ASSERT_EQ(Run("d.0"), RestoreOutcome::Restored);
    EXPECT_EQ(Restored("d"), "zero");
}

TEST_F(Restore, WithoutItsFirstPieceNothingIsCreatedOrReplaced)
{
    testfiles::Write(out / "m", "precious");
    EXPECT_EQ(RestoreFile(out.Dir(), "2m.cut", pieces / "2m.cut", "0 KB", monitor), RestoreOutcome::Failed);
    EXPECT_EQ(Restored("m"), "precious");
    EXPECT_EQ(monitor.panels[1], "Error en archivos");
}

TEST_F(Restore, CancelDeletesTheOutputAndKeepsThePieces)
{
    const std::string a = testfiles::Pattern(30000, 1), b = testfiles::Pattern(30000, 2);
    Piece("1c.cut", a);
    Piece("2c.cut", b);
    const long handles = testfiles::OpenHandleCount();
    monitor.onPump = [&](int) {
        if (monitor.panels[0] == "Parte 2" && monitor.progress.Position() >= 40000)
            StopRequested = true;
    };
    ASSERT_EQ(Run("1c.cut"), RestoreOutcome::Cancelled);
    EXPECT_FALSE(testfiles::Exists(out / "c"));
    EXPECT_EQ(testfiles::Read(pieces / "1c.cut"), a);
    EXPECT_EQ(testfiles::Read(pieces / "2c.cut"), b);
    EXPECT_EQ(monitor.progress.Position(), 0);
    EXPECT_EQ(monitor.panels[0], "");
    EXPECT_EQ(monitor.panels[1], "Proceso cancelado por el usuario");
    EXPECT_EQ(monitor.panels[2], "");
    EXPECT_TRUE(StopRequested);
    EXPECT_EQ(testfiles::OpenHandleCount(), handles);
}

TEST_F(Restore, StopAroundTheLastRead)
{
    Piece("1s.cut", std::string(15000, 's'));
    // Pumps: free memory (1), block of 10000 (2), block of 5000 (3), empty
    // read (4), after the piece (5). A click in the pump of the last block
    // with data is seen before the empty read; one after it is not.
    for (const auto& [pump, outcome] :
         {std::pair{3, RestoreOutcome::Cancelled}, std::pair{4, RestoreOutcome::Restored}}) {
        SCOPED_TRACE(pump);
        RecordingMonitor recorder;
        recorder.onPump = [pump = pump](int at) {
            if (at == pump)
                StopRequested = true;
        };
        EXPECT_EQ(RestoreFile(out.Dir(), "1s.cut", pieces / "1s.cut", "14 KB", recorder), outcome);
        EXPECT_EQ(testfiles::Exists(out / "s"), outcome == RestoreOutcome::Restored);
    }
}

TEST_F(Restore, FailuresKeepTheOutputSoFar)
{
    Piece("1f.cut", "first");
    Piece("2f.cut", "second");
    RestoreFields fields;
    SurveyPieces(pieces / "1f.cut", fields);
    const long handles = testfiles::OpenHandleCount();
    {
        // Taken by another program between the survey and the restore.
        testfiles::Unopenable held(pieces / "2f.cut");
        ASSERT_TRUE(held.Ok());
        EXPECT_EQ(RestoreFile(out.Dir(), "1f.cut", pieces / "1f.cut", fields.StaticText8.caption, monitor),
                  RestoreOutcome::Failed);
    }
    EXPECT_EQ(Restored("f"), "first");
    EXPECT_EQ(monitor.panels[1], "Error en archivos");
    EXPECT_TRUE(std::filesystem::remove(out / "f"));  // closed: it goes at once
    EXPECT_EQ(testfiles::OpenHandleCount(), handles);

    struct Row {
        const char* what;
        std::string directory, sizeText;
    };
    std::filesystem::create_directories(std::filesystem::path(out / "taken") / "f");
    for (const Row& row : {Row{"size text", out.Dir(), "12x KB"}, Row{"output is a directory", out / "taken", "0 KB"},
                           Row{"output directory gone", out / "gone", "0 KB"}}) {
        SCOPED_TRACE(row.what);
        RecordingMonitor recorder;
        EXPECT_EQ(RestoreFile(row.directory, "1f.cut", pieces / "1f.cut", row.sizeText, recorder),
                  RestoreOutcome::Failed);
        EXPECT_EQ(recorder.panels[0], "");
        EXPECT_EQ(recorder.panels[1], "Error en archivos");
        EXPECT_EQ(recorder.panels[2], "");
        EXPECT_EQ(testfiles::OpenHandleCount(), handles);
    }
    EXPECT_EQ(Restored("f"), "");  // the bad size text is read after the output was created
}

TEST_F(Restore, ProgressScalesForSetsPast2GB)
{
    Piece("p.0", std::string(30000, 'p'));
    // The set size text of a 5 GiB set: four bytes make one unit of the bar.
    ASSERT_EQ(RestoreFile(out.Dir(), "p.0", pieces / "p.0", "5242880 KB", monitor), RestoreOutcome::Restored);
    EXPECT_EQ(monitor.progress.Max(), 1342177280);
    EXPECT_EQ(monitor.progress.Position(), 7500);
}

TEST_F(Restore, ACutRestoresToItsSource)
{
    const std::string source = testfiles::Pattern(123457);
    testfiles::Write(pieces / "movie.mkv", source);
    ASSERT_TRUE(CutFile(pieces / "movie.mkv", pieces.Dir(), 4096, 5, monitor));
    ASSERT_EQ(Run("3movie.mkv.cut"), RestoreOutcome::Restored);
    EXPECT_EQ(Restored("movie.mkv"), source);
}

}  // namespace
