// The cut engine: block rule, report sequence, stop, failure, and joining.
#include <gtest/gtest.h>

#include <filesystem>

#include "cut.h"
#include "errors.h"
#include "naming.h"
#include "recording_monitor.h"
#include "sparse_files.h"
#include "test_files.h"

namespace {

using testfiles::TempDir;

class Cut : public testing::Test {
protected:
    void SetUp() override { StopRequested = false; }
    void TearDown() override { StopRequested = false; }

    std::string PiecePath(int n) const { return dir / CutPieceName("video.avi", n); }
    std::string MakeSource(std::size_t size)
    {
        source = testfiles::Pattern(size);
        const std::string path = dir / "video.avi";
        testfiles::Write(path, source);
        return path;
    }

    TempDir dir;
    std::string source;
    RecordingMonitor monitor;
};

struct BlockRuleRow {
    std::int32_t S, Q, B0;
    std::vector<std::size_t> pieces;
    std::int32_t max, lastPosition;
};

TEST_F(Cut, WorkedExamplesOfTheBlockRule)
{
    const BlockRuleRow rows[] = {
        {1000000, 3, 5000, {330000, 330000, 340000}, 200, 200},
        {1000001, 3, 5000, {330000, 330000, 340001}, 200, 201},
        {100000, 3, 50000, {25000, 25000, 50000}, 4, 4},
        {10001, 2, 5000, {3333, 6668}, 3, 4},
        {3, 2, 5000, {1, 2}, 3, 3},
    };
    for (const BlockRuleRow& row : rows) {
        SCOPED_TRACE(row.S);
        TempDir rowDir;
        RecordingMonitor recorder;
        source = testfiles::Pattern(static_cast<std::size_t>(row.S));
        testfiles::Write(rowDir / "video.avi", source);
        ASSERT_TRUE(::Cut({rowDir / "video.avi", rowDir.Dir(), row.B0, row.Q}, recorder).Done());
        std::string joined;
        for (int n = 1; n <= row.Q; ++n) {
            const std::string piece = testfiles::Read(rowDir / CutPieceName("video.avi", n));
            EXPECT_EQ(piece.size(), row.pieces[n - 1]) << "piece " << n;
            joined += piece;
        }
        EXPECT_FALSE(testfiles::Exists(rowDir / CutPieceName("video.avi", row.Q + 1)));
        EXPECT_EQ(joined, source);
        EXPECT_EQ(recorder.progress.Max(), row.max);
        EXPECT_EQ(recorder.calls[recorder.calls.size() - 3],
                  "SetProgressPosition(" + std::to_string(row.lastPosition) + ")");
        EXPECT_EQ(recorder.progress.Position(), std::min(row.lastPosition, row.max));  // the bar shows full
    }
}

TEST_F(Cut, ReportsEveryBlockInOrder)
{
    // 10 bytes in 2 pieces with 2-byte blocks: P = 5, B = 2, k = 2.
    const std::string path = MakeSource(10);
    monitor.freeMemory = 5 * 1048576 + 1023;
    monitor.panels[1] = "Talvando: video.avi";
    ASSERT_TRUE(::Cut({path, dir.Dir(), 2, 2}, monitor).Done());
    const std::vector<std::string> block = {"ShowFreeMemory(5243903)", "PumpEvents", "SetProgressMax(5)"};
    std::vector<std::string> expected = {"SetStepText()", "SampleFreeMemory", "SetStepText(Corte 1)"};
    for (int position : {0, 1}) {
        expected.insert(expected.end(), block.begin(), block.end());
        expected.push_back("SetProgressPosition(" + std::to_string(position) + ")");
    }
    expected.insert(expected.end(), {"PumpEvents", "SetMemoryText()", "SampleFreeMemory", "SetStepText(Corte 2)"});
    for (int position : {2, 3, 4, 5}) {  // 2 + 2 + 2 bytes, then the empty read
        expected.insert(expected.end(), block.begin(), block.end());
        expected.push_back("SetProgressPosition(" + std::to_string(position) + ")");
    }
    expected.insert(expected.end(), {"PumpEvents", "SetMemoryText()"});
    EXPECT_EQ(monitor.calls, expected);
    EXPECT_EQ(testfiles::Read(PiecePath(1)).size(), 4u);
    EXPECT_EQ(testfiles::Read(PiecePath(2)).size(), 6u);
    EXPECT_EQ(monitor.panels[1], "Talvando: video.avi");  // the cut leaves the message to its caller
}

TEST_F(Cut, StopKeepsTheBlocksWrittenAndClosesEverything)
{
    // 1000 bytes, 3 pieces, 10-byte blocks: k = 33 blocks of 10 bytes.
    const std::string path = MakeSource(1000);
    const long handles = testfiles::OpenHandleCount();
    // The click is handled in the pump of the 40th block (piece 2, block 7);
    // the cut sees it after writing the next block.
    monitor.onPump = [](int pump) {
        if (pump == 40 + 1)  // one extra pump follows piece 1
            StopRequested = true;
    };
    EXPECT_TRUE(::Cut({path, dir.Dir(), 10, 3}, monitor).Stopped());
    EXPECT_EQ(testfiles::Read(PiecePath(1)), source.substr(0, 330));
    EXPECT_EQ(testfiles::Read(PiecePath(2)), source.substr(330, 80));
    EXPECT_FALSE(testfiles::Exists(PiecePath(3)));
    EXPECT_EQ(monitor.panels[0], "");
    EXPECT_EQ(monitor.panels[1], "Proceso cancelado por el usuario");
    EXPECT_EQ(monitor.panels[2], "");
    EXPECT_EQ(monitor.progress.Position(), 0);
    EXPECT_EQ(testfiles::OpenHandleCount(), handles);
    // Nothing holds the files: they go at once.
    EXPECT_TRUE(std::filesystem::remove(PiecePath(2)));
    EXPECT_TRUE(std::filesystem::remove(path));
}

TEST_F(Cut, StopSeenOnlyAfterTheNextBlockAndNeverAfterTheEndingRead)
{
    const std::string path = MakeSource(30);  // 3 pieces of 10 bytes in 10-byte blocks
    // Blocks of 9 bytes: pumps 1 and 2 for piece 1 (its block, after it), 3
    // and 4 for piece 2, then 9 bytes (5), 3 bytes (6), the empty read (7).
    monitor.onPump = [](int pump) {
        if (pump == 7)
            StopRequested = true;
    };
    EXPECT_TRUE(::Cut({path, dir.Dir(), 9, 3}, monitor).Done());
    EXPECT_EQ(monitor.panels[1], "");

    // A request left over from before is the caller's to clear; the engine
    // only reads it. Set during the pump after piece 1, it stops the first
    // block of piece 2, which has been created by then.
    RecordingMonitor second;
    second.onPump = [](int pump) {
        if (pump == 2)
            StopRequested = true;
    };
    StopRequested = false;
    EXPECT_TRUE(::Cut({path, dir.Dir(), 9, 3}, second).Stopped());
    EXPECT_EQ(testfiles::Read(PiecePath(2)).size(), 9u);
    EXPECT_EQ(second.panels[1], "Proceso cancelado por el usuario");
}

TEST_F(Cut, FailurePathKeepsWhatWasWritten)
{
    const std::string path = MakeSource(1000);
    const long handles = testfiles::OpenHandleCount();

    // The output directory was removed after it was chosen.
    monitor.panels[1] = "Talvando: video.avi";
    const Outcome gone = ::Cut({path, dir / "gone", 10, 3}, monitor);
    EXPECT_TRUE(gone.Failed());
    EXPECT_EQ(gone.failure, Failure::FileOperation);
    EXPECT_EQ(gone.file, JoinPath(dir / "gone", CutPieceName("video.avi", 1)));
    EXPECT_NE(gone.systemCode, 0u);
    EXPECT_FALSE(gone.systemText.empty());
    EXPECT_EQ(monitor.panels[0], "Execution error");
    EXPECT_EQ(monitor.panels[1], "Talvando: video.avi");
    EXPECT_EQ(testfiles::OpenHandleCount(), handles);

    // Piece 2's name is taken by a directory: piece 1 stays complete.
    std::filesystem::create_directory(PiecePath(2));
    RecordingMonitor second;
    EXPECT_TRUE(::Cut({path, dir.Dir(), 10, 3}, second).Failed());
    EXPECT_EQ(second.panels[0], "Execution error");
    EXPECT_EQ(second.panels[2], "");  // cleared after piece 1
    EXPECT_EQ(second.progress.Position(), 32);
    EXPECT_EQ(testfiles::Read(PiecePath(1)), source.substr(0, 330));
    EXPECT_FALSE(testfiles::Exists(PiecePath(3)));
    EXPECT_EQ(testfiles::OpenHandleCount(), handles);
    EXPECT_TRUE(std::filesystem::remove(PiecePath(1)));
    EXPECT_TRUE(std::filesystem::remove(path));
}

TEST_F(Cut, TinySourceTakesTheFailurePathAfterOneEmptyPiece)
{
    const std::string path = MakeSource(2);
    const Outcome outcome = ::Cut({path, dir.Dir(), 5000, 3}, monitor);
    EXPECT_TRUE(outcome.Failed());
    EXPECT_EQ(outcome.file, path);
    EXPECT_EQ(monitor.panels[0], "Execution error");
    EXPECT_EQ(testfiles::Read(PiecePath(1)), "");
    EXPECT_FALSE(testfiles::Exists(PiecePath(2)));
    EXPECT_EQ(monitor.Count("PumpEvents"), 1);
    EXPECT_EQ(monitor.Count("ShowFreeMemory"), 1);
    EXPECT_TRUE(std::filesystem::remove(PiecePath(1)));
}

TEST_F(Cut, ReplacesExistingPiecesAndRefusesWhatItCannotOpen)
{
    const std::string path = MakeSource(100);
    testfiles::Write(PiecePath(1), std::string(5000, 'x'));
    ASSERT_TRUE(::Cut({path, dir.Dir(), 10, 2}, monitor).Done());
    EXPECT_EQ(testfiles::Read(PiecePath(1)), source.substr(0, 50));

    RecordingMonitor missing;
    missing.panels[0] = "Para + Info:";
    const Outcome gone = ::Cut({dir / "gone.avi", dir.Dir(), 10, 2}, missing);
    EXPECT_EQ(gone.failure, Failure::SourceUnreadable);
    EXPECT_EQ(gone.file, dir / "gone.avi");
    EXPECT_EQ(missing.calls, std::vector<std::string>{"SetStepText()"});
    EXPECT_FALSE(testfiles::Exists(dir / CutPieceName("gone.avi", 1)));
    // A directory is no source.
    EXPECT_EQ(::Cut({dir.Dir(), dir.Dir(), 10, 2}, missing).failure, Failure::SourceUnreadable);
}

TEST_F(Cut, RefusesABlockOrACountOutOfRangeBeforeOpeningAnything)
{
    // Whatever its caller: a block past the buffer would overrun it.
    const std::string path = MakeSource(1000000);
    struct Row {
        std::int64_t block;
        std::int32_t pieces;
    };
    for (const Row& row : {Row{0, 3}, Row{-1, 3}, Row{kLargestBlockSize + 1, 3}, Row{std::int64_t{1} << 40, 3},
                           Row{5000, 1}, Row{5000, 10}, Row{5000, -2}}) {
        SCOPED_TRACE(std::to_string(row.block) + " bytes, " + std::to_string(row.pieces) + " pieces");
        RecordingMonitor recorder;
        const Outcome outcome = ::Cut({path, dir.Dir(), row.block, row.pieces}, recorder);
        EXPECT_TRUE(outcome.Failed());
        EXPECT_EQ(outcome.failure, Failure::Request);
        EXPECT_FALSE(outcome.message.empty());
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"SetStepText()", "SetStepText(Execution error)"}));
        EXPECT_FALSE(testfiles::Exists(PiecePath(1)));
    }
    // The largest block is taken.
    EXPECT_TRUE(::Cut({path, dir.Dir(), kLargestBlockSize, kMostPieces}, monitor).Done());
}

TEST_F(Cut, TakesSourcesOf2GBAndMore)
{
    // Sparse sources at 2^31 and past 2^32 bytes, stopped at the first pump:
    // the rule's block count shows as the bar's maximum, and the first piece
    // holds the two blocks written up to the stop.
    for (const std::int64_t size : {std::int64_t{1} << 31, std::int64_t{5000000000}}) {
        SCOPED_TRACE(size);
        TempDir bigDir;
        testfiles::MakeSparse(bigDir / "big.bin", size, {{0, "head"}});
        RecordingMonitor recorder;
        recorder.onPump = [](int pump) {
            if (pump == 1)
                StopRequested = true;
        };
        EXPECT_TRUE(::Cut({bigDir / "big.bin", bigDir.Dir(), 5000, 2}, recorder).Stopped());
        EXPECT_EQ(recorder.Count("SetProgressMax(" + std::to_string(size / 5000) + ")"), 1);
        EXPECT_EQ(recorder.panels[1], "Proceso cancelado por el usuario");
        EXPECT_EQ(testfiles::Read(bigDir / CutPieceName("big.bin", 1)), "head" + std::string(9996, '\0'));
        EXPECT_FALSE(testfiles::Exists(bigDir / CutPieceName("big.bin", 2)));
        StopRequested = false;
    }
}

TEST_F(Cut, JoiningThePiecesGivesBackTheSource)
{
    monitor.recordCalls = false;
    for (std::size_t size : {4u, 7u, 100u, 1023u, 4096u, 65537u, 250001u}) {
        for (std::int32_t count : {2, 3, 7, 9}) {
            for (std::int32_t block : {1, 2, 7, 4096, 100000}) {
                if (size <= static_cast<std::size_t>(count) || size / static_cast<std::size_t>(block) > 20000)
                    continue;
                SCOPED_TRACE(std::to_string(size) + " bytes, " + std::to_string(count) + " pieces, blocks of " +
                             std::to_string(block));
                const std::string path = MakeSource(size);
                ASSERT_TRUE(::Cut({path, dir.Dir(), block, count}, monitor).Done());
                std::string joined;
                for (int n = 1; n <= count; ++n)
                    joined += testfiles::Read(PiecePath(n));
                ASSERT_EQ(joined, source);
            }
        }
    }
}

}  // namespace
