// The window's side of the progress monitor: the three status panels, the
// progress bar, the taskbar button and the application's event pump. It
// sends a control only what changes what the control shows, and allocates
// nothing per block.
#pragma once

#include <cstdint>
#include <string>

#include "bar_scale.h"
#include "operations/monitor.h"
#include "toolkit/progress_bar.h"
#include "toolkit/status_bar.h"
#include "toolkit/taskbar_button.h"

class WindowMonitor : public ProgressMonitor {
public:
    WindowMonitor(toolkit::StatusBar& statusBar, toolkit::ProgressBar& progressBar)
        : statusBar_(statusBar), progressBar_(progressBar)
    {
    }

    void SetStepText(const std::string& text) override { statusBar_.SetText(0, text); }
    void SetMessageText(const std::string& text) override
    {
        messageText_ = text;
        statusBar_.SetText(1, text);
    }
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
    // In the message panel while the wait lasts; the operation's message
    // again after it.
    void ShowFolderWait(const std::string& directory, bool waiting) override
    {
        statusBar_.SetText(1, waiting ? "Esperando a que otro corte termine en \"" + directory + "\"" : messageText_);
    }

    // The taskbar button that shows the runs, or none.
    void SetTaskbar(toolkit::TaskbarProgress* taskbar) { taskbar_ = taskbar; }
    // A cut or restore begins: the button shows the bar's filling, a pixel
    // of the bar at a time, until the run ends: red after a failure,
    // nothing after the end or a stop.
    void BeginRun();
    void EndRun(bool failed);

private:
    // The bar's range is 32-bit: counts past it are scaled down.
    void ShowProgress()
    {
        const BarScale scale(progress_.Max());
        progressBar_.SetProgress(scale.Of(progress_.Position()), scale.Maximum());
        if (running_ && taskbar_)
            ShowOnTaskbar(scale.Of(progress_.Position()), scale.Maximum());
    }
    void ShowOnTaskbar(int position, int maximum);

    toolkit::StatusBar& statusBar_;
    std::string messageText_;  // the operation's, shown again after a wait
    toolkit::ProgressBar& progressBar_;
    // The numbers as the monitor holds them; the bar shows them.
    HeldProgress progress_;
    toolkit::TaskbarProgress* taskbar_ = nullptr;
    bool running_ = false;
    int taskbarShown_ = -1;  // the bar's pixels the button shows filled
    // The last sample written, and its text: the cut repeats one sample for
    // every block of a piece.
    bool sampleShown_ = false;
    std::uint64_t shownSample_ = 0;
    std::string shownText_;
};
