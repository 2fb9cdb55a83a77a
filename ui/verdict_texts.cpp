// The window's words for a verdict.
#include "verdict_texts.h"

#include "errors.h"
#include "naming.h"

std::string UnprovenReasonText(const SetVerdict& verdict)
{
    const std::string name = Quoted(ExtractFileName(verdict.proofFile));
    switch (verdict.proof) {
    case Proof::ChecksumList: return "falta " + name + ", la lista de sumas que lo probaría";
    case Proof::CrcFile: return "falta " + name + ", el archivo .crc que lo probaría";
    case Proof::StatedSize: return name + " no indica en una cabecera el tamaño del archivo";
    }
    return std::string();
}

std::string VerdictSummaryText(const SetVerdict& verdict, const std::string& summary)
{
    switch (verdict.answer) {
    case VerdictAnswer::Proven: return summary;
    case VerdictAnswer::Unproven: return summary + ", sin comprobar";
    case VerdictAnswer::Refused: return "No se puede restaurar: " + verdict.refusal->message;
    }
    return summary;
}

std::string VerdictSummaryHint(const SetVerdict& verdict)
{
    switch (verdict.answer) {
    case VerdictAnswer::Proven: return std::string();
    case VerdictAnswer::Unproven:
        return "No se podrá comprobar que el archivo restaurado esté completo: " + UnprovenReasonText(verdict) + ".";
    case VerdictAnswer::Refused: return verdict.refusal->message;
    }
    return std::string();
}

std::string UnprovenRestoredText(const SetVerdict& verdict)
{
    return "Restaurado sin comprobar: " + UnprovenReasonText(verdict);
}
