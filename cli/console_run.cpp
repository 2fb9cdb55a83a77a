// One operation's monitor and progress line.
#include "console_run.h"

#include "console.h"

namespace {

void DrawOnStderr(const std::string& bytes)
{
    console::Write(console::Stream::Err, console::Text().Own(bytes));
}

}  // namespace

// monitor_ keeps a pointer into line_, so line_ must stay declared before it in the class.
ConsoleRun::ConsoleRun(bool quiet, std::int64_t totalBytes)
    : line_(quiet || !console::IsTerminal(console::Stream::Err)
                ? std::nullopt
                : std::make_optional<ProgressLine>(totalBytes, console::MonotonicMilliseconds, DrawOnStderr)),
      monitor_(line_ ? &*line_ : nullptr, quiet)
{
}

// CutCommand calls this and the destructor calls it again, so a second Clear must be harmless.
void ConsoleRun::Finish()
{
    if (line_)
        line_->Clear();
}
