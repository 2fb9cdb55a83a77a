// examinar: the survey, said with the restore page's labels, then each
// piece on disk and where the set ends, so that a gap shows before a
// restore refuses it.
#include "commands.h"
#include "console.h"
#include "conversions.h"
#include "errors.h"
#include "naming.h"
#include "piece_set.h"
#include "piece_set_scan.h"
#include "report.h"

namespace {

// The summary '"name" dividido en N partes' with the name as the system
// gave it and the rest as the program's text.
console::Text Summary(const RestoreFields& fields)
{
    const std::string& summary = fields.StaticText10.caption;
    const std::string& name = fields.StaticText9.caption;
    const std::string quotedName = "\"" + name + "\"";
    if (summary.compare(0, quotedName.size(), quotedName) != 0)
        return console::Text().System(summary);
    return console::Text().Own("\"").System(name).Own(summary.substr(quotedName.size() - 1));
}

}  // namespace

int ExamineCommand(const Invocation& invocation)
{
    const SurveyedSet set = SurveySet(invocation.operand, "");
    if (!set.ok)
        return kExitFailed;
    const RestoreFields& fields = set.fields;
    Say(console::Text().Own("Archivo a restaurar: ").System(fields.StaticText7.caption));
    Say(console::Text().Own("Archivo restaurado: ").System(fields.StaticText9.caption));
    Say(console::Text().Own("Tama\xF1o restaurado: " + fields.StaticText8.caption + " (" + fields.StaticText8.hint +
                            ")"));
    Say(console::Text().Own("Partes a utilizar para restaurar: ").Append(Summary(fields)));

    PieceSetScan scan;
    try {
        scan = ScanPieceSet(fields.StaticText7.caption, fields.StaticText7.hint);
    } catch (const FileError& error) {
        Complain(console::Text().Reason(error.what(), error.SystemText()));
        return kExitFailed;
    }
    for (std::size_t i = 0; i < scan.pieces.size(); ++i)
        Say(console::Text()
                .Own("Parte " + IntToStr(static_cast<std::int64_t>(i) + 1) + ": ")
                .System(ExtractFileName(scan.pieces[i].path))
                .Own(" (" + IntToStr(scan.pieces[i].size) + " bytes)"));
    Say(console::Text().Own("Primera parte que falta: ").System(ExtractFileName(scan.firstMissing)));
    if (!set.firstPiecePresent) {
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
    return kExitDone;
}
