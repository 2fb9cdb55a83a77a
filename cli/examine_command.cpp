// examinar: what the restore page would show of the set, then each piece on
// disk and where the set ends, so that a gap or a shape no cut writes shows
// before a restore refuses it.
#include <cstdint>

#include "commands.h"
#include "console.h"
#include "conversions.h"
#include "naming.h"
#include "piece_set.h"
#include "report.h"
#include "set_shape.h"
#include "size_texts.h"

int ExamineCommand(const Invocation& invocation)
{
    const NamedSet set = FindNamedSet(invocation.operand);
    if (!set.ok)
        return kExitFailed;
    const PieceSetScan& scan = set.scan;
    const std::int64_t total = TotalBytes(scan.pieces);
    Say(console::Text().Own("Archivo a restaurar: ").System(ExtractFileName(set.chosenPath)));
    Say(console::Text().Own("Archivo restaurado: ").System(set.restoredName));
    Say(console::Text().Own("Tama\xF1o restaurado: " + SetSizeKbText(total) + " (" + SetSizeMbText(total) + ")"));
    Say(console::Text()
            .Own("Partes a utilizar para restaurar: \"")
            .System(set.restoredName)
            .Own("\" dividido en " + IntToStr(static_cast<std::int64_t>(scan.pieces.size())) + " partes"));
    for (std::size_t i = 0; i < scan.pieces.size(); ++i)
        Say(console::Text()
                .Own("Parte " + IntToStr(static_cast<std::int64_t>(i) + 1) + ": ")
                .System(ExtractFileName(scan.pieces[i].path))
                .Own(" (" + IntToStr(scan.pieces[i].size) + " bytes)"));
    Say(console::Text().Own("Primera parte que falta: ").System(ExtractFileName(scan.firstMissing)));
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
    if (PieceSetPatternOf(ExtractFileName(set.chosenPath)).family == PieceFamily::Own) {
        if (const std::optional<ShapeBreak> broken = OwnSetShapeBreak(scan.pieces)) {
            Complain(console::Text().Reason(broken->message, ""));
            return kExitFailed;
        }
    }
    return kExitDone;
}
