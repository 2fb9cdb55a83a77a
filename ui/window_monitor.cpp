// The progress monitor bound to Form1's status bar and progress bar.
#include "window_monitor.h"

#include "platform.h"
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
