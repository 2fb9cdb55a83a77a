// Counts of any size on the progress bar, whose range is 32-bit signed.
#pragma once

#include <cstdint>

#include "monitor.h"

// The bar shows a count (the cut's blocks, the restore's bytes) against a
// maximum. A maximum that fits the bar is shown as it is; a larger one, and
// every position with it, is divided by the same power of two, the smallest
// that brings the maximum within 2^31 - 1. Positions are held to the bar's
// range, so that a count one past the maximum still shows a full bar and a
// growing count never shows a bar that goes back.
class ScaledProgress {
public:
    ScaledProgress(ProgressMonitor& monitor, std::int64_t maximum);

    // The bar's maximum, and a count in the bar's units.
    std::int32_t Maximum() const { return maximum_; }
    std::int32_t Scaled(std::int64_t count) const;

    // SetProgressMax(Maximum()).
    void ShowMaximum();
    // SetProgressPosition(Scaled(count)).
    void ShowPosition(std::int64_t count);
    // Moves the bar on from wherever it stands now (a page change may have
    // set it back) by what `count` more adds up to in the bar's units.
    void Advance(std::int64_t count);

private:
    ProgressMonitor& monitor_;
    int shift_ = 0;
    std::int32_t maximum_ = 0;
    std::int64_t advanced_ = 0;
};
