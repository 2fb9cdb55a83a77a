// The monitor of one operation with its progress line: drawn on stderr
// while stderr is a terminal and -q was not given, erased when the
// operation has ended.
#pragma once

#include <cstdint>
#include <optional>

#include "console_monitor.h"
#include "progress_line.h"

class ConsoleRun {
public:
    ConsoleRun(bool quiet, std::int64_t totalBytes);
    ~ConsoleRun() { Finish(); }
    ConsoleRun(const ConsoleRun&) = delete;
    ConsoleRun& operator=(const ConsoleRun&) = delete;

    ConsoleMonitor& Monitor() { return monitor_; }
    // Erases the progress line before the outcome is said.
    void Finish();

private:
    std::optional<ProgressLine> line_;
    ConsoleMonitor monitor_;
};
