// reparar: the lost or damaged pieces of a set rebuilt in place, under
// their own names, from the recovery data beside them, as `par2 repair`
// rebuilds them. Each piece is written whole under a temporary name in
// its folder and takes its name only once every one is written and proven
// against its MD5; a stop or a failure before leaves the folder as it was.
#include <utility>
#include <vector>

#include "commands.h"
#include "console.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "operations/monitor.h"
#include "naming/naming.h"
#include "outcome_words.h"
#include "recovery/par2_repair.h"
#include "piece_set.h"
#include "recovery_report.h"
#include "report.h"

namespace {

// Clears up after a stop or a failure, going through the pairs that RepairCommand recorded as it
// created each temporary file.
void Discard(const std::vector<std::pair<std::string, std::string>>& made)
{
    for (const auto& [temporary, name] : made) {
        // The try stands inside the loop so that a file that cannot be deleted is complained about
        // and the remaining ones are still tried.
        try {
            // A temporary file that was already moved to its final name is missing here and is
            // passed over; the rebuilt piece keeps its name.
            if (platform::EntryKindOf(temporary) != platform::EntryKind::Missing)
                platform::DeleteFileAt(temporary);
        } catch (const FileError& error) {
            ComplainOf(error.what());
        }
    }
}

}  // namespace

int RepairCommand(const Invocation& invocation)
{
    const std::string path = console::AbsolutePath(invocation.operand);
    const std::string directory = ExtractFileDir(path);
    // Only the folder has to exist. The piece named may itself be the lost one, so its absence is
    // no error here.
    if (console::KindOf(directory) != console::PathKind::Directory) {
        ComplainAbout(invocation.operand, console::Text().Own("su carpeta no existe"));
        return kExitFailed;
    }
    StopRequested = false;
    RecoveryFindings findings;
    // Nothing has been written at this point, so these handlers return without calling Discard.
    try {
        findings = FindRecovery(path, true);
    } catch (const par2::Stopped&) {
        Complain(console::Text().Own("Proceso cancelado por el usuario"));
        return kExitStopped;
    } catch (const FileError& error) {
        ComplainOf(error.what());
        return kExitFailed;
    } catch (const Md5Error&) {
        ComplainAbout(invocation.operand, console::Text().Own(HashFailedText(HashAlgorithm::Md5)));
        return kExitFailed;
    }
    // Said before the set is tested, so that damaged files are named even when no usable set came
    // out of them.
    SayDamagedRecoveryFiles(findings);
    const par2::ReadSet& read = findings.beside.read;
    if (!read.set) {
        // The order matters: having no files at all is told first, then names that lead to other
        // folders, and what remains is worded as damaged or incomplete.
        const char* reason = findings.beside.files.empty() ? "no hay datos de recuperación (.par2) junto a él"
                             : read.problem == par2::SetProblem::ForeignName
                                 ? "sus datos de recuperación nombran archivos de otras carpetas"
                                 : "sus datos de recuperación están dañados o incompletos";
        ComplainAbout(invocation.operand, console::Text().Own(reason));
        return kExitFailed;
    }
    const par2::RecoverySet& set = *read.set;
    // Holds a value here because FindRecovery was called with `check` true and the set was read;
    // calling it with false would break this line.
    const par2::SetCheck& check = *findings.check;
    Say(console::Text()
            .Own("Datos de recuperación: ")
            .System(ExtractFileName(findings.beside.files.front()))
            .Own(" (" + RecoverySlicesText(static_cast<std::int64_t>(check.recoverySlices)) + ")"));
    SayRecoveryCheck(findings);
    // Tested before Covered, so a set without losses ends as done and creates no files.
    if (check.Whole()) {
        Say(console::Text().Own("Todas las partes están completas: no hay nada que reparar"));
        return kExitDone;
    }
    if (!check.Covered()) {
        Complain(console::Text().Own("No se puede reparar: ").Append(LossesText(set, check)));
        return kExitFailed;
    }

    // Declared outside the try so that each handler can pass it to Discard.
    std::vector<std::pair<std::string, std::string>> made;  // temporary file, name
    try {
        par2::RebuildFiles(
            set, check,
            [&](const par2::FileCheck& file) {
                // The temporary file is made in the pieces' own folder, so giving it its name
                // later is a move within one directory, not a copy from elsewhere.
                platform::ByteFile out = platform::ByteFile::CreateTemporaryIn(directory);
                out.ShowAs(file.path);
                // Recorded before the file is handed over to be filled, so a failure during the
                // writing still finds it in the list.
                made.emplace_back(out.Path(), file.path);
                return out;
            },
            [](std::uint64_t, std::uint64_t) {
                // Throwing is how a stop request gets out of RebuildFiles; it takes effect the
                // next time this callback is called.
                if (StopRequested)
                    throw par2::Stopped();
            });
        // Reached only when RebuildFiles has returned without throwing. The stop flag is not read
        // between the moves.
        for (const auto& [temporary, name] : made)
            platform::MoveReplacing(temporary, name);
    } catch (const par2::Stopped&) {
        Discard(made);
        Complain(console::Text().Own("Proceso cancelado por el usuario"));
        return kExitStopped;
    } catch (const par2::RebuildError& error) {
        Discard(made);
        // The first two problems concern one file, which is named; any other is worded like the
        // refusal above, with the losses listed.
        if (error.Problem() == par2::RebuildProblem::Unlike)
            ComplainAbout(error.File(), console::Text().Own("reconstruida, no coincide con su suma MD5"));
        else if (error.Problem() == par2::RebuildProblem::Changed)
            ComplainAbout(error.File(), console::Text().Own("ha cambiado durante la reparación"));
        else
            Complain(console::Text().Own("No se puede reparar: ").Append(LossesText(set, check)));
        return kExitFailed;
    } catch (const std::exception& error) {
        Discard(made);
        // An error that arrives while a stop is requested is reported as the stop, with exit code
        // 130 instead of 1.
        if (StopRequested) {
            Complain(console::Text().Own("Proceso cancelado por el usuario"));
            return kExitStopped;
        }
        ComplainOf(ErrorText(error));
        return kExitFailed;
    }
    // Said only after every move has succeeded, so no piece is announced that did not get its
    // name.
    for (const auto& [temporary, name] : made)
        Say(console::Text().Own("Reconstruida: ").System(ExtractFileName(name)));
    Say(console::Text().Own("Reparado con éxito"));
    return kExitDone;
}
