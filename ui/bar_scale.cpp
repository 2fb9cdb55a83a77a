// Counts of any size on the 32-bit progress bar.
#include "bar_scale.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kBarLimit = std::numeric_limits<std::int32_t>::max();

}  // namespace

BarScale::BarScale(std::int64_t maximum)
{
    while ((maximum >> shift_) > kBarLimit)
        ++shift_;
    maximum_ = static_cast<std::int32_t>(std::max<std::int64_t>(maximum, 0) >> shift_);
}

std::int32_t BarScale::Of(std::int64_t count) const
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count >> shift_, 0, kBarLimit));
}
