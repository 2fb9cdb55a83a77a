// The front ends' words for a failed cut or restore.
#include "outcome_words.h"

#include <cstdio>

#include "platform/conversions.h"
#include "naming/naming.h"
#include "platform/errors.h"
#include "sets/set_checks.h"

// Returns a bare phrase with no file name and no full stop, so that CauseText can put a name
// before it and an ending such as " para su lista." after it. Any algorithm but Md5 gets the
// SHA-256 words.
std::string HashFailedText(HashAlgorithm algorithm)
{
    return algorithm == HashAlgorithm::Md5 ? "no se puede calcular la suma MD5"
                                           : "no se puede calcular la suma SHA-256";
}

namespace {

// The 64-bit parameter lets sizes beyond 4 GiB arrive whole; piece counts, line numbers and limits
// go the same way.
std::string Number(std::int64_t value)
{
    return IntToStr(value);
}

// The sentence of the outcome's own cause.
std::string CauseText(const Outcome& o)
{
    // The outcome's number fields change meaning with the cause, so read them case by case. asked
    // is the value that was requested, least and most are bounds, and reached is a number of
    // pieces in TooManySizedPieces but a number of bytes in SourceSizeChanged. A new cause needs
    // its own case here, or its outcome shows only its message.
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
        // An outcome with fileSize 1000, asked 3 and reached 334 says that 1000 bytes in pieces of
        // 3 would make 334: 333 full pieces and one of a single byte. most then follows in
        // brackets as the limit.
        return Quoted(o.file) + " tiene " + Number(o.fileSize) + " bytes: en piezas de " + Number(o.asked) +
               " bytes serían " + Number(o.reached) + " (" + Number(o.most) + " como mucho)";
    case Cause::NothingToCut: return Quoted(o.file) + " tiene " + Number(o.fileSize) + " bytes: no hay nada que cortar";
    case Cause::TooFewBytesForPieces:
        return Quoted(o.file) + " tiene " + Number(o.fileSize) + " bytes: no se puede cortar en " + Number(o.asked) +
               " piezas";
    case Cause::RecoverySlicesOverPieces:
        return "Datos de recuperación no válidos: " + Number(o.asked) + " de " + Number(o.most) + " piezas";
    case Cause::SourceSizeChanged:
        // A source that grew is only said to hold "más", without a figure, while one that shrank
        // gets its count. With fileSize 500, a reached of 501 gives "500 bytes al empezar, más al
        // leerlo", and a reached of 480 gives "480 al leerlo".
        return "El tamaño de " + Quoted(o.file) + " ha cambiado durante el corte: " + Number(o.fileSize) +
               " bytes al empezar, " + (o.reached > o.fileSize ? std::string("más") : Number(o.reached)) +
               " al leerlo.";
    case Cause::SourceUnderOutputName:
        return Quoted(o.file) +
               " es el propio archivo que se corta, con otro nombre: el corte no lo reemplaza ni lo borra.";
    case Cause::ListHashFailed:
        return Quoted(o.file) + ": " + HashFailedText(HashAlgorithm::Sha256) + " para su lista.";
    case Cause::RecoveryFileResized: return "El archivo " + Quoted(o.file) + " ha cambiado de tamaño";
    case Cause::RecoveryFileRewritten: return "El archivo " + Quoted(o.file) + " ha cambiado mientras se leía";
    case Cause::RestoreBlockSizeOutOfRange: return "El tamaño de bloque debe ser de 1 byte o más";
    case Cause::PiecesHashFailed:
        return Quoted(o.file) + ": " + HashFailedText(HashAlgorithm::Sha256) + " de las partes del juego.";
    case Cause::Sha256Failed: return HashFailedText(HashAlgorithm::Sha256);
    case Cause::Md5Failed: return HashFailedText(HashAlgorithm::Md5);
    case Cause::TemporaryLeft:
        return "No se puede borrar el archivo temporal " + Quoted(o.temporary) + ": " + o.systemText;
    case Cause::AsideRefused: return "No se puede apartar el archivo " + Quoted(o.file) + ": " + o.systemText;
    // Here file is the name the earlier file has now, and formerName the one it had before it was
    // set aside. Swapping them would send the user to the wrong file.
    case Cause::EarlierLeftAside:
        return "No se puede borrar el archivo anterior " + Quoted(o.formerName) + ", apartado como " + Quoted(o.file) +
               ": " + o.systemText;
    case Cause::TemporaryLeftFor:
        return "No se puede borrar el archivo temporal " + Quoted(o.temporary) + " de " + Quoted(o.file) + ": " +
               o.systemText;
    }
    // Reached by Cause::None and by a value that has no case above.
    return o.message;
}

// Writes a CRC-32 held in a 64-bit field. The cast keeps the low 32 bits, and the zero padding
// keeps the eight digits: 6699 becomes "00001A2B".
std::string Hex8(std::int64_t value)
{
    // Eight digits and the closing zero byte; snprintf is given the size, so it cannot write past
    // the end.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

// A noun with its article, worded to fit both after "leer como" in Unreadable and after "demasiado
// grande para" in the size refusal.
std::string CheckFileText(const SetRefusal& r)
{
    return r.crcFile ? "un archivo .crc" : "una lista de sumas";
}

// For a check file that cannot be read at all because of what its path holds; NoSuchFile is for
// one whose content is wrong. The reason is passed without a full stop, which is added here.
std::string Unreadable(const SetRefusal& r, const std::string& why)
{
    return Quoted(r.file) + " no se puede leer como " + CheckFileText(r) + ": " + why + ".";
}

// A check file that its reader refuses: what it is not, and the reader's
// problem.
std::string NoSuchFile(const SetRefusal& r, const std::string& what)
{
    return Quoted(r.file) + " no es " + what + ": " + CheckFileFaultText(r.problem) + ".";
}

// Shared ending of the empty, shorter and longer piece refusals. It starts with its own colon, so
// it must directly follow the words before it.
const char kMixedOrIncomplete[] = ": el juego está incompleto o mezcla dos cortes";

}  // namespace

std::string CheckFileFaultText(const CheckFileProblem& problem)
{
    // These are fragments in lower case with no full stop, because NoSuchFile sets them after a
    // colon and closes the sentence itself. Faults of a line use problem.line, faults of a value
    // quote problem.value, and the two missing keys need neither. With no fault the result is an
    // empty string.
    switch (problem.fault) {
    case CheckFileFault::None: break;
    case CheckFileFault::NotDigestAndName:
        return "la línea " + Number(problem.line) + " no es una suma SHA-256 y un nombre";
    case CheckFileFault::NotKeyValue: return "la línea " + Number(problem.line) + " no es \"clave=valor\"";
    case CheckFileFault::SizeNotBytes: return "el tamaño \"" + problem.value + "\" no es un número de bytes";
    case CheckFileFault::CrcNotHex: return "la suma \"" + problem.value + "\" no tiene 8 cifras hexadecimales";
    case CheckFileFault::NoCrc: return "le falta crc32=";
    case CheckFileFault::NoSize: return "le falta size=";
    }
    return std::string();
}

std::string ErrorText(const std::exception& error)
{
    // dynamic_cast on a pointer gives null instead of throwing when the type differs, so each test
    // simply passes on to the next. The typed errors must be tried before what(), which would
    // otherwise be shown in place of these sentences.
    if (dynamic_cast<const Sha256Error*>(&error))
        return HashFailedText(HashAlgorithm::Sha256);
    if (dynamic_cast<const Md5Error*>(&error))
        return HashFailedText(HashAlgorithm::Md5);
    // Goes through the same function as a refusal held in an outcome, so a set is refused in the
    // same words whether the refusal was thrown or stored.
    if (const auto* refused = dynamic_cast<const SetCheckError*>(&error))
        return RefusalText(refused->Refused());
    if (const auto* unread = dynamic_cast<const CheckFileError*>(&error))
        return CheckFileFaultText(unread->Problem());
    return error.what();
}

std::string RefusalText(const SetRefusal& r)
{
    // As in CauseText, the fields depend on the case. stated is mostly what was recorded or
    // expected and size what was found, but they also carry block counts, a size limit and CRC
    // values. file is usually the piece at fault, yet in the refusals about the restored file's
    // sums it is the check file.
    switch (r.cause) {
    case Refusal::None: break;
    case Refusal::NotAPiece:
        return Quoted(r.file) + " no es una parte de ningún juego: su nombre no acaba en .cut, .0, .kk0, .0001, .001 "
                                "ni en otro número de parte.";
    case Refusal::ZeroUndecided:
        return "No se puede saber si " + Quoted(r.file) +
               " es la primera parte del juego o un archivo de otro tipo: ni los tamaños de las partes "
               "ni un archivo .crc lo deciden.";
    case Refusal::GapBeforeLater:
        return "Falta la parte " + Quoted(r.file) + ", pero existe la parte posterior " + Quoted(r.other) +
               ": el archivo no se puede restaurar completo.";
    case Refusal::FirstMissing: return "Falta la primera parte " + Quoted(r.file) + ".";
    case Refusal::PieceNotAFile:
        return Quoted(r.file) +
               " no es un archivo sino un directorio o un enlace roto: el juego no se puede restaurar completo.";
    case Refusal::PieceVanished: return "La parte " + Quoted(r.file) + " ha desaparecido durante la restauración.";
    case Refusal::PieceResized:
        return "El tamaño de la parte " + Quoted(r.file) + " ha cambiado durante la restauración: " + Number(r.stated) +
               " bytes al empezar, " + Number(r.size) + " al leerla.";
    case Refusal::NotCovered: {
        std::string names;
        // The separator is left out while names is still empty, so three pieces are joined by two
        // commas and a single one has none.
        for (const std::string& path : r.pieces)
            names += (names.empty() ? "" : ", ") + Quoted(path);
        // For this refusal size is the number of blocks that can be rebuilt and stated the number
        // lost: 1 and 3 read as "reconstruyen 1 de los 3 bloques perdidos".
        return "Faltan o están dañadas " + names + ": los datos de recuperación reconstruyen " + Number(r.size) +
               " de los " + Number(r.stated) + " bloques perdidos";
    }
    case Refusal::RebuiltUnlike:
        return "El archivo reconstruido " + Quoted(r.file) + " no coincide con la suma de " + Quoted(r.other);
    case Refusal::RebuildFailed:
        // The file is optional here. Without the test, a refusal that names none would end in a
        // colon followed by an empty name.
        return "No se pueden reconstruir las partes perdidas con los datos de recuperación" +
               (r.file.empty() ? std::string() : ": " + Quoted(r.file));
    case Refusal::PieceDamaged:
        return "La parte " + Quoted(r.file) + " está dañada: no coincide con su suma SHA-256 en " + Quoted(r.other) +
               ".";
    case Refusal::PieceChanged:
        return "La parte " + Quoted(r.file) + " ha cambiado mientras se leía: lo leído puede mezclar dos archivos.";
    case Refusal::ListedPieceMissing:
        return "Falta la parte " + Quoted(r.file) + ", que " + Quoted(r.other) +
               " incluye en el juego: el archivo no se puede restaurar completo.";
    case Refusal::PieceUnlisted:
        return "La parte " + Quoted(r.file) + " no está en " + Quoted(r.other) +
               ": el juego mezcla dos cortes o la lista es de otro.";
    case Refusal::CheckFileIsDirectory: return Unreadable(r, "es un directorio");
    case Refusal::CheckFileBrokenLink: return Unreadable(r, "es un enlace a un archivo que no existe");
    case Refusal::CheckFileIsDevice: return Unreadable(r, "es una tubería o un dispositivo");
    case Refusal::CheckFileTooLarge:
        return Quoted(r.file) + " tiene " + Number(r.size) + " bytes: es demasiado grande para " + CheckFileText(r) +
               " (" + Number(r.stated) + " bytes como mucho).";
    case Refusal::ListUnreadable: return NoSuchFile(r, "una lista de sumas SHA-256");
    case Refusal::ListTwoDigests:
        return Quoted(r.file) + " da dos sumas distintas para " + Quoted(r.other) +
               ": no se puede saber cuál es la buena.";
    case Refusal::ListNamesNothing: return Quoted(r.file) + " no nombra ninguna parte de este juego ni su archivo.";
    case Refusal::CrcUnreadable: return NoSuchFile(r, "un archivo .crc válido");
    case Refusal::FileDamaged:
        // The roles are turned round: file is the list, and other is the name under which the list
        // holds the sum of the whole file.
        return "El archivo restaurado no coincide con la suma SHA-256 de " + Quoted(r.other) + " en " + Quoted(r.file) +
               ": las partes no son las del original.";
    case Refusal::CrcSizeMismatch:
        return "El archivo restaurado tiene " + Number(r.size) + " bytes, pero " + Quoted(r.file) + " indica " +
               Number(r.stated) + ".";
    case Refusal::CrcMismatch:
        // Both fields hold checksums here, not byte counts, hence Hex8 and not Number. A value of
        // 255 is shown as "000000FF", in the form of eight hexadecimal digits that a .crc file's
        // sum must have.
        return "La suma CRC-32 del archivo restaurado es " + Hex8(r.size) + ", pero " + Quoted(r.file) + " indica " +
               Hex8(r.stated) + ".";
    case Refusal::StatedSize:
        return "La cabecera de " + Quoted(r.file) + " indica un archivo de " + Number(r.stated) +
               " bytes, pero las partes contienen " + Number(r.size) + ".";
    case Refusal::StatedPieceSize:
        return "La cabecera de " + Quoted(r.file) + " indica partes de " + Number(r.stated) +
               " bytes de datos, pero la parte contiene " + Number(r.size) + ".";
    case Refusal::OutputIsInput:
        return Quoted(r.other) + " es " + Quoted(r.file) +
               ", un archivo del propio juego: restaurar allí lo sustituiría.";
    case Refusal::OnlyPiece:
        // This and the next three refusals show the file name without its directory, while the
        // others quote the path as they got it. They also end without a full stop.
        return Quoted(ExtractFileName(r.file)) +
               " es la única parte: el juego está incompleto (un corte hace al menos dos partes)";
    case Refusal::EmptyPiece: return Quoted(ExtractFileName(r.file)) + " está vacía" + kMixedOrIncomplete;
    case Refusal::ShorterPiece:
        return Quoted(ExtractFileName(r.file)) + " es más corta que " + Quoted(ExtractFileName(r.other)) +
               kMixedOrIncomplete;
    case Refusal::LongerPiece:
        return Quoted(ExtractFileName(r.file)) + " es más larga que " + Quoted(ExtractFileName(r.other)) +
               kMixedOrIncomplete;
    }
    // Reached by Refusal::None and by a value without a case, as at the end of CauseText.
    return r.message;
}

std::string OutcomeText(const Outcome& outcome)
{
    // A refusal takes precedence: when the outcome holds one, its cause and message are not looked
    // at. The steps that could not be undone are then appended in their stored order, and a step
    // that left a file aside also tells where that file is.
    std::string own = outcome.refusal ? RefusalText(*outcome.refusal) : CauseText(outcome);
    // What a failed publication could not undo, after its step's sentence.
    for (const StepNotUndone& step : outcome.notUndone)
        own += ". " + step.text + (step.aside.empty() ? "" : "; el archivo anterior sigue en " + Quoted(step.aside));
    // The earlier outcome is put into words by this same function, so its own refusal, steps and
    // predecessor are included. The sentences therefore come out oldest first: if C holds B and B
    // holds A, the text reads A, B, C. The recursion ends at an outcome with no earlier one, so
    // the chain must not loop back on itself.
    return outcome.earlier ? OutcomeText(*outcome.earlier) + " " + own : own;
}
