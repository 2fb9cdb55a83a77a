// talvador-cli: the piece engine from a console.
#include <exception>

#include "arguments.h"
#include "commands.h"
#include "console.h"
#include "report.h"

namespace {

int Run(const Invocation& invocation)
{
    try {
        switch (invocation.verb) {
        case Verb::Cut: return CutCommand(invocation);
        case Verb::Restore: return RestoreCommand(invocation);
        case Verb::Examine: return ExamineCommand(invocation);
        case Verb::Help: return HelpCommand();
        case Verb::Version: return VersionCommand();
        }
    } catch (const std::exception& error) {
        // Not expected: every file error is said where it happens. The text
        // may hold a name, so it is written as it is.
        Complain(console::Text().System(error.what()));
    }
    return kExitFailed;
}

}  // namespace

int main(int argc, char* argv[])
{
    console::Start();
    const ParsedArguments parsed = ParseArguments(argc, argv);
    if (!parsed.ok) {
        Complain(console::Text(parsed.error).Own("; pruebe '").Own(kProgramName).Own(" --help'"));
        return kExitUsage;
    }
    const Invocation& invocation = parsed.invocation;
    console::InstallStopHandlers();
    const int exitCode = Run(invocation);
    console::RunEnded();
    return exitCode;
}
