// The progress line.
#include "progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr int kBarWidth = 24;

// Rounding to whole seconds comes first, so that a carry reaches the minutes and hours: 59.6 gives
// "1:00" and 3599.5 gives "1:00:00".
std::string Duration(double seconds)
{
    const long long total = std::llround(seconds);
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    return text;
}

}  // namespace

ProgressLine::ProgressLine(std::int64_t totalBytes, Clock clock, Draw draw)
    : totalBytes_(totalBytes), clock_(std::move(clock)), draw_(std::move(draw))
{
}

void ProgressLine::Update(const std::string& step, std::int64_t position, std::int64_t max)
{
    // Nothing to show before the engine names its first step.
    if (step.empty())
        return;
    const std::int64_t now = clock_();
    if (!started_) {
        started_ = true;
        startTime_ = now;
    } else if (now - lastDrawn_ < kRedrawInterval) {
        // A report inside the interval is dropped, not kept for later.
        return;
    }
    lastDrawn_ = now;

    // A `max` of 0 counts as nothing done instead of dividing by it. The clamp matters to Format,
    // where a value above 1 would make the count of dots negative.
    const double done = max > 0 ? std::clamp(static_cast<double>(position) / static_cast<double>(max), 0.0, 1.0) : 0.0;
    const double seconds = static_cast<double>(now - startTime_) / 1000.0;
    const double bytesPerSecond = seconds > 0 ? done * static_cast<double>(totalBytes_) / seconds : 0.0;
    // By proportion: 10 seconds for a quarter of the work leave 10 * 0.75 / 0.25 = 30. The first
    // drawing has no time elapsed, so it passes -1, unknown.
    const double secondsLeft = seconds > 0 && done > 0 ? seconds * (1.0 - done) / done : -1.0;
    std::string line = Format(step, done, bytesPerSecond, secondsLeft);
    // Measured before the padding, so that the next drawing covers the text only: 47 characters
    // after 50 get three blanks, and 47 is kept.
    const std::size_t length = line.size();
    // Blanks over whatever a longer line left.
    if (length < drawnLength_)
        line.append(drawnLength_ - length, ' ');
    draw_("\r" + line);
    drawnLength_ = length;
}

void ProgressLine::Clear()
{
    if (drawnLength_ == 0)
        return;
    // The start time stays, so an Update after this goes on measuring from the first drawing.
    draw_("\r" + std::string(drawnLength_, ' ') + "\r");
    drawnLength_ = 0;
}

std::string ProgressLine::Format(const std::string& step, double done, double bytesPerSecond, double secondsLeft)
{
    // Cut down, not rounded, so the bar is full only when `done` is 1: 0.99 fills 23 of the 24
    // places.
    const int filled = static_cast<int>(done * kBarWidth);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
    char speed[32] = "";
    if (bytesPerSecond > 0)
        std::snprintf(speed, sizeof speed, "%.1f MB/s", bytesPerSecond / 1e6);
    else
        std::snprintf(speed, sizeof speed, "-- MB/s");
    char text[160];
    std::snprintf(text, sizeof text, "%-9s [%s] %3d%%  %s  quedan %s", step.c_str(), bar.c_str(),
                  static_cast<int>(done * 100), speed, secondsLeft >= 0 ? Duration(secondsLeft).c_str() : "--:--");
    return text;
}
