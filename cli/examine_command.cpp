// examinar: what the restore page would show of the set, then each piece on
// disk and where the set ends, so that a gap or a shape no cut writes shows
// before a restore refuses it; and, where the set carries a checksum list or
// a .crc file, each piece and the whole file checked against it, nothing
// written.
#include <cstdint>
#include <optional>

#include "commands.h"
#include "console.h"
#include "conversions.h"
#include "errors.h"
#include "naming.h"
#include "piece_set.h"
#include "report.h"
#include "set_checks.h"
#include "set_shape.h"
#include "size_texts.h"

namespace {

const char* Verdict(bool matches, bool feminine)
{
    if (matches)
        return feminine ? "correcta" : "correcto";
    return feminine ? "dañada" : "dañado";
}

// An engine's sentence as a complaint line.
void ComplainOf(const std::string& message)
{
    Complain(console::Text().Reason(message, ""));
}

// What the set carries, checked: nothing when it carries nothing; the
// complaint when what it carries cannot be read.
struct Checked {
    SetChecks checks;
    std::optional<SetVerdict> verdict;
    std::string problem;
};

Checked CheckSet(const PieceSetPattern& pattern, const NamedSet& set)
{
    Checked checked;
    try {
        checked.checks = FindSetChecks(pattern, ExtractFileDir(set.chosenPath), set.restoredName, set.scan);
        if (checked.checks.Any())
            checked.verdict = VerifySet(set.scan, checked.checks);
    } catch (const SetCheckError& error) {
        checked.problem = error.what();
    } catch (const FileError& error) {
        checked.problem = error.what();
    }
    return checked;
}

// The first thing that keeps the checked set from restoring the original,
// said; false when there is one.
bool SayWhatFails(const Checked& checked, const NamedSet& set)
{
    const SetChecks& checks = checked.checks;
    try {
        RefuseAnotherSet(checks);
    } catch (const SetCheckError& error) {
        ComplainOf(error.what());
        return false;
    }
    if (!checked.verdict)
        return true;
    const SetVerdict& verdict = *checked.verdict;
    for (std::size_t i = 0; i < set.scan.pieces.size(); ++i)
        if (verdict.pieces[i] && !*verdict.pieces[i]) {
            ComplainOf(DamagedPieceMessage(set.scan.pieces[i].path, checks.listPath));
            return false;
        }
    if (verdict.whole && !*verdict.whole) {
        ComplainOf(DamagedFileMessage(set.restoredName, checks.listPath));
        return false;
    }
    if (verdict.crc && !*verdict.crc) {
        ComplainOf(CrcMismatchMessage(checks.crcPath, verdict.size, verdict.crcValue, checks));
        return false;
    }
    return true;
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

    const PieceSetPattern pattern = PieceSetPatternOf(ExtractFileName(set.chosenPath));
    const Checked checked = CheckSet(pattern, set);
    const SetChecks& checks = checked.checks;
    if (checks.Any())
        Say(console::Text()
                .Own("Comprobado con: ")
                .System(ExtractFileName(checks.listPath.empty() ? checks.crcPath : checks.listPath)));
    for (std::size_t i = 0; i < scan.pieces.size(); ++i) {
        console::Text line;
        line.Own("Parte " + IntToStr(static_cast<std::int64_t>(i) + 1) + ": ")
            .System(ExtractFileName(scan.pieces[i].path))
            .Own(" (" + IntToStr(scan.pieces[i].size) + " bytes)");
        if (checked.verdict && checked.verdict->pieces[i])
            line.Own(std::string(": ") + Verdict(*checked.verdict->pieces[i], true));
        Say(line);
    }
    for (const std::string& missing : checks.listedMissing)
        Say(console::Text().Own("Parte de la lista que falta: ").System(ExtractFileName(missing)));
    for (const std::string& extra : checks.unlisted)
        Say(console::Text().Own("Parte que no está en la lista: ").System(ExtractFileName(extra)));
    Say(console::Text().Own("Primera parte que falta: ").System(ExtractFileName(scan.firstMissing)));
    if (checked.verdict && (checked.verdict->whole || checked.verdict->crc))
        Say(console::Text().Own(
            std::string("Archivo restaurado: ") +
            Verdict(checked.verdict->whole.value_or(true) && checked.verdict->crc.value_or(true), false)));

    if (scan.pieces.empty()) {
        ComplainOfMissingFirstPiece(set);
        return kExitFailed;
    }
    if (scan.laterPiece) {
        ComplainAbout(*scan.laterPiece, console::Text()
                                            .Own("esta parte queda tras la que falta, ")
                                            .System(ExtractFileName(scan.firstMissing))
                                            .Own(": el archivo no se puede restaurar completo"));
        return kExitFailed;
    }
    if (pattern.family == PieceFamily::Own) {
        if (const std::optional<ShapeBreak> broken = OwnSetShapeBreak(scan.pieces)) {
            ComplainOf(broken->message);
            return kExitFailed;
        }
    }
    if (!checked.problem.empty()) {
        ComplainOf(checked.problem);
        return kExitFailed;
    }
    return SayWhatFails(checked, set) ? kExitDone : kExitFailed;
}
