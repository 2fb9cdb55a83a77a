// Counts of any size on the window's progress bar, whose range is 32-bit
// signed.
#pragma once

#include <cstdint>

// A maximum that fits the bar is shown as it is; a larger one, and every
// position with it, is divided by the same power of two, the smallest that
// brings the maximum within 2^31 - 1. Positions are held to the bar's
// range, so that a count one past the maximum still shows a full bar and a
// growing count never shows a bar that goes back.
class BarScale {
public:
    explicit BarScale(std::int64_t maximum);

    // The bar's maximum, and a count in the bar's units.
    std::int32_t Maximum() const { return maximum_; }
    std::int32_t Of(std::int64_t count) const;

private:
    int shift_ = 0;
    std::int32_t maximum_ = 0;
};
