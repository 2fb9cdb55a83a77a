// Finding the set of a piece named on the command line.
#include "piece_set.h"

#include "console.h"
#include "platform/errors.h"
#include "input_checks.h"
#include "naming/naming.h"
#include "report.h"
#include "set_words.h"

NamedSet FindNamedSet(const std::string& piece)
{
    NamedSet set;
    if (!CheckInputFile(piece))
        return set;
    set.chosenPath = console::AbsolutePath(piece);
    try {
        set.scan = ScanPieceSet(set.chosenPath);
    } catch (const FileError& error) {
        // A piece of the set that is present but cannot be measured, or
        // that is no file to read (a FIFO, a device).
        // The piece named is named as it was given.
        const std::string& failed = error.Path().empty() || error.Path() == set.chosenPath ? piece : error.Path();
        if (error.Code() != 0)
            ComplainOfFileError(failed, error.Code());
        else
            ComplainOf(error.what());
        return set;
    }
    set.restoredName = set.scan.restoredName;
    if (const std::string note = CrcNameNote(set.scan); !note.empty())
        ComplainOf(note);
    set.ok = true;
    return set;
}

void ComplainOf(const std::string& message)
{
    Complain(console::Text().Reason(message, ""));
}
