// The stop request, the free-memory line, the cancel report and the held
// progress numbers.
#include "operations/monitor.h"

#include <algorithm>

#include "platform/conversions.h"

// Holds the stop flag that engines and front ends share, words the status texts, and keeps 0 <=
// position <= maximum after either HeldProgress setter.
std::atomic<bool> StopRequested{false};

std::string FreeMemoryText(std::uint64_t sample)
{
    // The shift drops the remainder: 2047 bytes show as 1 KB.
    return "RAM disponible: " + IntToStr(static_cast<std::int64_t>(sample >> 10)) + " KB";
}

void ShowCancelled(ProgressMonitor& monitor)
{
    monitor.SetProgressPosition(0);
    monitor.SetMessageText("Proceso cancelado por el usuario");
    monitor.SetStepText("");
    monitor.SetMemoryText("");
}

void HeldProgress::SetMax(std::int64_t max)
{
    // Never negative, so that SetPosition's clamp has ordered bounds.
    max_ = std::max<std::int64_t>(max, 0);
    position_ = std::min(position_, max_);
}

void HeldProgress::SetPosition(std::int64_t position)
{
    position_ = std::clamp<std::int64_t>(position, 0, max_);
}
