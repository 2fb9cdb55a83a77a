// The console's side of the progress monitor: it keeps the step and message
// texts that the engine writes (the outcome is read from them), draws the
// progress line when there is one, and turns an interrupt into the stop
// request at the engine's next pump, on the engine's own thread.
#pragma once

#include <cstdint>
#include <string>

#include "monitor.h"
#include "progress_line.h"

class ConsoleMonitor : public ProgressMonitor {
public:
    // `progress`: null when no line is drawn (stderr is no terminal, or -q).
    explicit ConsoleMonitor(ProgressLine* progress) : progress_(progress) {}

    void SetStepText(const std::string& text) override { step_ = text; }
    void SetMessageText(const std::string& text) override { message_ = text; }
    // The console shows no free memory: the figure is the window's.
    void SetMemoryText(const std::string&) override {}
    std::uint32_t SampleFreeMemory() override { return 0; }
    void ShowFreeMemory(std::uint32_t) override {}
    void SetProgressMax(std::int32_t max) override { numbers_.SetMax(max); }
    void SetProgressPosition(std::int32_t position) override { numbers_.SetPosition(position); }
    std::int32_t GetProgressPosition() override { return numbers_.Position(); }
    void PumpEvents() override;

    const std::string& StepText() const { return step_; }
    const std::string& MessageText() const { return message_; }

private:
    ProgressLine* progress_;
    HeldProgress numbers_;
    std::string step_;
    std::string message_;
};
