// Counts of any size on the 32-bit progress bar.
#include "scaled_progress.h"

#include <algorithm>
#include <limits>

namespace {

// Fits 64-bit counts to a 32-bit bar through one shift, chosen in the constructor and shared by
// every later position and step.
constexpr std::int64_t kBarLimit = std::numeric_limits<std::int32_t>::max();

}  // namespace

ScaledProgress::ScaledProgress(ProgressMonitor& monitor, std::int64_t maximum) : monitor_(monitor)
{
    // A maximum of 2^31 is one past the limit, so shift_ becomes 1 and the bar's maximum 2^30.
    while ((maximum >> shift_) > kBarLimit)
        ++shift_;
    maximum_ = static_cast<std::int32_t>(std::max<std::int64_t>(maximum, 0) >> shift_);
}

std::int32_t ScaledProgress::Scaled(std::int64_t count) const
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count >> shift_, 0, kBarLimit));
}

void ScaledProgress::ShowMaximum()
{
    monitor_.SetProgressMax(maximum_);
}

void ScaledProgress::ShowPosition(std::int64_t count)
{
    monitor_.SetProgressPosition(Scaled(count));
}

void ScaledProgress::Advance(std::int64_t count)
{
    // Subtracting shifted totals keeps the remainders: with shift_ 1, two calls of 1 move the bar
    // by 0, then by 1.
    const std::int64_t before = advanced_ >> shift_;
    advanced_ += count;
    const std::int64_t step = (advanced_ >> shift_) - before;
    monitor_.SetProgressPosition(
        static_cast<std::int32_t>(std::min<std::int64_t>(monitor_.GetProgressPosition() + step, kBarLimit)));
}
