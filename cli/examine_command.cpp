// examinar: what the restore page would show of the set, then each piece on
// disk and where the set ends, so that a gap or a shape no writer gives a
// set shows before a restore refuses it; and, where the set carries a
// checksum list or a .crc file, each piece and the whole file checked
// against it, nothing written. The set is refused for the reasons, and in
// the order, that the restore refuses it.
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
#include "size_texts.h"

namespace {

const char* Verdict(bool matches, bool feminine)
{
    if (matches)
        return feminine ? "correcta" : "correcto";
    return feminine ? "dañada" : "dañado";
}

// The first piece or whole file that does not match what the set carries,
// said; false when there is one.
bool SayWhatFails(const SetVerdict& verdict, const SetChecks& checks, const NamedSet& set)
{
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

    const SetReview review = ReviewSet(scan);
    const SetChecks& checks = review.checks;
    // The pieces are read against what the set carries even when the set is
    // refused for a missing or unlisted piece: the rest may still be sound.
    std::optional<SetVerdict> verdict;
    if (checks.Any()) {
        try {
            verdict = VerifySet(scan, checks, Hashing::Beside);
        } catch (const FileError& error) {
            ComplainOf(error.what());
            return kExitFailed;
        } catch (const HashError& error) {
            ComplainAbout(set.chosenPath, console::Text().Own(std::string(error.what()) + " de las partes del juego"));
            return kExitFailed;
        }
        console::Text with;
        with.Own("Comprobado con: ")
            .System(ExtractFileName(checks.listPath.empty() ? checks.crcPath : checks.listPath));
        // A cut by size's set carries both.
        if (!checks.listPath.empty() && !checks.crcPath.empty())
            with.Own(" y ").System(ExtractFileName(checks.crcPath));
        Say(with);
    }
    for (std::size_t i = 0; i < scan.pieces.size(); ++i) {
        console::Text line;
        line.Own("Parte " + IntToStr(static_cast<std::int64_t>(i) + 1) + ": ")
            .System(ExtractFileName(scan.pieces[i].path))
            .Own(" (" + IntToStr(scan.pieces[i].size) + " bytes)");
        if (verdict && verdict->pieces[i])
            line.Own(std::string(": ") + Verdict(*verdict->pieces[i], true));
        Say(line);
    }
    for (const std::string& missing : checks.listedMissing)
        Say(console::Text().Own("Parte de la lista que falta: ").System(ExtractFileName(missing)));
    for (const std::string& extra : checks.unlisted)
        Say(console::Text().Own("Parte que no está en la lista: ").System(ExtractFileName(extra)));
    if (!scan.firstMissing.empty())
        Say(console::Text().Own("Primera parte que falta: ").System(ExtractFileName(scan.firstMissing)));
    if (verdict && (verdict->whole || verdict->crc))
        Say(console::Text().Own(std::string("Archivo restaurado: ") +
                                Verdict(verdict->whole.value_or(true) && verdict->crc.value_or(true), false)));

    if (review.refusal) {
        ComplainOf(review.refusal->message);
        return kExitFailed;
    }
    return !verdict || SayWhatFails(*verdict, checks, set) ? kExitDone : kExitFailed;
}
