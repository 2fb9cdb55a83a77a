// The window's words for a verdict.
#include "verdict_texts.h"

#include "outcome_words.h"
#include "platform/errors.h"
#include "naming/naming.h"

// Puts a verdict into Spanish for the window: a summary line, a longer hint and a note for after
// the restore. The three public texts built on an unproven verdict or a refusal draw on shared
// wording, so summary and hint do not drift apart. The reason returned here is a fragment without
// capital or full stop, because callers set it after a colon and add their own ending.
std::string UnprovenReasonText(const SetVerdict& verdict)
{
    const std::string name = Quoted(ExtractFileName(verdict.proofFile));
    switch (verdict.proof) {
    case Proof::ChecksumList: return "falta " + name + ", la lista de sumas que lo probaría";
    case Proof::CrcFile: return "falta " + name + ", el archivo .crc que lo probaría";
    case Proof::StatedSize: return name + " no indica en una cabecera el tamaño del archivo";
    case Proof::RecoveryData: return "faltan " + name + ", los datos de recuperación que lo probarían";
    }
    return std::string();
}

namespace {

// The pieces a restore will rebuild, their names quoted.
std::string RebuiltNamesText(const SetVerdict& verdict)
{
    // The separator goes before every name but the first, so two pieces read as "a, b" and an
    // empty list gives an empty text.
    std::string text;
    for (const std::string& piece : verdict.rebuilt)
        text += (text.empty() ? "" : ", ") + Quoted(ExtractFileName(piece));
    return text;
}

}  // namespace

// A proven verdict keeps the summary and names pieces to rebuild, if there are some; an unproven
// one turns "X" into "X, sin comprobar". A refusal replaces the summary altogether and reads
// verdict.refusal, which has to be set for that answer.
std::string VerdictSummaryText(const SetVerdict& verdict, const std::string& summary)
{
    switch (verdict.answer) {
    case VerdictAnswer::Proven:
        if (!verdict.rebuilt.empty())
            return summary + ", se reconstruirán " + RebuiltNamesText(verdict);
        return summary;
    case VerdictAnswer::Unproven: return summary + ", sin comprobar";
    case VerdictAnswer::Refused: return "No se puede restaurar: " + RefusalText(*verdict.refusal);
    }
    return summary;
}

// The result is empty when a proven set needs no rebuilding, as there is nothing to add to the
// summary.
std::string VerdictSummaryHint(const SetVerdict& verdict)
{
    switch (verdict.answer) {
    case VerdictAnswer::Proven:
        if (!verdict.rebuilt.empty())
            return "Faltan o están dañadas " + RebuiltNamesText(verdict) +
                   ": la restauración las reconstruirá con los datos de recuperación.";
        return std::string();
    case VerdictAnswer::Unproven:
        return "No se podrá comprobar que el archivo restaurado esté completo: " + UnprovenReasonText(verdict) + ".";
    case VerdictAnswer::Refused: return RefusalText(*verdict.refusal);
    }
    return std::string();
}

// Meant for an unproven verdict: the reason is chosen from verdict.proof without looking at
// verdict.answer.
std::string UnprovenRestoredText(const SetVerdict& verdict)
{
    return "Restaurado sin comprobar: " + UnprovenReasonText(verdict);
}
