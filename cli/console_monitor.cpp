// The console monitor's pump.
#include "console_monitor.h"

#include "console.h"
#include "report.h"

void ConsoleMonitor::PumpEvents()
{
    // Only ever sets the flag, since assigning false here would undo a stop requested elsewhere.
    if (console::StopSignalled())
        StopRequested = true;
    if (progress_ != nullptr)
        progress_->Update(step_, numbers_.Position(), numbers_.Max());
}

void ConsoleMonitor::ShowFolderWait(const std::string& directory, bool waiting)
{
    // Tested apart from progress_, which is also null when stderr is redirected: the message is
    // still written then.
    if (!waiting || quiet_)
        return;
    if (progress_ != nullptr)
        progress_->Clear();
    ComplainAbout(directory, console::Text().Own("esperando a que otro corte termine en el directorio"));
}
