// A disk that fills up for real under the cut and the restore: a tmpfs a
// few pages large as the output folder.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "fault_checks.h"
#include "sparse_files.h"

namespace {

using faults::SmallDisk;
using testfiles::TempDir;

class FullDisk : public faults::StopClearedTest {};

// 3 pieces of 4 blocks of 4096 bytes, a page each: a disk of p pages holds
// the first p blocks and refuses the next.
constexpr std::int32_t kBlock = 4096, kPieces = 3, kBlocksPerPiece = 4;
constexpr std::size_t kPieceSize = kBlock * kBlocksPerPiece;

struct CutRow {
    const char* disk;
    std::uintmax_t pages;
    int failingPiece;
};

TEST_F(FullDisk, CutFailsInTheFirstAMiddleAndTheLastPiece)
{
    const TempDir sourceDir;
    const std::string source = testfiles::Pattern(kPieceSize * kPieces);
    const std::string sourcePath = sourceDir / "video.avi";
    testfiles::Write(sourcePath, source);
    const auto sourceFiles = faults::FilesIn(sourceDir.Dir());

    for (const CutRow& row : {CutRow{"cut-first", 2, 1}, CutRow{"cut-middle", 6, 2}, CutRow{"cut-last", 10, 3}}) {
        SCOPED_TRACE(row.disk);
        SmallDisk disk(row.disk, row.pages);
        SKIP_WITHOUT(disk);
        const faults::HandleWatch handles;
        RecordingMonitor monitor;
        monitor.panels[1] = "Talvando: video.avi";
        const Outcome outcome = Cut({sourcePath, disk.Dir(), kBlock, kPieces}, monitor);
        EXPECT_EQ(outcome.failure, Failure::FileOperation);
        EXPECT_EQ(outcome.file, JoinPath(disk.Dir(), std::to_string(row.failingPiece) + "video.avi.cut"));
        EXPECT_FALSE(outcome.systemText.empty());

        EXPECT_EQ(monitor.panels[0], "Execution error");
        EXPECT_EQ(monitor.panels[1], "Talvando: video.avi");  // kept, as the memory panel and the bar are
        EXPECT_EQ(monitor.progress.Position(), (row.failingPiece - 1) * kBlocksPerPiece + 1);
        EXPECT_EQ(monitor.Count("SetStepText(Corte " + std::to_string(row.failingPiece) + ")"), 1);
        EXPECT_EQ(monitor.Count("SetStepText(Corte " + std::to_string(row.failingPiece + 1) + ")"), 0);
        // The pieces written went with the failure: the disk is as before.
        EXPECT_TRUE(faults::FilesIn(disk.Dir()).empty());
        EXPECT_EQ(faults::FilesIn(sourceDir.Dir()), sourceFiles);
        handles.Check();
        faults::ExpectEngineStillWorks();
    }
}

// An earlier set of 3 pieces and its list on a disk of 10 pages takes 4 of
// them; a new cut of 3 pieces of 4 pages each is written beside it until its
// second piece fills the disk. The disk is left as it was: the earlier set
// byte for byte.
TEST_F(FullDisk, ARecutThatFillsTheDiskLeavesTheEarlierSetAsItWas)
{
    SmallDisk disk("recut", 10);
    SKIP_WITHOUT(disk);
    for (int n = 1; n <= 3; ++n)
        testfiles::Write(JoinPath(disk.Dir(), std::to_string(n) + "video.avi.cut"), testfiles::Pattern(1000, 40 + n));
    testfiles::Write(JoinPath(disk.Dir(), "video.avi.cut.sha256"), "the earlier list");
    const auto earlier = testfiles::FolderSnapshot(disk.Dir());
    const TempDir sourceDir;
    testfiles::Write(sourceDir / "video.avi", testfiles::Pattern(kPieceSize * kPieces));
    const faults::HandleWatch handles;
    RecordingMonitor monitor;
    CutRequest request(sourceDir / "video.avi", disk.Dir(), kBlock, kPieces);
    request.writeChecksumList = true;
    const Outcome outcome = Cut(request, monitor);
    EXPECT_EQ(outcome.failure, Failure::FileOperation);
    EXPECT_EQ(outcome.file, JoinPath(disk.Dir(), "2video.avi.cut"));
    EXPECT_EQ(monitor.panels[0], "Execution error");
    EXPECT_EQ(testfiles::FolderSnapshot(disk.Dir()), earlier);
    handles.Check();
    faults::ExpectEngineStillWorks();
}

TEST_F(FullDisk, CutOfASourcePast2GiBFailsInThePieceThatDoesNotFit)
{
    // A sparse source just past 2^31 bytes in 9 pieces of 100000-byte blocks:
    // the first piece (2386 blocks) fits on the disk, the second does not.
    constexpr std::int64_t kSize = (std::int64_t{1} << 31) + 12345;
    constexpr std::int64_t kLeading = 2386 * std::int64_t{100000};
    SmallDisk disk("cut-large", 87600);  // the first piece and about half the second
    SKIP_WITHOUT(disk);
    const TempDir sourceDir;
    const std::string sourcePath = sourceDir / "grande.bin";
    const testfiles::Marks marks = {{0, testfiles::Pattern(4096, 1)},
                                    {kLeading - 2048, testfiles::Pattern(4096, 2)},
                                    {kLeading + 2 * 100000 + 7, testfiles::Pattern(4096, 3)}};
    testfiles::MakeSparse(sourcePath, kSize, marks);

    const faults::HandleWatch handles;
    RecordingMonitor monitor;
    monitor.recordCalls = false;
    monitor.panels[1] = "Talvando: grande.bin";
    // While the cut runs, three blocks into piece 2, the data at the marks
    // is in the pieces, written under temporary names until the cut ends
    // (piece 1 is the one of its full size); the largest size piece 2
    // reaches is what fitted.
    const std::string second = JoinPath(disk.Dir(), "2grande.bin.cut");
    bool marksChecked = false;
    std::int64_t kept = 0;
    monitor.onPump = [&](int) {
        if (monitor.panels[0] != "Corte 2")
            return;
        std::vector<std::string> pieces = testfiles::TemporaryFiles(disk.Dir());
        ASSERT_EQ(pieces.size(), 2u);
        const auto size = [](const std::string& path) {
            return static_cast<std::int64_t>(std::filesystem::file_size(testfiles::FsPath(path)));
        };
        if (size(pieces[0]) != kLeading)
            std::swap(pieces[0], pieces[1]);
        ASSERT_EQ(size(pieces[0]), kLeading);
        kept = size(pieces[1]);
        if (!marksChecked && kept >= 3 * 100000) {
            marksChecked = true;
            for (const auto& [offset, bytes] : marks)
                EXPECT_TRUE(testfiles::ReadJoined(pieces, offset, bytes.size()) == bytes) << "at " << offset;
        }
    };
    const Outcome outcome = Cut({sourcePath, disk.Dir(), 100000, 9}, monitor);
    EXPECT_TRUE(outcome.Failed());
    EXPECT_EQ(outcome.file, second);
    handles.Check();
    EXPECT_TRUE(marksChecked);
    EXPECT_EQ(monitor.panels[0], "Execution error");
    EXPECT_EQ(monitor.panels[1], "Talvando: grande.bin");

    // Piece 2 failed where the disk was full, and the bar stayed at the
    // last block that was written whole; no piece is left.
    EXPECT_GT(kept, 100000);
    EXPECT_LT(kept, kLeading);
    EXPECT_EQ(monitor.progress.Position(), 2386 + kept / 100000 - 1);
    EXPECT_EQ(monitor.progress.Max(), kSize / 100000);
    EXPECT_TRUE(faults::FilesIn(disk.Dir()).empty());
    faults::ExpectEngineStillWorks();
}

struct RestoreRow {
    const char* disk;
    std::uintmax_t pages;
    bool earlierFile;  // a file of the restored name on the disk, a page of it
};

TEST_F(FullDisk, RestoreFailsAndLeavesNothingButAnEarlierFile)
{
    const TempDir pieces;
    for (int n = 1; n <= 3; ++n)
        testfiles::Write(pieces / (std::to_string(n) + "video.avi.cut"), testfiles::Pattern(10000, n));
    const auto pieceFiles = faults::FilesIn(pieces.Dir());
    const std::string earlier = testfiles::Pattern(100, 9);

    // Three pages free for the restore either way: the first block of 10000
    // bytes fits, the second does not.
    for (const RestoreRow& row : {RestoreRow{"restore", 3, false}, RestoreRow{"restore-kept", 4, true}}) {
        SCOPED_TRACE(row.disk);
        SmallDisk disk(row.disk, row.pages);
        SKIP_WITHOUT(disk);
        const std::string output = JoinPath(disk.Dir(), "video.avi");
        if (row.earlierFile)
            testfiles::Write(output, earlier);
        const faults::HandleWatch handles;
        RecordingMonitor monitor;
        const Outcome result = Restore({pieces / "1video.avi.cut", disk.Dir()}, monitor);
        EXPECT_TRUE(result.Failed());
        EXPECT_EQ(result.failure, Failure::FileOperation);
        // The write that failed names the file restored, not its temporary name.
        EXPECT_EQ(result.message.rfind("Error al escribir \"" + output + "\": ", 0), 0u) << result.message;
        EXPECT_EQ(result.file, output);
        EXPECT_EQ(monitor.panels[0], "");
        EXPECT_EQ(monitor.panels[1], "Error en archivos");
        EXPECT_EQ(monitor.panels[2], "");
        // The first block fitted, the second did not, and the bar stayed
        // where the first left it.
        EXPECT_EQ(monitor.progress.Position(), 10000);
        // What fitted went with the temporary file; an earlier file stays.
        faults::Files expected;
        if (row.earlierFile)
            expected["video.avi"] = earlier;
        EXPECT_EQ(faults::FilesIn(disk.Dir()), expected);
        EXPECT_EQ(faults::FilesIn(pieces.Dir()), pieceFiles);
        handles.Check();
        if (row.earlierFile)
            faults::ExpectClosedAndDelete(output);
        faults::ExpectEngineStillWorks();
    }
}

}  // namespace
