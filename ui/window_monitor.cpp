// The progress monitor bound to Form1's status bar and progress bar.
#include "window_monitor.h"

#include <algorithm>

#include "platform/platform.h"
#include "toolkit/application.h"

std::uint64_t WindowMonitor::SampleFreeMemory()
{
    return platform::AvailablePhysicalMemory();
}

void WindowMonitor::ShowFreeMemory(std::uint64_t sample)
{
    if (!sampleShown_ || sample != shownSample_) {
        shownText_ = FreeMemoryText(sample);
        shownSample_ = sample;
        sampleShown_ = true;
    }
    statusBar_.SetText(2, shownText_);
}

void WindowMonitor::PumpEvents()
{
    Application.ProcessMessages();
}

void WindowMonitor::BeginRun()
{
    running_ = true;
    taskbarShown_ = -1;
    // The run's first position comes with its first report.
    if (taskbar_)
        taskbar_->SetState(toolkit::TaskbarState::Normal);
}

void WindowMonitor::EndRun(bool failed)
{
    running_ = false;
    if (taskbar_)
        taskbar_->SetState(failed ? toolkit::TaskbarState::Error : toolkit::TaskbarState::None);
}

void WindowMonitor::ShowOnTaskbar(int position, int maximum)
{
    // The button takes the bar's filling at the bar's own resolution, its
    // width in pixels: a few hundred calls in a run, none per block.
    const int width = std::max(progressBar_.BoundsRect().width, 1);
    const int shown =
        maximum > 0 ? static_cast<int>(static_cast<long long>(std::clamp(position, 0, maximum)) * width / maximum) : 0;
    if (shown == taskbarShown_)
        return;
    taskbarShown_ = shown;
    taskbar_->SetValue(static_cast<std::uint64_t>(shown), static_cast<std::uint64_t>(width));
}
