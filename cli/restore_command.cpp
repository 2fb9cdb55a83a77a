// restaurar: the set of the piece named, joined by the engine's restore.
#include "commands.h"
#include "console.h"
#include "console_run.h"
#include "input_checks.h"
#include "outcome_words.h"
#include "naming/naming.h"
#include "piece_set.h"
#include "report.h"
#include "operations/restore.h"
#include "sets/set_verdict.h"
#include "verdict_words.h"

namespace {

// The window restores in blocks of 10,000 bytes, a pump after each; here
// nothing waits for a pump, and blocks of 1 MiB take a hundredth of the
// system calls, as fast as larger ones.
constexpr std::int32_t kConsoleRestoreBlockSize = 1 << 20;

}  // namespace

int RestoreCommand(const Invocation& invocation)
{
    const std::string outputDirectory = invocation.outputDirectory.empty() ? "." : invocation.outputDirectory;
    if (!CheckInputFile(invocation.operand) || !CheckOutputDirectory(outputDirectory))
        return kExitFailed;
    const NamedSet set = FindNamedSet(invocation.operand);
    if (!set.ok)
        return kExitFailed;
    if (set.restoredName.empty()) {
        ComplainAbout(invocation.operand, console::Text().Own("no da nombre a ningún archivo restaurado"));
        return kExitFailed;
    }
    RestoreRequest request;
    request.chosenPath = set.chosenPath;
    request.outputDirectory = console::AbsolutePath(outputDirectory);
    request.blockSize = kConsoleRestoreBlockSize;
    request.hashing = Hashing::OnThreads;
    const std::string outputPath = JoinPath(request.outputDirectory, set.restoredName);
    if (console::KindOf(outputPath) == console::PathKind::Directory) {
        ComplainAbout(outputPath, console::Text().Own("es un directorio"));
        return kExitFailed;
    }

    if (console::StopSignalled()) {
        Complain(console::Text().Own("Proceso cancelado por el usuario"));
        return kExitStopped;
    }
    ConsoleRun run(invocation.quiet, TotalBytes(set.scan.pieces));
    SetVerdict verdict;
    const Outcome outcome = Restore(request, run.Monitor(), &verdict);
    run.Finish();
    SayNameOfSetFile(verdict);
    switch (outcome.ending) {
    case Ending::Done:
        // The pieces rebuilt from the recovery data, each named.
        for (const std::string& piece : verdict.rebuilt)
            Say(console::Text().Own("Reconstruida con los datos de recuperación: ").System(ExtractFileName(piece)));
        // Recovery files beside a whole set that would not serve when a
        // piece is lost, as 'reparar' names them.
        for (const std::string& file : outcome.damagedRecoveryFiles)
            Say(console::Text().Own("Datos de recuperación dañados (no se usan): ").System(ExtractFileName(file)));
        // A set that nothing could check is joined, but never "con éxito".
        if (verdict.IsUnproven())
            Say(console::Text()
                    .Own("Restaurado sin comprobar que esté completo: ")
                    .Append(UnprovenReason(verdict))
                    .Own("."));
        else
            Say(console::Text().Own("Restaurado con éxito"));
        return kExitDone;
    case Ending::Stopped: Complain(console::Text().Own("Proceso cancelado por el usuario")); return kExitStopped;
    case Ending::Failed: break;
    }
    Complain(console::Text().Own("Error en archivos: ").Reason(OutcomeText(outcome), outcome.systemText));
    return kExitFailed;
}
