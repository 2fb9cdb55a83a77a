// Counts of any size on the 32-bit progress bar: maxima below, at and past
// 2^31 and past 2^32.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "recording_monitor.h"
#include "scaled_progress.h"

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

TEST(ScaledProgress, MaximaBelowAtAndPastTheBarsRange)
{
    RecordingMonitor monitor;
    for (const ScaleRow& row : kRows) {
        SCOPED_TRACE(row.maximum);
        ScaledProgress progress(monitor, row.maximum);
        EXPECT_EQ(progress.Maximum(), row.barMaximum);
        // The last count is the full bar.
        EXPECT_EQ(progress.Scaled(row.maximum), row.barMaximum);
        // One past the maximum (a cut whose block does not divide the
        // source ends there) is held to the bar's range.
        if (row.maximum < std::numeric_limits<std::int64_t>::max()) {
            EXPECT_GE(progress.Scaled(row.maximum + 1), row.barMaximum);
            EXPECT_LE(progress.Scaled(row.maximum + 1), kBarLimit);
        }
        // Counts that fit are shown exactly.
        if (row.maximum <= kBarLimit) {
            for (const std::int64_t count : {std::int64_t{0}, row.maximum / 3, row.maximum - 1, row.maximum})
                EXPECT_EQ(progress.Scaled(count), std::max<std::int64_t>(count, 0)) << count;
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
            EXPECT_GE(progress.Scaled(count), before) << count;
            before = progress.Scaled(count);
        }
    }
}

TEST(ScaledProgress, ShowsTheMaximumAndPositionsOnTheBar)
{
    RecordingMonitor monitor;
    ScaledProgress progress(monitor, 5000000000);
    progress.ShowMaximum();
    progress.ShowPosition(4000000003);
    progress.ShowPosition(5000000001);
    EXPECT_EQ(monitor.calls, (std::vector<std::string>{"SetProgressMax(1250000000)", "SetProgressPosition(1000000000)",
                                                       "SetProgressPosition(1250000000)"}));
    EXPECT_EQ(monitor.progress.Position(), monitor.progress.Max());
}

TEST(ScaledProgress, AdvancingInBlocksEndsFullAndContinuesAfterAReset)
{
    // A restore's advance, 10000 bytes a step (the last step shorter), over
    // maxima past 2^31 and 2^32 and one that fits.
    for (const std::int64_t maximum : {std::int64_t{123457}, k2To31 + 10001, k2To32 + 12345}) {
        SCOPED_TRACE(maximum);
        RecordingMonitor monitor;
        monitor.recordCalls = false;
        ScaledProgress progress(monitor, maximum);
        progress.ShowMaximum();
        std::int32_t before = 0;
        long backwards = 0;
        for (std::int64_t done = 0; done < maximum; done += 10000) {
            progress.Advance(std::min<std::int64_t>(10000, maximum - done));
            backwards += monitor.progress.Position() < before;
            before = monitor.progress.Position();
        }
        EXPECT_EQ(backwards, 0);
        EXPECT_EQ(monitor.progress.Position(), progress.Maximum());
        EXPECT_EQ(monitor.progress.Max(), progress.Maximum());
    }

    // A page change set the bar back to 0 halfway: the advance goes on
    // from there, by its own steps.
    RecordingMonitor monitor;
    ScaledProgress progress(monitor, 40000);
    progress.ShowMaximum();
    progress.Advance(10000);
    progress.Advance(10000);
    monitor.SetProgressPosition(0);
    progress.Advance(10000);
    EXPECT_EQ(monitor.progress.Position(), 10000);
}

}  // namespace
