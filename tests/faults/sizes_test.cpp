// Sizes at the edge of 32-bit arithmetic, with sparse files that take no
// disk: sources of 2 GB and more, sets past 2 GiB and 4 GiB.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "conversions.h"
#include "errors.h"
#include "fault_checks.h"
#include "platform.h"

namespace {

using testfiles::TempDir;
namespace fs = std::filesystem;

constexpr std::int64_t k2GiB = std::int64_t{1} << 31;
constexpr std::int64_t k4GiB = std::int64_t{1} << 32;

class Sizes : public testing::Test {
protected:
    void SetUp() override
    {
        StopRequested = false;
        SetDecimalSeparator('.');
    }
    void TearDown() override { StopRequested = false; }
};

// A file of `size` bytes that are all zero but `marks` (offset, byte), sparse
// where the file system allows it.
void MakeSparse(const std::string& path, std::int64_t size, const std::map<std::int64_t, char>& marks = {})
{
    platform::ByteFile file = platform::ByteFile::Create(path);
    for (const auto& [offset, byte] : marks) {
        file.SeekTo(offset);
        file.Write(&byte, 1);
    }
    file.Close();
    fs::resize_file(fs::path(path), static_cast<std::uintmax_t>(size));
}

TEST_F(Sizes, CutRefusesSourcesOf2GBOrMoreBeforeAnyPiece)
{
    for (const std::int64_t size : {k2GiB, std::int64_t{5000000000}}) {
        SCOPED_TRACE(size);
        const TempDir dir;
        MakeSparse(dir / "big.bin", size);
        const faults::HandleWatch handles;
        RecordingMonitor monitor;
        try {
            CutFile(dir / "big.bin", dir.Dir(), 100000, 3, monitor);
            ADD_FAILURE() << "a source of " << size << " bytes was accepted";
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find("2 GB"), std::string::npos) << error.what();
        }
        EXPECT_EQ(monitor.calls, std::vector<std::string>{"SetStepText()"});
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(dir.Dir())), fs::directory_iterator()), 1);
        EXPECT_EQ(fs::file_size(fs::path(dir / "big.bin")), static_cast<std::uintmax_t>(size));
        handles.Check();
    }
    faults::ExpectEngineStillWorks();
}

TEST_F(Sizes, CutAcceptsTheLargestSource)
{
    // S = 2^31 - 1 in 3 pieces of 100000-byte blocks: a stop asked in the
    // first pump is seen after the second block.
    const TempDir dir;
    MakeSparse(dir / "big.bin", k2GiB - 1);
    const faults::HandleWatch handles;
    RecordingMonitor monitor;
    monitor.onPump = [](int pump) {
        if (pump == 1)
            StopRequested = true;
    };
    EXPECT_FALSE(CutFile(dir / "big.bin", dir.Dir(), 100000, 3, monitor));
    EXPECT_EQ(monitor.Count("SetProgressMax(21474)"), 1);  // S div B
    EXPECT_EQ(monitor.panels[0], "");
    EXPECT_EQ(monitor.panels[1], "Proceso cancelado por el usuario");
    EXPECT_EQ(monitor.progress.Position(), 0);
    EXPECT_EQ(testfiles::Read(dir / CutPieceName("big.bin", 1)), std::string(200000, '\0'));
    EXPECT_FALSE(testfiles::Exists(dir / CutPieceName("big.bin", 2)));
    handles.Check();
    faults::ExpectClosedAndDelete(dir / CutPieceName("big.bin", 1));
    faults::ExpectClosedAndDelete(dir / "big.bin");
}

TEST_F(Sizes, SurveyOfSetsPast2And4GiB)
{
    struct Row {
        std::vector<std::int64_t> pieces;
        const char* kb;
        const char* mb;
    };
    const Row rows[] = {
        {{k2GiB / 2, k2GiB / 2}, "2097152 KB", "2049 MB"},
        {{k2GiB - 1, k2GiB - 1, 4}, "4194304 KB", "4098 MB"},
        {{k4GiB + 1}, "4194304 KB", "4098 MB"},
        {{5000000000}, "4882812 KB", "4771 MB"},
        {{5000000000, 5000000000, 5000000000}, "14648437 KB", "1.431E0004 MB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kb);
        const TempDir pieces;
        for (std::size_t n = 0; n < row.pieces.size(); ++n)
            MakeSparse(pieces / ("big.bin." + std::to_string(n)), row.pieces[n]);
        RestoreFields fields;
        SurveyPieces(pieces / "big.bin.0", fields);
        EXPECT_EQ(fields.StaticText8.caption, row.kb);
        EXPECT_EQ(fields.StaticText8.hint, row.mb);
        EXPECT_EQ(fields.StaticText10.caption,
                  "\"big.bin\" dividido en " + std::to_string(row.pieces.size()) + " partes");
    }
}

// Notes every position the engine asks of the bar: one that goes back
// shows an overflow of the 32-bit arithmetic.
class ForwardOnly : public RecordingMonitor {
public:
    std::int32_t lastAsked = 0;
    long backwards = 0;
    void SetProgressPosition(std::int32_t position) override
    {
        backwards += position < lastAsked;
        lastAsked = position;
        RecordingMonitor::SetProgressPosition(position);
    }
};

TEST_F(Sizes, RestoreOfASetPast4GiBByteForByte)
{
    // Two pieces of 2^31 - 1 bytes and one of 4: the output passes 2^31 and
    // 2^32. The pieces are sparse; the output is written for real.
    const TempDir pieces, out;
    const std::int64_t big = k2GiB - 1;
    MakeSparse(pieces / "big.bin.0", big, {{0, 'S'}, {big - 1, 'e'}});
    MakeSparse(pieces / "big.bin.1", big, {{0, 's'}, {big - 1, 'E'}});
    testfiles::Write(pieces / "big.bin.2", "ta1l");
    const std::map<std::int64_t, char> marks = {{0, 'S'},           {big - 1, 'e'},    {big, 's'},
                                                {2 * big - 1, 'E'}, {2 * big, 't'},    {2 * big + 1, 'a'},
                                                {2 * big + 2, '1'}, {2 * big + 3, 'l'}};
    const std::int64_t total = 2 * big + 4;
    RestoreFields fields;
    SurveyPieces(pieces / "big.bin.0", fields);
    ASSERT_EQ(fields.StaticText8.caption, "4194304 KB");

    const faults::HandleWatch handles;
    ForwardOnly monitor;
    monitor.recordCalls = false;
    ASSERT_EQ(
        RestoreFile(out.Dir(), fields.StaticText7.caption, fields.StaticText7.hint, fields.StaticText8.caption, monitor)
            .outcome,
        RestoreOutcome::Restored);
    EXPECT_EQ(monitor.panels[1], "Restaurado con \xE9xito");
    EXPECT_EQ(monitor.backwards, 0);
    EXPECT_GT(monitor.progress.Max(), 0);
    EXPECT_EQ(monitor.progress.Position(), monitor.progress.Max());  // full at the end
    handles.Check();

    const std::string output = out / "big.bin";
    ASSERT_EQ(fs::file_size(fs::path(output)), static_cast<std::uintmax_t>(total));
    platform::ByteFile restored = platform::ByteFile::OpenForReading(output);
    std::vector<char> chunk(1 << 20), zeros(chunk.size());
    std::int64_t at = 0, marksSeen = 0;
    for (;;) {
        const std::size_t got = restored.Read(chunk.data(), chunk.size());
        if (got == 0)
            break;
        for (auto mark = marks.lower_bound(at); mark != marks.end() && mark->first < at + std::int64_t(got); ++mark) {
            char& byte = chunk[static_cast<std::size_t>(mark->first - at)];
            EXPECT_EQ(byte, mark->second) << "at " << mark->first;
            byte = '\0';
            ++marksSeen;
        }
        ASSERT_EQ(std::memcmp(chunk.data(), zeros.data(), got), 0) << "in the block at " << at;
        at += static_cast<std::int64_t>(got);
    }
    restored.Close();
    EXPECT_EQ(at, total);
    EXPECT_EQ(marksSeen, static_cast<std::int64_t>(marks.size()));
    EXPECT_EQ(fs::file_size(fs::path(pieces / "big.bin.0")), static_cast<std::uintmax_t>(big));
    faults::ExpectClosedAndDelete(output);
}

}  // namespace
