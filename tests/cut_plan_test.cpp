// The block rule as arithmetic: the worked examples, agreement with the
// pieces that the cut really writes, sizes past 32 bits, and the choice of
// the fewest pieces under a size limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "operations/cut.h"
#include "operations/cut_plan.h"
#include "naming/naming.h"
#include "recording_monitor.h"
#include "test_files.h"

namespace {

struct PlanRow {
    std::int64_t S, Q, B0;
    std::int64_t B, k, leading, last, max;
};

TEST(CutPlan, WorkedExamplesAndEdges)
{
    const PlanRow rows[] = {
        {1000000, 3, 5000, 5000, 66, 330000, 340000, 200},
        {1000001, 3, 5000, 5000, 66, 330000, 340001, 200},
        {100000, 3, 50000, 25000, 1, 25000, 50000, 4},
        {10001, 2, 5000, 3333, 1, 3333, 6668, 3},
        {3, 2, 5000, 1, 1, 1, 2, 3},
        // A requested block one byte below the piece size is kept.
        {10001, 2, 4999, 4999, 1, 4999, 5002, 2},
        // Blocks of one byte: every piece but the last is exactly P.
        {10, 3, 1, 1, 3, 3, 4, 10},
        // 6 GiB: leading pieces past 2^31 bytes.
        {6442450944, 2, 100000, 100000, 32212, 3221200000, 3221250944, 64424},
        // No more bytes than pieces: no block to count by.
        {2, 2, 5000, 0, 0, 0, 2, 0},
        {3, 3, 5000, 0, 0, 0, 3, 0},
        {0, 9, 1, 0, 0, 0, 0, 0},
    };
    for (const PlanRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "S=" << row.S << " Q=" << row.Q << " B0=" << row.B0);
        const CutPlan plan = PlanCut(row.S, row.Q, row.B0);
        EXPECT_EQ(plan.blockSize, row.B);
        EXPECT_EQ(plan.blocksPerPiece, row.k);
        EXPECT_EQ(plan.leadingPieceSize, row.leading);
        EXPECT_EQ(plan.lastPieceSize, row.last);
        EXPECT_EQ(plan.progressMax, row.max);
        EXPECT_EQ(plan.Cuttable(), row.B > 0);
        if (plan.Cuttable()) {
            EXPECT_EQ((row.Q - 1) * plan.leadingPieceSize + plan.lastPieceSize, row.S);
        }
    }
}

// The plan must describe what the cut does, for sizes around every boundary
// of the rule.
TEST(CutPlan, AgreesWithTheCut)
{
    const testfiles::TempDir dir;
    for (const std::int64_t S : {4, 9, 10, 11, 99, 100, 101, 997}) {
        testfiles::Write(dir / "f.bin", testfiles::Pattern(static_cast<std::size_t>(S)));
        for (std::int64_t Q = 2; Q <= 9; ++Q) {
            for (const std::int64_t B0 : {1, 2, 7, 33, 5000}) {
                const CutPlan plan = PlanCut(S, Q, B0);
                if (!plan.Cuttable())
                    continue;
                SCOPED_TRACE(testing::Message() << "S=" << S << " Q=" << Q << " B0=" << B0);
                RecordingMonitor monitor;
                monitor.recordCalls = false;
                StopRequested = false;
                ASSERT_TRUE(Cut({dir / "f.bin", dir.Dir(), B0, static_cast<std::int32_t>(Q)}, monitor).Done());
                for (std::int64_t n = 1; n <= Q; ++n) {
                    const std::string piece = dir / (std::to_string(n) + "f.bin.cut");
                    const std::int64_t expected = n < Q ? plan.leadingPieceSize : plan.lastPieceSize;
                    EXPECT_EQ(static_cast<std::int64_t>(testfiles::Read(piece).size()), expected) << "piece " << n;
                }
                EXPECT_EQ(monitor.progress.Max(), plan.progressMax);
            }
        }
    }
}

struct LimitRow {
    std::int64_t S, B0, limit, fewest, most;
    std::int64_t chosen;
};

TEST(CutPlan, FewestPiecesUnderALimit)
{
    const LimitRow rows[] = {
        // 1,000,000 bytes in 3 pieces: the last holds 340,000.
        {1000000, 5000, 340000, 2, 9, 3},
        {1000000, 5000, 339999, 2, 9, 4},
        {1000000, 5000, 1000000, 2, 9, 2},
        // Two pieces of 500,000 bytes exactly.
        {1000000, 5000, 500000, 2, 9, 2},
        {1000000, 5000, 499999, 2, 9, 3},
        // Nine pieces are not enough; the count that would be.
        {1000000, 5000, 100000, 2, 9, 0},
        {1000000, 5000, 100000, 10, 100000, 10},
        {1000000, 5000, 99999, 10, 100000, 14},
        // A block as large as a piece: the last piece is about twice the others.
        {100000, 50000, 50000, 2, 9, 3},
        // A source of 2 bytes has no cut at all.
        {2, 5000, 1, 2, 9, 0},
        {2, 5000, 100, 2, 9, 0},
        // A limit below one byte fits nothing.
        {1000, 5000, 0, 2, 1000, 0},
    };
    for (const LimitRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "S=" << row.S << " B0=" << row.B0 << " limit=" << row.limit);
        const std::int64_t q = FewestPiecesWithin(row.S, row.B0, row.limit, row.fewest, row.most);
        EXPECT_EQ(q, row.chosen);
        if (q > 0) {
            EXPECT_LE(PlanCut(row.S, q, row.B0).LargestPiece(), row.limit);
            for (std::int64_t fewer = row.fewest; fewer < q; ++fewer) {
                const CutPlan plan = PlanCut(row.S, fewer, row.B0);
                EXPECT_TRUE(!plan.Cuttable() || plan.LargestPiece() > row.limit) << fewer << " pieces would do";
            }
        }
    }
}

// A FAT32 stick takes files of 4 GiB less one byte.
TEST(CutPlan, LargeSourcesUnderALimit)
{
    const std::int64_t fat32 = 4294967295;
    EXPECT_EQ(FewestPiecesWithin(10737418240, 5000, fat32, 2, 9), 3);  // 10 GiB
    EXPECT_EQ(FewestPiecesWithin(8589934592, 5000, fat32, 2, 9), 3);   // 8 GiB: two halves are one byte too large
    // Two pieces of 4 GiB less one byte each, when the block divides them.
    EXPECT_EQ(FewestPiecesWithin(8589934590, 5, fat32, 2, 9), 2);
    EXPECT_EQ(FewestPiecesWithin(8589934590, 100000, fat32, 2, 9), 3);
}

TEST(CutPlan, BySize)
{
    struct Row {
        std::int64_t S, P, B0;
        std::int64_t pieces, leading, last, block, max;
    };
    const Row rows[] = {
        {2500000, 1048576, 5000, 3, 1048576, 402848, 5000, 2 * 210 + 81},
        {3145728, 1048576, 100000, 3, 1048576, 1048576, 100000, 3 * 11},
        {3145729, 1048576, 100000, 4, 1048576, 1, 100000, 3 * 11 + 1},
        {10, 25, 5000, 1, 10, 10, 25, 1},
        {25, 25, 5000, 1, 25, 25, 25, 1},
        {26, 25, 5000, 2, 25, 1, 25, 2},
        {1001500, 1000, 5000, 1002, 1000, 500, 1000, 1002},
        {10737418240, 4294967295, 100000, 3, 4294967295, 2147483650, 100000, 2 * 42950 + 21475},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.S);
        const CutPlan plan = PlanCutBySize(row.S, row.P, row.B0);
        ASSERT_TRUE(plan.Cuttable());
        EXPECT_EQ(plan.pieceCount, row.pieces);
        EXPECT_EQ(plan.leadingPieceSize, row.leading);
        EXPECT_EQ(plan.lastPieceSize, row.last);
        EXPECT_EQ(plan.blockSize, row.block);
        EXPECT_EQ(plan.progressMax, row.max);
        EXPECT_EQ(plan.LargestPiece(), row.leading);
    }
    EXPECT_FALSE(PlanCutBySize(0, 25, 5000).Cuttable());
    EXPECT_FALSE(PlanCutBySize(100, 0, 5000).Cuttable());
}

}  // namespace
