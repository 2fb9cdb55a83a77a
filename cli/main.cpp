// talvador-cli: the piece engine from a console.
#include <exception>
#include <string>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "console.h"
#include "outcome_words.h"
#include "platform/platform.h"
#include "report.h"

namespace {

int Run(const Invocation& invocation)
{
    try {
        switch (invocation.verb) {
        case Verb::Cut: return CutCommand(invocation);
        case Verb::Restore: return RestoreCommand(invocation);
        case Verb::Examine: return ExamineCommand(invocation);
        case Verb::Repair: return RepairCommand(invocation);
        case Verb::Help: return HelpCommand();
        case Verb::Version: return VersionCommand();
        }
    } catch (const std::exception& error) {
        // Not expected: every file error is said where it happens. The text
        // may hold a name, so it is written as it is.
        Complain(console::Text().System(ErrorText(error)));
    }
    return kExitFailed;
}

}  // namespace

int main(int argc, char* argv[])
{
    console::Start();
    std::vector<std::string> arguments = console::Arguments(argc, argv);
    // getopt reads them as the C library hands them over: the program's
    // name, then the arguments.
    std::vector<char*> pointers{argv[0]};
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const ParsedArguments parsed = ParseArguments(static_cast<int>(arguments.size()) + 1, pointers.data());
    if (!parsed.ok) {
        Complain(console::Text(parsed.error).Own("; pruebe '").Own(kProgramName).Own(" --help'"));
        return kExitUsage;
    }
    const Invocation& invocation = parsed.invocation;
    console::InstallStopHandlers();
    int exitCode = Run(invocation);
    console::RunEnded();
    // What was to be said on stdout and could not be (a full disk) fails
    // the run, as a failed write of a file does.
    if (const unsigned long code = console::OutputError(); code != 0) {
        Complain(console::Text()
                     .Own("no se puede escribir en la salida estándar: ")
                     .System(platform::SystemErrorText(code)));
        // An unproven set's code says something of the result that could
        // not be written either.
        if (exitCode == kExitDone || exitCode == kExitUnproven)
            exitCode = kExitFailed;
    }
    return exitCode;
}
