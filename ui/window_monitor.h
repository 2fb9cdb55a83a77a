// The window's side of the progress monitor: the three status panels, the
// progress bar and the application's event pump. It sends a control only
// what changes what the control shows, and allocates nothing per block.
#pragma once

#include <cstdint>
#include <string>

#include "bar_scale.h"
#include "monitor.h"
#include "toolkit/progress_bar.h"
#include "toolkit/status_bar.h"

class WindowMonitor : public ProgressMonitor {
public:
    WindowMonitor(toolkit::StatusBar& statusBar, toolkit::ProgressBar& progressBar)
        : statusBar_(statusBar), progressBar_(progressBar)
    {
    }

    void SetStepText(const std::string& text) override { statusBar_.SetText(0, text); }
    void SetMessageText(const std::string& text) override { statusBar_.SetText(1, text); }
    void SetMemoryText(const std::string& text) override { statusBar_.SetText(2, text); }
    std::uint64_t SampleFreeMemory() override;
    void ShowFreeMemory(std::uint64_t sample) override;
    void SetProgressMax(std::int64_t max) override
    {
        progress_.SetMax(max);
        ShowProgress();
    }
    void SetProgressPosition(std::int64_t position) override
    {
        progress_.SetPosition(position);
        ShowProgress();
    }
    std::int64_t GetProgressPosition() override { return progress_.Position(); }
    void PumpEvents() override;

private:
    // The bar's range is 32-bit: counts past it are scaled down.
    void ShowProgress()
    {
        const BarScale scale(progress_.Max());
        progressBar_.SetProgress(scale.Of(progress_.Position()), scale.Maximum());
    }

    toolkit::StatusBar& statusBar_;
    toolkit::ProgressBar& progressBar_;
    // The numbers as the monitor holds them; the bar shows them.
    HeldProgress progress_;
    // The last sample written, and its text: the cut repeats one sample for
    // every block of a piece.
    bool sampleShown_ = false;
    std::uint64_t shownSample_ = 0;
    std::string shownText_;
};
