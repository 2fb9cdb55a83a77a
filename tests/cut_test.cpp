// The cut engine: block rule, report sequence, stop, failure, and joining.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cut.h"
#include "errors.h"
#include "checksum_list.h"
#include "hashes.h"
#include "naming.h"
#include "platform.h"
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

TEST_F(Cut, StopLeavesNoPieceAndClosesEverything)
{
    // 1000 bytes, 3 pieces, 10-byte blocks: k = 33 blocks of 10 bytes.
    const std::string path = MakeSource(1000);
    const long handles = testfiles::OpenHandleCount();
    // The click is handled in the pump of the 40th block (piece 2, block 7);
    // the cut sees it after writing the next block, before reporting it.
    std::size_t piece2AtTheClick = 0;
    monitor.onPump = [&](int pump) {
        if (pump == 40 + 1) {  // one extra pump follows piece 1
            StopRequested = true;
            piece2AtTheClick = testfiles::Read(PiecePath(2)).size();
        }
    };
    EXPECT_TRUE(::Cut({path, dir.Dir(), 10, 3}, monitor).Stopped());
    EXPECT_EQ(piece2AtTheClick, 70u);
    EXPECT_EQ(monitor.Count("ShowFreeMemory"), 40);
    // A set stopped halfway is no set: its pieces are gone.
    EXPECT_FALSE(testfiles::Exists(PiecePath(1)));
    EXPECT_FALSE(testfiles::Exists(PiecePath(2)));
    EXPECT_FALSE(testfiles::Exists(PiecePath(3)));
    EXPECT_EQ(monitor.panels[0], "");
    EXPECT_EQ(monitor.panels[1], "Proceso cancelado por el usuario");
    EXPECT_EQ(monitor.panels[2], "");
    EXPECT_EQ(monitor.progress.Position(), 0);
    EXPECT_EQ(testfiles::OpenHandleCount(), handles);
    EXPECT_EQ(testfiles::Read(path), source);
    // Nothing holds the source: it goes at once.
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
    EXPECT_EQ(second.Count("SetStepText(Corte 2)"), 1);
    EXPECT_EQ(second.Count("ShowFreeMemory"), 1);
    EXPECT_EQ(second.panels[1], "Proceso cancelado por el usuario");
    EXPECT_FALSE(testfiles::Exists(PiecePath(1)));
    EXPECT_FALSE(testfiles::Exists(PiecePath(2)));
}

TEST_F(Cut, AFailureLeavesNoPieceOfTheCut)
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

    // Piece 2's name is taken by a directory: piece 1, written whole, goes
    // with the failure; the directory stays.
    std::filesystem::create_directory(PiecePath(2));
    RecordingMonitor second;
    const Outcome outcome = ::Cut({path, dir.Dir(), 10, 3}, second);
    EXPECT_TRUE(outcome.Failed());
    EXPECT_EQ(outcome.file, PiecePath(2));
    EXPECT_EQ(second.panels[0], "Execution error");
    EXPECT_EQ(second.panels[2], "");  // cleared after piece 1
    EXPECT_EQ(second.progress.Position(), 32);
    EXPECT_EQ(second.Count("SetStepText(Corte 2)"), 1);
    EXPECT_FALSE(testfiles::Exists(PiecePath(1)));
    EXPECT_TRUE(std::filesystem::is_directory(PiecePath(2)));
    EXPECT_FALSE(testfiles::Exists(PiecePath(3)));
    EXPECT_EQ(testfiles::OpenHandleCount(), handles);
    EXPECT_TRUE(std::filesystem::remove(path));
}

TEST_F(Cut, ASourceOfNoMoreBytesThanPiecesIsRefusedBeforeAnyPiece)
{
    // It would leave no block to count. Refused before piece 1 could
    // replace the first piece of an earlier set.
    const std::string path = MakeSource(3);
    testfiles::Write(PiecePath(1), "an earlier piece 1");
    const Outcome outcome = ::Cut({path, dir.Dir(), 5000, 3}, monitor);
    EXPECT_TRUE(outcome.Failed());
    EXPECT_EQ(outcome.failure, Failure::Request);
    EXPECT_EQ(outcome.file, path);
    EXPECT_EQ(outcome.message, "\"" + path + "\" tiene 3 bytes: no se puede cortar en 3 piezas");
    EXPECT_EQ(monitor.calls, (std::vector<std::string>{"SetStepText()", "SetStepText(Execution error)"}));
    EXPECT_EQ(testfiles::Read(PiecePath(1)), "an earlier piece 1");
    EXPECT_FALSE(testfiles::Exists(PiecePath(2)));
}

TEST_F(Cut, ANewSetLeavesNoPieceOfAnEarlierOneBesideIt)
{
    // An earlier cut of a longer video.avi into 5 pieces, some written in
    // capitals as other tools and old file systems write them; other files
    // and a folder named like a piece.
    std::vector<std::string> earlier = {CutPieceName("video.avi", 1), CutPieceName("video.avi", 2),
                                        CutPieceName("video.avi", 4), "5VIDEO.AVI.CUT", "7video.avi.Cut"};
    if (!platform::kNamesIgnoreCase)
        earlier.push_back("3VIDEO.AVI.CUT");  // beside 3video.avi.cut where names tell case apart
    for (const std::string& name : earlier)
        testfiles::Write(dir / name, std::string(400, 'o'));
    const std::vector<std::string> others = {"1other.avi.cut", "10video.avi.cut", "video.avi.0", "x2video.avi.cut"};
    for (const std::string& name : others)
        testfiles::Write(dir / name, "another file");
    std::filesystem::create_directory(dir / "8video.avi.cut");

    const std::string path = MakeSource(1100);
    ASSERT_TRUE(::Cut({path, dir.Dir(), 100, 3}, monitor).Done());
    std::vector<std::string> pieces;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dir.Dir()))) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && LowerAscii(name).find("video.avi.cut") != std::string::npos &&
            name.find("10") != 0 && name.find("x2") != 0)
            pieces.push_back(LowerAscii(name));
    }
    std::sort(pieces.begin(), pieces.end());
    EXPECT_EQ(pieces, (std::vector<std::string>{"1video.avi.cut", "2video.avi.cut", "3video.avi.cut"}));
    EXPECT_EQ(testfiles::Read(PiecePath(1)) + testfiles::Read(PiecePath(2)) + testfiles::Read(PiecePath(3)), source);
    for (const std::string& name : others)
        EXPECT_EQ(testfiles::Read(dir / name), "another file") << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "8video.avi.cut"));
}

TEST_F(Cut, AStopAfterPieceOneLeavesNeitherSet)
{
    // Piece 1 replaced the earlier set's first piece: the earlier pieces are
    // gone with it, and the stopped cut leaves none of its own.
    for (int n = 1; n <= 4; ++n)
        testfiles::Write(PiecePath(n), std::string(300, 'o'));
    const std::string path = MakeSource(1000);
    monitor.onPump = [](int pump) {
        if (pump == 1)
            StopRequested = true;
    };
    EXPECT_TRUE(::Cut({path, dir.Dir(), 100, 3}, monitor).Stopped());
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(testfiles::Exists(PiecePath(n))) << n;
    EXPECT_EQ(testfiles::Read(path), source);
}

TEST_F(Cut, ASourceThatChangesSizeFailsTheCutAndLeavesNoPiece)
{
    // 1000 bytes in 2 pieces of 100-byte blocks; the source changes in the
    // pump of the third block (300 bytes read), of the seventh (the last
    // piece), or of the last piece's final block.
    struct Row {
        const char* what;
        int pump;
        std::uintmax_t newSize;
        const char* found;
    };
    for (const Row& row :
         {Row{"shrunk in a leading piece", 3, 350, "350"}, Row{"shrunk in the last piece", 7, 650, "650"},
          Row{"shrunk to nothing", 3, 0, "300"}, Row{"grown in a leading piece", 3, 1200, "más"},
          Row{"grown after its last byte was read", 11, 1001, "más"}}) {
        SCOPED_TRACE(row.what);
        TempDir rowDir;
        const std::string path = rowDir / "video.avi";
        testfiles::Write(path, testfiles::Pattern(1000));
        RecordingMonitor recorder;
        recorder.onPump = [&](int pump) {
            if (pump == row.pump)
                std::filesystem::resize_file(path, row.newSize);
        };
        const Outcome outcome = ::Cut({path, rowDir.Dir(), 100, 2}, recorder);
        EXPECT_TRUE(outcome.Failed());
        EXPECT_EQ(outcome.failure, Failure::SourceChanged);
        EXPECT_EQ(outcome.file, path);
        EXPECT_EQ(outcome.message, "El tamaño de \"" + path +
                                       "\" ha cambiado durante el corte: 1000 bytes al empezar, " + row.found +
                                       " al leerlo.");
        EXPECT_EQ(recorder.panels[0], "Execution error");
        EXPECT_FALSE(testfiles::Exists(rowDir / CutPieceName("video.avi", 1)));
        EXPECT_FALSE(testfiles::Exists(rowDir / CutPieceName("video.avi", 2)));
    }
}

Sha256Digest DigestOf(const std::string& data)
{
    Sha256 hash;
    hash.Update(data.data(), data.size());
    return hash.Finish();
}

TEST_F(Cut, TheChecksumListNamesEachPieceAndTheSourceWhenAskedFor)
{
    const std::string path = MakeSource(10007);
    for (const std::int32_t block : {1, 7, 5000}) {
        SCOPED_TRACE(block);
        CutRequest request(path, dir.Dir(), block, 3);
        request.writeChecksumList = true;
        ASSERT_TRUE(::Cut(request, monitor).Done());
        const std::vector<ChecksumLine> list = ParseChecksumList(testfiles::Read(dir / "video.avi.cut.sha256"));
        ASSERT_EQ(list.size(), 4u);
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(list[n - 1].name, CutPieceName("video.avi", n));
            EXPECT_EQ(list[n - 1].digest, DigestOf(testfiles::Read(PiecePath(n)))) << n;
        }
        EXPECT_EQ(list[3].name, "video.avi");
        EXPECT_EQ(list[3].digest, DigestOf(source));
    }
    // Not asked for, there is none; the earlier one went with its set.
    ASSERT_TRUE(::Cut({path, dir.Dir(), 100, 3}, monitor).Done());
    EXPECT_FALSE(testfiles::Exists(dir / "video.avi.cut.sha256"));
}

TEST_F(Cut, NoChecksumListStaysBesidePiecesItDoesNotDescribe)
{
    const std::string path = MakeSource(3000);
    struct Row {
        const char* what;
        int stopAtPump;     // 0: none
        bool failAtPiece3;  // a directory takes piece 3's name
    };
    for (const Row& row : {Row{"stopped", 5, false}, Row{"failed", 0, true}}) {
        SCOPED_TRACE(row.what);
        // The list of an earlier cut, in capitals as other tools write names.
        testfiles::Write(dir / "VIDEO.AVI.CUT.SHA256", "an earlier list");
        testfiles::Write(dir / "video.avi.cut.sha256", "an earlier list");
        if (row.failAtPiece3)
            std::filesystem::create_directory(PiecePath(3));
        RecordingMonitor recorder;
        recorder.onPump = [&](int pump) {
            if (pump == row.stopAtPump)
                StopRequested = true;
        };
        CutRequest request(path, dir.Dir(), 100, 3);
        request.writeChecksumList = true;
        EXPECT_FALSE(::Cut(request, recorder).Done());
        for (const char* name : {"VIDEO.AVI.CUT.SHA256", "video.avi.cut.sha256"})
            EXPECT_FALSE(testfiles::Exists(dir / name)) << name;
        StopRequested = false;
        std::filesystem::remove(PiecePath(3));
    }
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
    // holds the first block at that pump.
    for (const std::int64_t size : {std::int64_t{1} << 31, std::int64_t{5000000000}}) {
        SCOPED_TRACE(size);
        TempDir bigDir;
        testfiles::MakeSparse(bigDir / "big.bin", size, {{0, "head"}});
        RecordingMonitor recorder;
        std::string firstBlock;
        recorder.onPump = [&](int pump) {
            if (pump == 1) {
                StopRequested = true;
                firstBlock = testfiles::Read(bigDir / CutPieceName("big.bin", 1));
            }
        };
        EXPECT_TRUE(::Cut({bigDir / "big.bin", bigDir.Dir(), 5000, 2}, recorder).Stopped());
        EXPECT_EQ(recorder.Count("SetProgressMax(" + std::to_string(size / 5000) + ")"), 1);
        EXPECT_EQ(recorder.panels[1], "Proceso cancelado por el usuario");
        EXPECT_TRUE(firstBlock == "head" + std::string(4996, '\0'));
        EXPECT_FALSE(testfiles::Exists(bigDir / CutPieceName("big.bin", 1)));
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
