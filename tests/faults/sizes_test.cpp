// Sizes at the edge of 32-bit arithmetic, with sparse files that take no
// disk: cuts of sources just below and above 2 GiB and past 4 GiB, sets
// past 2 GiB and 4 GiB. The pieces and restored files are written for real.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "platform/conversions.h"
#include "platform/errors.h"
#include "fault_checks.h"
#include "platform/platform.h"
#include "restore_fields.h"
#include "sets/set_verdict.h"
#include "sparse_files.h"

namespace {

using testfiles::TempDir;
namespace fs = std::filesystem;

constexpr std::int64_t k2GiB = std::int64_t{1} << 31;
constexpr std::int64_t k4GiB = std::int64_t{1} << 32;

class Sizes : public faults::StopClearedTest {
protected:
    void SetUp() override
    {
        StopClearedTest::SetUp();
        SetDecimalSeparator('.');
    }
};

// Notes every position the engine asks of the bar: one that goes back
// shows an overflow of the 32-bit arithmetic.
class ForwardOnly : public RecordingMonitor {
public:
    std::int64_t lastAsked = 0;
    long backwards = 0;
    void SetProgressPosition(std::int64_t position) override
    {
        backwards += position < lastAsked;
        lastAsked = position;
        RecordingMonitor::SetProgressPosition(position);
    }
};

struct LargeCut {
    const char* name;
    std::int64_t size;
    std::int32_t pieces, block;
};

class LargeCuts : public Sizes, public testing::WithParamInterface<LargeCut> {};

// Every byte of the pieces is written for real (the source's holes read as
// zeros), so a case costs the writing of its whole size: one case per edge,
// and the small block, a pump every 4093 bytes, only once.
INSTANTIATE_TEST_SUITE_P(Edges, LargeCuts,
                         testing::Values(LargeCut{"JustBelow2GiBIn9", k2GiB - 1, 9, 100000},
                                         LargeCut{"JustAbove2GiBIn2SmallBlocks", k2GiB + 3, 2, 4093},
                                         LargeCut{"Past4GiBIn9", k4GiB + (1 << 20) + 5, 9, 100000}),
                         [](const testing::TestParamInfo<LargeCut>& info) { return std::string(info.param.name); });

TEST_P(LargeCuts, PiecesByTheRuleJoinedEqualAtTheEdges)
{
    const LargeCut& c = GetParam();
    const std::int64_t P = c.size / c.pieces;
    const std::int64_t B = c.block < P ? c.block : c.size / (c.pieces + 1);
    const std::int64_t leading = P / B * B;
    const std::int64_t last = c.size - (c.pieces - 1) * leading;

    // Real data at the start, across every piece boundary, across 2^31 and
    // 2^32 where the source reaches them, and at the end; holes between.
    const TempDir dir;
    testfiles::Marks marks;
    std::uint32_t seed = 1;
    const auto markAround = [&](std::int64_t offset) {
        const std::int64_t from = std::clamp<std::int64_t>(offset - 2048, 0, c.size - 4096);
        marks[from] = testfiles::Pattern(4096, seed++);
    };
    markAround(0);
    for (std::int64_t n = 1; n < c.pieces; ++n)
        markAround(n * leading);
    for (const std::int64_t edge : {k2GiB, k4GiB})
        if (edge < c.size)
            markAround(edge);
    markAround(c.size);
    testfiles::MakeSparse(dir / "big.bin", c.size, marks);

    const faults::HandleWatch handles;
    ForwardOnly monitor;
    monitor.recordCalls = false;
    ASSERT_TRUE(Cut({dir / "big.bin", dir.Dir(), c.block, c.pieces}, monitor).Done());
    handles.Check();

    std::vector<std::string> pieces;
    for (int n = 1; n <= c.pieces; ++n) {
        pieces.push_back(dir / (std::to_string(n) + "big.bin.cut"));
        EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(fs::path(pieces.back()))), n < c.pieces ? leading : last)
            << "piece " << n;
    }
    EXPECT_FALSE(testfiles::Exists(dir / (std::to_string(c.pieces + 1) + "big.bin.cut")));
    for (const auto& [offset, bytes] : marks)
        EXPECT_TRUE(testfiles::ReadJoined(pieces, offset, bytes.size()) == bytes) << "the data at " << offset;

    // The bar counts blocks: S div B of them, ending full, never going back.
    EXPECT_EQ(monitor.progress.Max(), c.size / B);
    EXPECT_EQ(monitor.lastAsked, c.size / B + (c.size % B != 0));
    EXPECT_EQ(monitor.progress.Position(), monitor.progress.Max());
    EXPECT_EQ(monitor.backwards, 0);

    for (const std::string& piece : pieces)
        faults::ExpectClosedAndDelete(piece);
}

TEST_F(Sizes, StopInACutJustBelow2GiB)
{
    // S = 2^31 - 1 in 3 pieces of 100000-byte blocks: a stop asked in the
    // first pump is seen after the second block.
    const TempDir dir;
    testfiles::MakeSparse(dir / "big.bin", k2GiB - 1);
    const faults::HandleWatch handles;
    RecordingMonitor monitor;
    monitor.onPump = [](int pump) {
        if (pump == 1)
            StopRequested = true;
    };
    EXPECT_TRUE(Cut({dir / "big.bin", dir.Dir(), 100000, 3}, monitor).Stopped());
    EXPECT_EQ(monitor.Count("SetProgressMax(21474)"), 1);  // S div B
    EXPECT_EQ(monitor.panels[0], "");
    EXPECT_EQ(monitor.panels[1], "Proceso cancelado por el usuario");
    EXPECT_EQ(monitor.progress.Position(), 0);
    EXPECT_EQ(monitor.Count("ShowFreeMemory"), 1);  // one block reported, the second stopped
    EXPECT_FALSE(testfiles::Exists(dir / "1big.bin.cut"));
    EXPECT_FALSE(testfiles::Exists(dir / "2big.bin.cut"));
    handles.Check();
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
            testfiles::MakeSparse(pieces / ("big.bin." + std::to_string(n)), row.pieces[n]);
        RestoreFields fields;
        SurveyPieces(pieces / "big.bin.0", fields);
        EXPECT_EQ(fields.StaticText8.caption, row.kb);
        EXPECT_EQ(fields.StaticText8.hint, row.mb);
        // Plain slices beside no .crc file: nothing can show a lost last one.
        EXPECT_EQ(fields.StaticText10.caption,
                  "\"big.bin\" dividido en " + std::to_string(row.pieces.size()) + " partes, sin comprobar");
    }
}

TEST_F(Sizes, RestoreOfASetPast4GiBByteForByte)
{
    // Two pieces of 2^31 - 1 bytes and one of 4: the output passes 2^31 and
    // 2^32. The pieces are sparse; the output is written for real.
    const TempDir pieces, out;
    const std::int64_t big = k2GiB - 1;
    testfiles::MakeSparse(pieces / "big.bin.0", big, {{0, "S"}, {big - 1, "e"}});
    testfiles::MakeSparse(pieces / "big.bin.1", big, {{0, "s"}, {big - 1, "E"}});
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
    SetVerdict verdict;
    ASSERT_TRUE(Restore({pieces / "big.bin.0", out.Dir()}, monitor, &verdict).Done());
    // A ".0" set whose first piece states no size: joined, never "con éxito".
    EXPECT_TRUE(verdict.IsUnproven());
    EXPECT_EQ(monitor.panels[1], "Restaurando big.bin");
    EXPECT_EQ(monitor.backwards, 0);
    EXPECT_EQ(monitor.progress.Max(), total);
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
