// The console's words for a verdict.
#include "verdict_words.h"

#include "naming/naming.h"
#include "report.h"

// Gives a phrase without a capital or a final stop, because RestoreCommand puts it after a colon
// and adds the full stop itself.
console::Text UnprovenReason(const SetVerdict& verdict)
{
    console::Text reason;
    switch (verdict.proof) {
    case Proof::ChecksumList:
        return reason.Own("falta \"").System(verdict.proofFile).Own("\", la lista de sumas que lo probaría");
    case Proof::CrcFile:
        return reason.Own("falta \"").System(verdict.proofFile).Own("\", el archivo .crc que lo probaría");
    case Proof::StatedSize:
        // Unlike the other cases, the file named here is not said to be missing, only to state no
        // size in a header.
        return reason.Own("\"").System(verdict.proofFile).Own("\" no indica en una cabecera el tamaño del archivo");
    case Proof::RecoveryData:
        return reason.Own("faltan \"").System(verdict.proofFile).Own("\", los datos de recuperación que lo probarían");
    }
    // A proof value without a case above gives an empty text.
    return reason;
}

// RestoreCommand calls this before it looks at the outcome, so the line also appears when the
// restore failed or was stopped. It goes to stderr but leaves the exit code alone.
void SayNameOfSetFile(const SetVerdict& verdict)
{
    if (!verdict.nameOfSetFile)
        return;
    Complain(console::Text()
                 .Own("\"")
                 .System(ExtractFileName(verdict.checks.crcPath))
                 .Own("\" da el nombre \"")
                 .System(verdict.nameOfSetFile->givenName)
                 .Own("\", que en el directorio de salida es \"")
                 .System(verdict.nameOfSetFile->setFile)
                 .Own("\", un archivo del propio juego: se restaura como \"")
                 .System(verdict.restoredName)
                 .Own("\""));
}
