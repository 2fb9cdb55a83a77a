// Counts of any size on the window's 32-bit progress bar: maxima below, at
// and past 2^31 and past 2^32.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "bar_scale.h"
#include "operations/monitor.h"

namespace {

constexpr std::int64_t kBarLimit = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t k2To31 = std::int64_t{1} << 31;
constexpr std::int64_t k2To32 = std::int64_t{1} << 32;

struct ScaleRow {
    std::int64_t maximum;
    std::int32_t barMaximum;
};

const ScaleRow kRows[] = {
    {0, 0},
    {1, 1},
    {21474, 21474},
    {k2To31 - 2, 2147483646},  // just below: shown as it is
    {k2To31 - 1, 2147483647},  // at the bar's limit: still as it is
    {k2To31, 1073741824},      // past it: halved
    {k2To31 + 1, 1073741824},
    {k2To32 - 1, 2147483647},
    {k2To32, 1073741824},  // past 2^32: quartered
    {k2To32 + 5, 1073741825},
    {5000000000, 1250000000},
    {(std::int64_t{1} << 40) + 12345, 1073741836},
    {std::numeric_limits<std::int64_t>::max(), 2147483647},
};

TEST(BarScale, MaximaBelowAtAndPastTheBarsRange)
{
    for (const ScaleRow& row : kRows) {
        SCOPED_TRACE(row.maximum);
        const BarScale scale(row.maximum);
        EXPECT_EQ(scale.Maximum(), row.barMaximum);
        // The last count is the full bar.
        EXPECT_EQ(scale.Of(row.maximum), row.barMaximum);
        // One past the maximum (a cut whose block does not divide the
        // source ends there) is held to the bar's range.
        if (row.maximum < std::numeric_limits<std::int64_t>::max()) {
            EXPECT_GE(scale.Of(row.maximum + 1), row.barMaximum);
            EXPECT_LE(scale.Of(row.maximum + 1), kBarLimit);
        }
        // Counts that fit are shown exactly.
        if (row.maximum <= kBarLimit) {
            for (const std::int64_t count : {std::int64_t{0}, row.maximum / 3, row.maximum - 1, row.maximum})
                EXPECT_EQ(scale.Of(count), std::max<std::int64_t>(count, 0)) << count;
        }
        // Positions never go back as the count grows.
        std::vector<std::int64_t> counts = {0,
                                            1,
                                            2,
                                            3,
                                            row.maximum / 4,
                                            row.maximum / 2,
                                            row.maximum / 2 + 1,
                                            row.maximum - 2,
                                            row.maximum - 1,
                                            row.maximum};
        std::sort(counts.begin(), counts.end());
        std::int32_t before = 0;
        for (const std::int64_t count : counts) {
            if (count < 0)
                continue;
            EXPECT_GE(scale.Of(count), before) << count;
            before = scale.Of(count);
        }
    }
}

TEST(BarScale, ARestoresAdvanceNeverGoesBackAndEndsFull)
{
    // A restore's advance on the held numbers, 10000 bytes a step (the last
    // step shorter), over maxima past 2^31 and 2^32 and one that fits, as
    // the bar shows it.
    for (const std::int64_t maximum : {std::int64_t{123457}, k2To31 + 10001, k2To32 + 12345}) {
        SCOPED_TRACE(maximum);
        HeldProgress progress;
        progress.SetMax(maximum);
        const BarScale scale(progress.Max());
        std::int32_t before = 0;
        long backwards = 0;
        for (std::int64_t done = 0; done < maximum; done += 10000) {
            progress.SetPosition(progress.Position() + std::min<std::int64_t>(10000, maximum - done));
            backwards += scale.Of(progress.Position()) < before;
            before = scale.Of(progress.Position());
        }
        EXPECT_EQ(backwards, 0);
        EXPECT_EQ(scale.Of(progress.Position()), scale.Maximum());
    }
}

}  // namespace
