// The cut engine: block rule, report sequence, stop, failure, and joining.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "operations/cut.h"
#include "platform/errors.h"
#include "sets/checksum_list.h"
#include "hashing/hashes.h"
#include "held_folder_lock.h"
#include "naming/naming.h"
#include "outcome_words.h"
#include "platform/platform.h"
#include "recording_monitor.h"
#include "sparse_files.h"
#include "test_files.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using testfiles::TempDir;

class Cut : public testing::Test {
protected:
    void SetUp() override { StopRequested = false; }
    void TearDown() override { StopRequested = false; }

    std::string PiecePath(int n) const { return dir / (std::to_string(n) + "video.avi.cut"); }
    std::string MakeSource(std::size_t size) { return MakeSourceIn(dir, size); }
    // "video.avi" of `size` bytes of the pattern in `folder`, its bytes
    // kept in `source`; its path.
    std::string MakeSourceIn(const TempDir& folder, std::size_t size)
    {
        source = testfiles::Pattern(size);
        const std::string path = folder / "video.avi";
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
        MakeSourceIn(rowDir, static_cast<std::size_t>(row.S));
        ASSERT_TRUE(::Cut({rowDir / "video.avi", rowDir.Dir(), row.B0, row.Q}, recorder).Done());
        std::string joined;
        for (int n = 1; n <= row.Q; ++n) {
            const std::string piece = testfiles::Read(rowDir / (std::to_string(n) + "video.avi.cut"));
            EXPECT_EQ(piece.size(), row.pieces[n - 1]) << "piece " << n;
            joined += piece;
        }
        EXPECT_FALSE(testfiles::Exists(rowDir / (std::to_string(row.Q + 1) + "video.avi.cut")));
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
    // The pieces are written under temporary names until the cut ends.
    std::vector<std::uintmax_t> piecesAtTheClick;
    monitor.onPump = [&](int pump) {
        if (pump == 40 + 1) {  // one extra pump follows piece 1
            StopRequested = true;
            for (const std::string& temporary : testfiles::TemporaryFiles(dir.Dir()))
                piecesAtTheClick.push_back(std::filesystem::file_size(testfiles::FsPath(temporary)));
            std::sort(piecesAtTheClick.begin(), piecesAtTheClick.end());
        }
    };
    EXPECT_TRUE(::Cut({path, dir.Dir(), 10, 3}, monitor).Stopped());
    EXPECT_EQ(piecesAtTheClick, (std::vector<std::uintmax_t>{70, 330}));
    EXPECT_EQ(monitor.Count("ShowFreeMemory"), 40);
    // A set stopped halfway is no set: nothing of it stays, the folder holds
    // the source alone.
    EXPECT_EQ(testfiles::FolderSnapshot(dir.Dir()), (std::map<std::string, std::string>{{"video.avi", source}}));
    EXPECT_EQ(monitor.panels[0], "");
    EXPECT_EQ(monitor.panels[1], "Proceso cancelado por el usuario");
    EXPECT_EQ(monitor.panels[2], "");
    EXPECT_EQ(monitor.progress.Position(), 0);
    EXPECT_EQ(testfiles::OpenHandleCount(), handles);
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
    const auto done = testfiles::FolderSnapshot(dir.Dir());
    EXPECT_TRUE(::Cut({path, dir.Dir(), 9, 3}, second).Stopped());
    EXPECT_EQ(second.Count("SetStepText(Corte 2)"), 1);
    EXPECT_EQ(second.Count("ShowFreeMemory"), 1);
    EXPECT_EQ(second.panels[1], "Proceso cancelado por el usuario");
    // The set of the cut that was done stays as it was.
    EXPECT_EQ(testfiles::FolderSnapshot(dir.Dir()), done);
}

TEST_F(Cut, NamesTheSetCannotTakeAreRefusedBeforeAnythingIsWritten)
{
    // An earlier set of video.avi in the folder, and something that no file
    // can replace under a name that the new set writes: the folder as it
    // was, the name and the reason said.
    struct Row {
        const char* what;
        std::string name;
        bool withList;
        void (*make)(const std::string& path);
        const char* reason;
    };
    const auto folder = [](const std::string& path) { std::filesystem::create_directory(testfiles::FsPath(path)); };
    std::vector<Row> rows = {
        {"a folder under piece 2's name", "2video.avi.cut", false, folder, "directorio"},
        {"a folder under the list's name", "video.avi.cut.sha256", true, folder, "directorio"},
    };
#ifndef _WIN32
    const auto fifo = [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); };
    rows.push_back({"a FIFO under piece 1's name", "1video.avi.cut", false, fifo, "FIFO"});
#endif
    const std::string path = MakeSource(1000);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir rowDir;
        testfiles::Write(rowDir / "video.avi", source);
        for (int n : {1, 2, 3})
            if (row.name != std::to_string(n) + "video.avi.cut")
                testfiles::Write(rowDir / (std::to_string(n) + "video.avi.cut"), testfiles::Pattern(400, n));
        row.make(rowDir / row.name);
        const auto before = testfiles::FolderSnapshot(rowDir.Dir());
        const long handles = testfiles::OpenHandleCount();
        RecordingMonitor recorder;
        CutRequest request(rowDir / "video.avi", rowDir.Dir(), 10, 3);
        request.writeChecksumList = row.withList;
        const Outcome outcome = ::Cut(request, recorder);
        EXPECT_TRUE(outcome.Failed());
        EXPECT_EQ(outcome.failure, Failure::FileOperation);
        EXPECT_EQ(outcome.file, rowDir / row.name);
        EXPECT_NE(outcome.message.find(row.reason), std::string::npos) << outcome.message;
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"SetStepText()", "SetStepText(Execution error)"}));
        EXPECT_EQ(testfiles::FolderSnapshot(rowDir.Dir()), before);
        EXPECT_EQ(testfiles::OpenHandleCount(), handles);
    }

    // The output folder was removed after it was chosen.
    monitor.panels[1] = "Talvando: video.avi";
    const Outcome gone = ::Cut({path, dir / "gone", 10, 3}, monitor);
    EXPECT_TRUE(gone.Failed());
    EXPECT_EQ(gone.failure, Failure::FileOperation);
    EXPECT_EQ(gone.file, dir / "gone");
    EXPECT_NE(gone.systemCode, 0u);
    EXPECT_FALSE(gone.systemText.empty());
    EXPECT_EQ(monitor.panels[0], "Execution error");
    EXPECT_EQ(monitor.panels[1], "Talvando: video.avi");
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
    EXPECT_EQ(OutcomeText(outcome), "\"" + path + "\" tiene 3 bytes: no se puede cortar en 3 piezas");
    EXPECT_EQ(monitor.calls, (std::vector<std::string>{"SetStepText()", "SetStepText(Execution error)"}));
    EXPECT_EQ(testfiles::Read(PiecePath(1)), "an earlier piece 1");
    EXPECT_FALSE(testfiles::Exists(PiecePath(2)));
}

TEST_F(Cut, ANewSetReplacesTheEarlierSetOfItsNameAndNothingElse)
{
    // An earlier cut of a longer vídeo.avi into 5 pieces with its list, in
    // the names' own spelling; sets and lists whose names differ from them
    // only in case, plain or accented: where names ignore case (Windows)
    // they are the same names, and the earlier set's, and go with it; where
    // they tell case apart (POSIX) they are another file's set, and stay.
    // Other files, and a folder named like a piece, stay.
    const std::string name = "vídeo.avi";
    std::vector<std::string> earlier = {"1" + name + ".cut", "2" + name + ".cut", "4" + name + ".cut",
                                        "5" + name + ".cut", "vídeo.avi.cut.sha256"};
    std::vector<std::string> otherCase = {"3VÍDEO.AVI.CUT", "5VÍDEO.AVI.CUT", "7vídeo.avi.Cut", "VÍDEO.AVI.CUT.SHA256"};
    std::vector<std::string> others = {"1other.avi.cut", "10vídeo.avi.cut", "vídeo.avi.0", "x2vídeo.avi.cut",
                                       "3VIDEO.AVI.CUT"};
    if (platform::kNamesIgnoreCase)  // one file under each name
        otherCase = {"3VÍDEO.AVI.CUT", "7vídeo.avi.Cut", "6VÍDEO.avi.cut"};
    for (const std::string& file : earlier)
        testfiles::Write(dir / file, std::string(400, 'o'));
    for (const std::string& file : otherCase)
        testfiles::Write(dir / file, "in another case");
    for (const std::string& file : others)
        testfiles::Write(dir / file, "another file");
    std::filesystem::create_directory(testfiles::FsPath(dir / ("8" + name + ".cut")));

    source = testfiles::Pattern(1100);
    testfiles::Write(dir / name, source);
    ASSERT_TRUE(::Cut({dir / name, dir.Dir(), 100, 3}, monitor).Done());
    std::map<std::string, std::string> expected = {{name, source}, {"8" + name + ".cut", "<directory>"}};
    for (const std::string& file : others)
        expected[file] = "another file";
    if (!platform::kNamesIgnoreCase)
        for (const std::string& file : otherCase)
            expected[file] = "in another case";
    std::string joined;
    for (int n = 1; n <= 3; ++n) {
        const std::string piece = testfiles::Read(dir / (std::to_string(n) + name + ".cut"));
        joined += piece;
        expected[std::to_string(n) + name + ".cut"] = piece;
    }
    EXPECT_EQ(joined, source);
    // Under a case-blind system a new piece may keep an earlier spelling.
    auto found = testfiles::FolderSnapshot(dir.Dir());
    if (platform::kNamesIgnoreCase)
        for (const auto& [file, bytes] : std::map<std::string, std::string>(found))
            for (int n = 1; n <= 3; ++n)
                if (file != (std::to_string(n) + name + ".cut") &&
                    platform::NamesMatch(file, std::to_string(n) + name + ".cut"))
                    found[std::to_string(n) + name + ".cut"] = bytes, found.erase(file);
    EXPECT_EQ(found, expected);
}

TEST_F(Cut, BySizeWritesTheNumberedSetWithItsListAndItsCrcFile)
{
    struct Row {
        std::int64_t S, P, B0;
        std::vector<std::size_t> pieces;
    };
    const Row rows[] = {
        {25000, 10000, 5000, {10000, 10000, 5000}},
        {30000, 10000, 3000, {10000, 10000, 10000}},
        {30001, 10000, 100000, {10000, 10000, 10000, 1}},
        {999, 1000, 5000, {999}},
        {10, 3, 2, {3, 3, 3, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.S);
        TempDir rowDir;
        RecordingMonitor recorder;
        MakeSourceIn(rowDir, static_cast<std::size_t>(row.S));
        CutRequest request(rowDir / "video.avi", rowDir.Dir(), row.B0, kDefaultPieces);
        request.pieceSize = row.P;
        request.writeChecksumList = true;
        ASSERT_TRUE(::Cut(request, recorder).Done());
        auto files = testfiles::FolderSnapshot(rowDir.Dir());
        EXPECT_EQ(files["video.avi"], source);
        std::string joined;
        for (std::size_t n = 1; n <= row.pieces.size(); ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "video.avi.%03zu", n);
            EXPECT_EQ(files[name].size(), row.pieces[n - 1]) << name;
            joined += files[name];
            files.erase(name);
        }
        EXPECT_EQ(joined, source);
        const std::vector<ChecksumLine> list = ParseChecksumList(files["video.avi.sha256"]);
        ASSERT_EQ(list.size(), row.pieces.size() + 1);
        EXPECT_EQ(list.front().name, "video.avi.001");
        EXPECT_EQ(list.back().name, "video.avi");
        const std::string crc = files["video.avi.crc"];
        EXPECT_EQ(
            crc.rfind("filename=video.avi\r\nfilenameutf8=video.avi\r\nsize=" + std::to_string(row.S) + "\r\ncrc32=",
                      0),
            0u)
            << crc;
        for (const char* beside : {"video.avi", "video.avi.sha256", "video.avi.crc"})
            files.erase(beside);
        EXPECT_TRUE(files.empty()) << files.begin()->first;  // nothing else: no temporary file, no script
    }
}

TEST_F(Cut, CutsBySizeAndByCountReplaceEachOthersSetsAndNothingElse)
{
    const std::string name = "video.avi";
    const std::map<std::string, std::string> others = {
        {"video.avi.txt", "mine"}, {"other.avi.001", "other"}, {"video.avi.01", "a split -a 2 piece"}};
    for (const auto& [file, bytes] : others)
        testfiles::Write(dir / file, bytes);
    source = testfiles::Pattern(25000);
    testfiles::Write(dir / name, source);
    const auto cut = [&](std::int64_t pieceSize, std::int32_t count, bool scripts) {
        CutRequest request(dir / name, dir.Dir(), 5000, count);
        request.pieceSize = pieceSize;
        request.writeChecksumList = true;
        request.writeJoinScripts = scripts;
        ASSERT_TRUE(::Cut(request, monitor).Done());
    };
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto& [file, bytes] : testfiles::FolderSnapshot(dir.Dir()))
            if (others.count(file) == 0 && file != name)
                found.push_back(file);
        for (const auto& [file, bytes] : others)
            EXPECT_EQ(testfiles::Read(dir / file), bytes) << file;
        return found;
    };
    using Names = std::vector<std::string>;
    cut(0, 5, false);
    EXPECT_EQ(names(), (Names{"1video.avi.cut", "2video.avi.cut", "3video.avi.cut", "4video.avi.cut", "5video.avi.cut",
                              "video.avi.cut.sha256"}));
    cut(4000, 0, true);
    EXPECT_EQ(names(), (Names{"video.avi.001", "video.avi.002", "video.avi.003", "video.avi.004", "video.avi.005",
                              "video.avi.006", "video.avi.007", "video.avi.bat", "video.avi.crc", "video.avi.sh",
                              "video.avi.sha256"}));
    cut(10000, 0, false);
    EXPECT_EQ(names(), (Names{"video.avi.001", "video.avi.002", "video.avi.003", "video.avi.crc", "video.avi.sha256"}));
    cut(2000, 0, false);
    EXPECT_EQ(names().size(), 13u + 2u);
    cut(0, 2, false);
    EXPECT_EQ(names(), (Names{"1video.avi.cut", "2video.avi.cut", "video.avi.cut.sha256"}));
}

TEST_F(Cut, BySizeRefusesAnEmptySourceAndTooManyPiecesBeforeAnyPiece)
{
    for (const std::int64_t size : {std::int64_t{0}, kMostSizedPieces + 1}) {
        SCOPED_TRACE(size);
        TempDir rowDir;
        testfiles::Write(rowDir / "video.avi", testfiles::Pattern(static_cast<std::size_t>(size)));
        CutRequest request(rowDir / "video.avi", rowDir.Dir(), 5000, kDefaultPieces);
        request.pieceSize = 1;
        request.writeChecksumList = true;
        const Outcome outcome = ::Cut(request, monitor);
        EXPECT_TRUE(outcome.Failed());
        EXPECT_EQ(outcome.failure, Failure::Request);
        EXPECT_EQ(testfiles::FolderSnapshot(rowDir.Dir()).size(), 1u);
    }
}

// A cut of "video.avi", 3000 bytes, over an earlier set that
// `writeEarlierSet` writes beside it, stopped at pump `stopAtPump` or
// failed by the source shrinking to 1500 bytes at pump `shrinkAtPump` (0:
// none): its outcome says which, and the folder is as it was but for the
// shrunk source.
struct StopOrFailureRow {
    const char* what;
    int stopAtPump;    // 0: none
    int shrinkAtPump;  // 0: none
};

void ExpectTheEarlierSetAsItWas(const std::vector<StopOrFailureRow>& rows,
                                const std::function<void(const TempDir&)>& writeEarlierSet,
                                const std::function<CutRequest(const std::string& path, const TempDir&)>& makeRequest)
{
    for (const StopOrFailureRow& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir rowDir;
        const std::string path = rowDir / "video.avi";
        testfiles::Write(path, testfiles::Pattern(3000, 4));
        writeEarlierSet(rowDir);
        const auto before = testfiles::FolderSnapshot(rowDir.Dir());
        RecordingMonitor recorder;
        recorder.onPump = [&](int pump) {
            if (pump == row.stopAtPump)
                StopRequested = true;
            if (pump == row.shrinkAtPump)
                std::filesystem::resize_file(testfiles::FsPath(path), 1500);
        };
        const Outcome outcome = ::Cut(makeRequest(path, rowDir), recorder);
        EXPECT_EQ(outcome.Stopped(), row.stopAtPump != 0);
        EXPECT_EQ(outcome.Failed(), row.shrinkAtPump != 0);
        auto expected = before;
        if (row.shrinkAtPump)
            expected["video.avi"] = testfiles::Pattern(3000, 4).substr(0, 1500);
        EXPECT_EQ(testfiles::FolderSnapshot(rowDir.Dir()), expected);
        StopRequested = false;
    }
}

TEST_F(Cut, AStopOrAFailureLeavesTheEarlierSetAndItsListAsTheyWere)
{
    // 3000 bytes in 3 pieces of 100-byte blocks over an earlier set of 4
    // pieces and its list: stopped in the first piece or the last,
    // failed when the source shrinks in the middle.
    ExpectTheEarlierSetAsItWas(
        {{"stopped in piece 1", 1, 0}, {"stopped in the last piece", 25, 0}, {"failed", 0, 15}},
        [](const TempDir& rowDir) {
            for (int n = 1; n <= 4; ++n)
                testfiles::Write(rowDir / (std::to_string(n) + "video.avi.cut"), testfiles::Pattern(900, 10 + n));
            testfiles::Write(rowDir / "video.avi.cut.sha256", "the earlier list");
        },
        [](const std::string& path, const TempDir& rowDir) {
            CutRequest request(path, rowDir.Dir(), 100, 3);
            request.writeChecksumList = true;
            return request;
        });
}

TEST_F(Cut, AStoppedOrFailedCutBySizeLeavesTheEarlierNumberedSetAsItWas)
{
    // 3000 bytes in pieces of 700 over an earlier numbered set of 6 pieces
    // with its list, .crc file and scripts: stopped in the first piece or
    // the last, failed when the source shrinks in the middle.
    ExpectTheEarlierSetAsItWas(
        {{"stopped in piece 1", 1, 0}, {"stopped in the last piece", 34, 0}, {"failed", 0, 20}},
        [](const TempDir& rowDir) {
            for (int n = 1; n <= 6; ++n)
                testfiles::Write(rowDir / ("video.avi.00" + std::to_string(n)), testfiles::Pattern(500, 10 + n));
            for (const char* beside : {"video.avi.sha256", "video.avi.crc", "video.avi.bat", "video.avi.sh"})
                testfiles::Write(rowDir / beside, beside);
        },
        [](const std::string& path, const TempDir& rowDir) {
            CutRequest request(path, rowDir.Dir(), 100, kDefaultPieces);
            request.pieceSize = 700;
            request.writeChecksumList = true;
            return request;
        });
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
        EXPECT_EQ(OutcomeText(outcome), "El tamaño de \"" + path +
                                            "\" ha cambiado durante el corte: 1000 bytes al empezar, " + row.found +
                                            " al leerlo.");
        EXPECT_EQ(recorder.panels[0], "Execution error");
        EXPECT_FALSE(testfiles::Exists(rowDir / "1video.avi.cut"));
        EXPECT_FALSE(testfiles::Exists(rowDir / "2video.avi.cut"));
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
            EXPECT_EQ(list[n - 1].name, std::to_string(n) + "video.avi.cut");
            EXPECT_EQ(list[n - 1].digest, DigestOf(testfiles::Read(PiecePath(n)))) << n;
        }
        EXPECT_EQ(list[3].name, "video.avi");
        EXPECT_EQ(list[3].digest, DigestOf(source));
    }
    // Not asked for, there is none; the earlier one went with its set.
    ASSERT_TRUE(::Cut({path, dir.Dir(), 100, 3}, monitor).Done());
    EXPECT_FALSE(testfiles::Exists(dir / "video.avi.cut.sha256"));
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
    EXPECT_FALSE(testfiles::Exists(dir / "1gone.avi.cut"));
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
        EXPECT_FALSE(OutcomeText(outcome).empty());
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
                const std::vector<std::string> written = testfiles::TemporaryFiles(bigDir.Dir());
                if (written.size() == 1)
                    firstBlock = testfiles::Read(written[0]);
            }
        };
        EXPECT_TRUE(::Cut({bigDir / "big.bin", bigDir.Dir(), 5000, 2}, recorder).Stopped());
        EXPECT_EQ(recorder.Count("SetProgressMax(" + std::to_string(size / 5000) + ")"), 1);
        EXPECT_EQ(recorder.panels[1], "Proceso cancelado por el usuario");
        EXPECT_TRUE(firstBlock == "head" + std::string(4996, '\0'));
        // The source alone: no temporary file, no piece.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(testfiles::FsPath(bigDir.Dir())), {}), 1);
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

// Another name of the source in the set's names: a hard link (and, where
// the test can make them, a link) under a piece's or the list's name.
TEST_F(Cut, ANameOfTheSetThatLeadsToTheSourceIsRefusedBeforeAnythingIsWritten)
{
    struct Row {
        const char* what;
        std::string name;
        bool symbolic;
    };
    std::vector<Row> rows = {{"a hard link as piece 1", "1video.avi.cut", false},
                             {"a hard link as piece 6, of the earlier set", "6video.avi.cut", false}};
#ifndef _WIN32
    rows.push_back({"a link as piece 1", "1video.avi.cut", true});
    rows.push_back({"a link as the list", "video.avi.cut.sha256", true});
#endif
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir rowDir;
        const std::string path = rowDir / "video.avi";
        const std::string bytes = testfiles::Pattern(1000, 3);
        testfiles::Write(path, bytes);
        testfiles::Write(rowDir / "2video.avi.cut", "an earlier piece 2");
        if (row.symbolic)
            std::filesystem::create_symlink("video.avi", testfiles::FsPath(rowDir / row.name));
        else
            std::filesystem::create_hard_link(testfiles::FsPath(path), testfiles::FsPath(rowDir / row.name));
        const auto before = testfiles::FolderSnapshot(rowDir.Dir());
        RecordingMonitor recorder;
        CutRequest request(path, rowDir.Dir(), 10, 3);
        request.writeChecksumList = true;
        const Outcome outcome = ::Cut(request, recorder);
        EXPECT_EQ(outcome.failure, Failure::SourceUnderOutputName);
        EXPECT_EQ(outcome.file, rowDir / row.name);
        EXPECT_EQ(OutcomeText(outcome), "\"" + rowDir / row.name +
                                            "\" es el propio archivo que se corta, con otro nombre: el corte no lo "
                                            "reemplaza ni lo borra.");
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"SetStepText()", "SetStepText(Execution error)"}));
        EXPECT_EQ(testfiles::FolderSnapshot(rowDir.Dir()), before);
        EXPECT_TRUE(testfiles::Read(path) == bytes);
    }
}

#ifndef _WIN32
// Links named like the set's files are names the set replaces or deletes,
// never followed: what they lead to stays as it was.
TEST_F(Cut, ALinkNamedLikeAFileOfTheSetIsReplacedAsAName)
{
    const std::string path = MakeSource(1000);
    const TempDir elsewhere;
    testfiles::Write(elsewhere / "notas.txt", "mis notas");
    testfiles::Write(elsewhere / "lista.txt", "otra lista");
    std::filesystem::create_directory(elsewhere / "carpeta");
    const struct {
        std::string name, target;
    } links[] = {{"1video.avi.cut", elsewhere / "notas.txt"},
                 {"2video.avi.cut", elsewhere / "carpeta"},
                 {"video.avi.cut.sha256", elsewhere / "lista.txt"},
                 {"5video.avi.cut", elsewhere / "notas.txt"}};
    for (const auto& link : links)
        std::filesystem::create_symlink(link.target, dir / link.name);
    const auto targets = testfiles::FolderSnapshot(elsewhere.Dir());

    ASSERT_TRUE(::Cut({path, dir.Dir(), 100, 3}, monitor).Done());
    EXPECT_EQ(testfiles::FolderSnapshot(elsewhere.Dir()), targets);
    std::map<std::string, std::string> expected = {{"video.avi", source}};
    for (int n = 1; n <= 3; ++n)
        expected[std::to_string(n) + "video.avi.cut"] = testfiles::Read(PiecePath(n));
    EXPECT_EQ(testfiles::FolderSnapshot(dir.Dir()), expected);
    EXPECT_EQ(testfiles::Read(PiecePath(1)) + testfiles::Read(PiecePath(2)) + testfiles::Read(PiecePath(3)), source);
}
#endif

// A file of the earlier set that its user made read-only, the one the new
// set replaces (piece 2) or one it would delete (piece 4 of a cut into
// 3), is refused before anything is written, naming it, alike on both
// systems: the folder stays as it was.
TEST_F(Cut, AReadOnlyFileOfTheEarlierSetIsRefusedNotReplaced)
{
    const std::string path = MakeSource(1000);
    for (const int readOnly : {2, 4}) {
        SCOPED_TRACE("piece " + std::to_string(readOnly));
        for (int n = 1; n <= 4; ++n)
            testfiles::Write(PiecePath(n), testfiles::Pattern(300, 40 + n));
        const auto writable = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                              std::filesystem::perms::others_write;
        std::filesystem::permissions(testfiles::FsPath(PiecePath(readOnly)), writable,
                                     std::filesystem::perm_options::remove);
        const auto before = testfiles::FolderSnapshot(dir.Dir());
        const Outcome outcome = ::Cut({path, dir.Dir(), 100, 3}, monitor);
        std::filesystem::permissions(testfiles::FsPath(PiecePath(readOnly)), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        EXPECT_EQ(outcome.failure, Failure::FileOperation);
        EXPECT_EQ(outcome.file, PiecePath(readOnly));
        EXPECT_NE(outcome.message.find("\"" + PiecePath(readOnly) + "\": es de solo lectura"), std::string::npos)
            << outcome.message;
        EXPECT_EQ(testfiles::FolderSnapshot(dir.Dir()), before);
    }
}

// Another program giving names in the folder holds its lock: the cut, its
// pieces written, waits for it, pumping; a stop ends the wait and leaves
// the folder as it was, and once the lock is let go the cut replaces the
// earlier set as a whole.
TEST_F(Cut, WaitsForAnotherCutsNamingAndAStopEndsTheWait)
{
    const std::string path = MakeSource(1000);
    for (int n = 1; n <= 4; ++n)
        testfiles::Write(PiecePath(n), testfiles::Pattern(300, 20 + n));
    RecordingMonitor alone;
    alone.recordCalls = false;
    {
        TempDir other;
        testfiles::Write(other / "video.avi", source);
        ASSERT_TRUE(::Cut({other / "video.avi", other.Dir(), 100, 3}, alone).Done());
    }
    const int copyPumps = alone.pumps;

    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped while waiting" : "the lock let go");
        const auto before = testfiles::FolderSnapshot(dir.Dir());
        HeldFolderLock otherProgramsLock(dir.Dir());
        ASSERT_TRUE(otherProgramsLock.Held());
        RecordingMonitor recorder;
        recorder.recordCalls = false;
        int waitingPumps = 0;
        recorder.onPump = [&](int pump) {
            if (pump <= copyPumps)
                return;
            // Waiting: every piece written, none named.
            EXPECT_EQ(testfiles::FolderSnapshot(dir.Dir()).size(), before.size() + 3);
            if (++waitingPumps < 3)
                return;
            if (stop) {
                StopRequested = true;
            } else {
                otherProgramsLock.LetGo();
            }
        };
        const Outcome outcome = ::Cut({path, dir.Dir(), 100, 3}, recorder);
        otherProgramsLock.LetGo();
        EXPECT_GE(waitingPumps, 3);
        // The wait is said, through the monitor, from its start to its end.
        EXPECT_EQ(recorder.folderWaits, (std::vector<std::string>{"begins " + dir.Dir(), "ends " + dir.Dir()}));
        if (stop) {
            EXPECT_TRUE(outcome.Stopped());
            EXPECT_EQ(testfiles::FolderSnapshot(dir.Dir()), before);
        } else {
            EXPECT_TRUE(outcome.Done());
            EXPECT_EQ(testfiles::Read(PiecePath(1)) + testfiles::Read(PiecePath(2)) + testfiles::Read(PiecePath(3)),
                      source);
            EXPECT_EQ(testfiles::FolderSnapshot(dir.Dir()).size(), 4u);
        }
        StopRequested = false;
    }
}

}  // namespace
