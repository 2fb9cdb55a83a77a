// The console monitor's pump.
#include "console_monitor.h"

#include "console.h"

void ConsoleMonitor::PumpEvents()
{
    if (console::StopSignalled())
        StopRequested = true;
    // Null means no line is drawn; `numbers_` still answers GetProgressPosition for the engine.
    if (progress_ != nullptr)
        progress_->Update(step_, numbers_.Position(), numbers_.Max());
}
