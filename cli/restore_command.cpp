// restaurar: the survey, then RestoreFile with the four fields that the
// restore page hands it.
#include "commands.h"
#include "console.h"
#include "console_run.h"
#include "conversions.h"
#include "errors.h"
#include "input_checks.h"
#include "naming.h"
#include "piece_set.h"
#include "report.h"
#include "restore.h"

namespace {

// The window restores in blocks of 10,000 bytes, a pump after each; here
// nothing waits for a pump, and blocks the size of cat's (128 KiB) take a
// tenth of the system calls.
constexpr std::int32_t kConsoleRestoreBlockSize = 128 * 1024;

// The set size text "N KB" in bytes, for the speed shown while restoring.
std::int64_t SetSizeBytes(const std::string& kbText)
{
    try {
        return StrToInt64(kbText.substr(0, kbText.size() - 3)) * 1024;
    } catch (const ConversionError&) {
        return 0;
    }
}

}  // namespace

int RestoreCommand(const Invocation& invocation)
{
    const std::string outputDirectory = invocation.outputDirectory.empty() ? "." : invocation.outputDirectory;
    if (!CheckInputFile(invocation.operand) || !CheckOutputDirectory(outputDirectory))
        return kExitFailed;
    const SurveyedSet set = SurveySet(invocation.operand, console::AbsolutePath(outputDirectory));
    if (!set.ok)
        return kExitFailed;
    if (!set.firstPiecePresent) {
        ComplainOfMissingFirstPiece(set);
        return kExitFailed;
    }
    const RestoreFields& fields = set.fields;
    const std::string restoredName = fields.StaticText9.caption;
    if (restoredName.empty()) {
        ComplainAbout(invocation.operand, console::Text().Own("no da nombre a ning\xFAn archivo restaurado"));
        return kExitFailed;
    }
    const std::string outputPath = JoinPath(fields.StaticText6.caption, restoredName);
    if (console::KindOf(outputPath) == console::PathKind::Directory) {
        ComplainAbout(outputPath, console::Text().Own("es un directorio"));
        return kExitFailed;
    }

    if (console::StopSignalled()) {
        Complain(console::Text().Own("Proceso cancelado por el usuario"));
        return kExitStopped;
    }
    ConsoleRun run(invocation.quiet, SetSizeBytes(fields.StaticText8.caption));
    const RestoreResult result =
        RestoreFile(fields.StaticText6.caption, fields.StaticText7.caption, fields.StaticText7.hint,
                    fields.StaticText8.caption, run.Monitor(), kConsoleRestoreBlockSize);
    run.Finish();
    // The engine's own outcome texts: "Restaurado con \xE9xito", "Proceso
    // cancelado por el usuario", "Error en archivos".
    const console::Text said = console::Text().Own(run.Monitor().MessageText());
    switch (result.outcome) {
    case RestoreOutcome::Restored: Say(said); return kExitDone;
    case RestoreOutcome::Cancelled: Complain(said); return kExitStopped;
    case RestoreOutcome::Failed: break;
    }
    Complain(console::Text(said).Own(": ").Reason(result.message, result.systemText));
    return kExitFailed;
}
