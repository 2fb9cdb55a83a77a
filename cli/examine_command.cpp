// examinar: what the restore page would show of the set, then each piece on
// disk and where the set ends, so that a gap or a shape no writer gives a
// set shows before a restore refuses it; and, where the set carries a
// checksum list or a .crc file, each piece and the whole file checked
// against it, nothing written. The set's verdict is the restore's: refused
// for the reasons, and in the order, that the restore refuses it (exit 1);
// unproven when nothing it carries could show a lost last piece (exit 3,
// with why); proven otherwise (exit 0). Recovery data beside the set counts
// as the restore counts it: pieces lost or damaged that it covers leave the
// set proven (exit 0, the pieces named as ones 'reparar' and 'restaurar'
// rebuild), more lost than it covers refuse it naming them (exit 1), and a
// set without a list or .crc file whose pieces match the data's MD5s is
// proven by it.
#include <cstdint>
#include <optional>

#include "commands.h"
#include "console.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "naming/naming.h"
#include "outcome_words.h"
#include "piece_set.h"
#include "recovery_report.h"
#include "report.h"
#include "sets/set_checks.h"
#include "sets/set_verdict.h"
#include "verdict_words.h"
#include "operations/size_texts.h"

namespace {

const char* Verdict(bool matches, bool feminine)
{
    if (matches)
        return feminine ? "correcta" : "correcto";
    return feminine ? "dañada" : "dañado";
}

// The recovery data beside the set, when there is any: its files, and,
// unless the set is proven whole by what it carries, which pieces it finds
// lost or damaged and whether it covers them; the verdict then gains what
// the data makes of it (JudgeRecovery).
void SayRecovery(const NamedSet& set, SetVerdict& verdict)
{
    const bool proven = verdict.IsProven() && verdict.checks.Any();
    RecoveryFindings findings;
    try {
        findings = FindRecovery(set.chosenPath, !proven);
    } catch (const std::exception& error) {
        Say(console::Text().Own("Datos de recuperación sin comprobar: ").System(ErrorText(error)));
        return;
    }
    if (findings.beside.files.empty())
        return;
    SayDamagedRecoveryFiles(findings);
    if (!findings.beside.read.set) {
        Say(console::Text().Own("Datos de recuperación: dañados o incompletos, no se pueden usar"));
        return;
    }
    const par2::RecoverySet& recovery = *findings.beside.read.set;
    Say(console::Text()
            .Own("Datos de recuperación: ")
            .System(ExtractFileName(findings.beside.files.front()))
            .Own(" (" + RecoverySlicesText(static_cast<std::int64_t>(recovery.recovery.size())) + ")"));
    if (!findings.check)
        return;
    JudgeRecovery(verdict, set.scan, true);
    if (findings.check->Whole())
        return;
    const par2::SetCheck& check = *findings.check;
    Say(console::Text()
            .Own(check.Covered() ? "Se pueden reconstruir con 'talvador-cli reparar' (y 'restaurar' las reconstruye): "
                                 : "No se pueden reconstruir: ")
            .Append(LossesText(recovery, check)));
}

}  // namespace

int ExamineCommand(const Invocation& invocation)
{
    const NamedSet set = FindNamedSet(invocation.operand);
    if (!set.ok)
        return kExitFailed;
    const PieceSetScan& scan = set.scan;
    const std::int64_t total = TotalBytes(scan.pieces);
    Say(console::Text().Own("Archivo a restaurar: ").System(ExtractFileName(set.chosenPath)));
    Say(console::Text().Own("Archivo restaurado: ").System(set.restoredName));
    Say(console::Text().Own("Tamaño restaurado: " + SetSizeKbText(total) + " (" + SetSizeMbText(total) + ")"));
    Say(console::Text()
            .Own("Partes a utilizar para restaurar: \"")
            .System(set.restoredName)
            .Own("\" dividido en " + IntToStr(static_cast<std::int64_t>(scan.pieces.size())) + " partes"));

    SetVerdict verdict;
    try {
        verdict = JudgeSet(scan, std::nullopt);
    } catch (const FileError& error) {
        ComplainOf(error.what());
        return kExitFailed;
    }
    const SetChecksums& checks = verdict.checks;
    // The pieces are read against what the set carries even when the set is
    // refused for a missing or unlisted piece: the rest may still be sound.
    std::optional<ReadingMatches> read;
    if (checks.Any()) {
        try {
            read = VerifySet(scan, checks, Hashing::OnThreads);
        } catch (const FileError& error) {
            ComplainOf(error.what());
            return kExitFailed;
        } catch (const SetCheckError& error) {
            ComplainOf(RefusalText(error.Refused()));
            return kExitFailed;
        } catch (const Sha256Error&) {
            ComplainAbout(set.chosenPath,
                          console::Text().Own(HashFailedText(HashAlgorithm::Sha256) + " de las partes del juego"));
            return kExitFailed;
        }
    }
    if (checks.Any()) {
        console::Text with;
        with.Own("Comprobado con: ")
            .System(ExtractFileName(checks.listPath.empty() ? checks.crcPath : checks.listPath));
        // A cut by size's set carries both.
        if (!checks.listPath.empty() && !checks.crcPath.empty())
            with.Own(" y ").System(ExtractFileName(checks.crcPath));
        Say(with);
    } else if (verdict.IsProven()) {  // the size the first piece's header states
        Say(console::Text().Own("Comprobado con: ").System(ExtractFileName(verdict.proofFile)));
    }
    for (std::size_t i = 0; i < scan.pieces.size(); ++i) {
        console::Text line;
        line.Own("Parte " + IntToStr(static_cast<std::int64_t>(i) + 1) + ": ")
            .System(ExtractFileName(scan.pieces[i].path))
            .Own(" (" + IntToStr(scan.pieces[i].size) + " bytes)");
        if (read && read->pieces[i])
            line.Own(std::string(": ") + Verdict(*read->pieces[i], true));
        Say(line);
    }
    for (const std::string& missing : checks.listedMissing)
        Say(console::Text().Own("Parte de la lista que falta: ").System(ExtractFileName(missing)));
    for (const std::string& extra : checks.unlisted)
        Say(console::Text().Own("Parte que no está en la lista: ").System(ExtractFileName(extra)));
    if (!scan.firstMissing.empty())
        Say(console::Text().Own("Primera parte que falta: ").System(ExtractFileName(scan.firstMissing)));
    if (read && (read->whole || read->crc))
        Say(console::Text().Own(std::string("Archivo restaurado: ") +
                                Verdict(read->whole.value_or(true) && read->crc.value_or(true), false)));

    if (read)
        JudgeReading(verdict, scan, *read, read->size);
    SayRecovery(set, verdict);
    switch (verdict.answer) {
    case VerdictAnswer::Proven:
        // Proven by the recovery data's MD5s: a set without a list or .crc file.
        if (verdict.proof == Proof::RecoveryData && verdict.rebuilt.empty())
            Say(console::Text().Own("Comprobado con: ").System(ExtractFileName(verdict.proofFile)));
        return kExitDone;
    case VerdictAnswer::Unproven:
        Say(console::Text()
                .Own("No se puede comprobar que el juego esté completo: ")
                .Append(UnprovenReason(verdict))
                .Own("."));
        return kExitUnproven;
    case VerdictAnswer::Refused: break;
    }
    ComplainOf(RefusalText(*verdict.refusal));
    return kExitFailed;
}
