// The console's side of the progress monitor: it keeps the step that the
// engine writes for the progress line, draws that line when there is one,
// and at every pump makes an interrupt the stop request again (an operation
// that clears the request at its start would lose one that came before).
// The outcome comes from the operation's result, not from here.
#pragma once

#include <cstdint>
#include <string>

#include "operations/monitor.h"
#include "progress_line.h"

class ConsoleMonitor : public ProgressMonitor {
public:
    // `progress`: null when no line is drawn (stderr is no terminal, or -q).
    // `quiet`: -q, which also keeps the word of a wait from stderr.
    ConsoleMonitor(ProgressLine* progress, bool quiet) : progress_(progress), quiet_(quiet) {}

    void SetStepText(const std::string& text) override { step_ = text; }
    // The console says the outcome in its own words.
    void SetMessageText(const std::string&) override {}
    // The console shows no free memory: the figure is the window's.
    void SetMemoryText(const std::string&) override {}
    std::uint64_t SampleFreeMemory() override { return 0; }
    void ShowFreeMemory(std::uint64_t) override {}
    void SetProgressMax(std::int64_t max) override { numbers_.SetMax(max); }
    void SetProgressPosition(std::int64_t position) override { numbers_.SetPosition(position); }
    std::int64_t GetProgressPosition() override { return numbers_.Position(); }
    void PumpEvents() override;
    // One line on stderr when the wait begins, the progress line erased
    // first (it is drawn again at the next pump).
    void ShowFolderWait(const std::string& directory, bool waiting) override;

private:
    ProgressLine* progress_;
    bool quiet_;
    HeldProgress numbers_;
    std::string step_;
};
