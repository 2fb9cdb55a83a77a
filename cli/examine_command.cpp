// examinar: the survey alone, said with the restore page's labels.
#include "commands.h"
#include "console.h"
#include "piece_set.h"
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
    if (!set.firstPiecePresent) {
        ComplainOfMissingFirstPiece(set);
        return kExitFailed;
    }
    return kExitDone;
}
