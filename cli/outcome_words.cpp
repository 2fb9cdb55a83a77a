// The front ends' words for a failed cut or restore.
#include "outcome_words.h"

#include "platform/conversions.h"
#include "platform/errors.h"

namespace {

std::string Number(std::int64_t value)
{
    return IntToStr(value);
}

// The sentence of the outcome's own cause.
std::string CauseText(const Outcome& o)
{
    switch (o.cause) {
    case Cause::None: break;
    case Cause::BlockSizeOutOfRange:
        return "Tamaño de bloque no válido: " + Number(o.asked) + " bytes (de 1 a " + Number(o.most) + ")";
    case Cause::PieceSizeOutOfRange: return "Tamaño de pieza no válido: " + Number(o.asked) + " bytes";
    case Cause::PieceCountOutOfRange:
        return "Número de piezas no válido: " + Number(o.asked) + " (de " + Number(o.least) + " a " + Number(o.most) +
               ")";
    case Cause::RecoverySlicesOutOfRange:
        return "Datos de recuperación no válidos: " + Number(o.asked) + " piezas (de 0 a " + Number(o.most) + ")";
    case Cause::TooManySizedPieces:
        return Quoted(o.file) + " tiene " + Number(o.fileSize) + " bytes: en piezas de " + Number(o.asked) +
               " bytes serían " + Number(o.reached) + " (" + Number(o.most) + " como mucho)";
    case Cause::NothingToCut: return Quoted(o.file) + " tiene " + Number(o.fileSize) + " bytes: no hay nada que cortar";
    case Cause::TooFewBytesForPieces:
        return Quoted(o.file) + " tiene " + Number(o.fileSize) + " bytes: no se puede cortar en " + Number(o.asked) +
               " piezas";
    case Cause::RecoverySlicesOverPieces:
        return "Datos de recuperación no válidos: " + Number(o.asked) + " de " + Number(o.most) + " piezas";
    case Cause::SourceSizeChanged:
        return "El tamaño de " + Quoted(o.file) + " ha cambiado durante el corte: " + Number(o.fileSize) +
               " bytes al empezar, " + (o.reached > o.fileSize ? std::string("más") : Number(o.reached)) +
               " al leerlo.";
    case Cause::SourceUnderOutputName:
        return Quoted(o.file) +
               " es el propio archivo que se corta, con otro nombre: el corte no lo reemplaza ni lo borra.";
    case Cause::ListHashFailed: return Quoted(o.file) + ": " + o.message + " para su lista.";
    case Cause::RecoveryFileResized: return "El archivo " + Quoted(o.file) + " ha cambiado de tamaño";
    case Cause::RecoveryFileRewritten: return "El archivo " + Quoted(o.file) + " ha cambiado mientras se leía";
    case Cause::RestoreBlockSizeOutOfRange: return "El tamaño de bloque debe ser de 1 byte o más";
    case Cause::PiecesHashFailed: return Quoted(o.file) + ": " + o.message + " de las partes del juego.";
    case Cause::TemporaryLeft:
        return "No se puede borrar el archivo temporal " + Quoted(o.temporary) + ": " + o.systemText;
    case Cause::AsideRefused: return "No se puede apartar el archivo " + Quoted(o.file) + ": " + o.systemText;
    case Cause::EarlierLeftAside:
        return "No se puede borrar el archivo anterior " + Quoted(o.formerName) + ", apartado como " + Quoted(o.file) +
               ": " + o.systemText;
    case Cause::TemporaryLeftFor:
        return "No se puede borrar el archivo temporal " + Quoted(o.temporary) + " de " + Quoted(o.file) + ": " +
               o.systemText;
    }
    return o.message;
}

}  // namespace

std::string OutcomeText(const Outcome& outcome)
{
    std::string own = CauseText(outcome);
    // What a failed publication could not undo, after its step's sentence.
    for (const StepNotUndone& step : outcome.notUndone)
        own += ". " + step.text + (step.aside.empty() ? "" : "; el archivo anterior sigue en " + Quoted(step.aside));
    return outcome.earlier ? OutcomeText(*outcome.earlier) + " " + own : own;
}
