// The one line of progress on a terminal: the step ("Corte 2", "Parte 3"),
// a bar, the percentage, the speed and the time left, redrawn in place at
// most ten times a second however often the engine reports.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class ProgressLine {
public:
    using Clock = std::function<std::int64_t()>;           // milliseconds
    using Draw = std::function<void(const std::string&)>;  // writes bytes to the terminal

    static constexpr std::int64_t kRedrawInterval = 100;  // milliseconds

    // `totalBytes`: what the whole operation copies, for the speed and the
    // time left.
    ProgressLine(std::int64_t totalBytes, Clock clock, Draw draw);

    // Called after every block: reads the clock and draws only when the
    // last drawing is old enough. The first call with a step draws at
    // once; calls without one draw nothing.
    void Update(const std::string& step, std::int64_t position, std::int64_t max);
    // Erases the line, when one was drawn, so that the next output starts
    // at the beginning of an empty line.
    void Clear();

    // The line's text: `done` of 0 to 1, speed in bytes per second (0 while
    // unknown), seconds left (negative while unknown).
    static std::string Format(const std::string& step, double done, double bytesPerSecond, double secondsLeft);

private:
    std::int64_t totalBytes_;
    Clock clock_;
    Draw draw_;
    bool started_ = false;
    std::int64_t startTime_ = 0;
    std::int64_t lastDrawn_ = 0;
    std::size_t drawnLength_ = 0;
};
