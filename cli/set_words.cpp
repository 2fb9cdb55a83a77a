// The console's words for what the scan of a set found.
#include "set_words.h"

#include "naming/naming.h"
#include "platform/errors.h"

std::string CrcNameNote(const PieceSetScan& scan)
{
    // The path and the parsed file are both dereferenced below, so a refusal without either of
    // them gives no note.
    if (scan.crcNameRefusal == CrcNameRefusal::None || !scan.crcPath || !scan.crc)
        return std::string();
    const std::string crcName = Quoted(ExtractFileName(*scan.crcPath));
    const std::string instead = ": se restaura como " + Quoted(scan.restoredName);
    const std::string given = " da el nombre " + Quoted(scan.crc->fileName);
    switch (scan.crcNameRefusal) {
    case CrcNameRefusal::None: break;
    // The only wording that leaves the given name out, since its bytes are not valid UTF-8 text;
    // the others quote it.
    case CrcNameRefusal::NotUtf8: return crcName + " da un nombre que no está en UTF-8" + instead;
    case CrcNameRefusal::NotAFileName: return crcName + given + ", que no es un nombre de archivo válido" + instead;
    case CrcNameRefusal::TemporaryName:
        return crcName + given + ", que es el de un archivo temporal del programa" + instead;
    }
    return std::string();
}
