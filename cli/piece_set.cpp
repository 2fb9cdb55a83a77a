// Finding the set of a piece named on the command line.
#include "piece_set.h"

#include "console.h"
#include "errors.h"
#include "input_checks.h"
#include "naming.h"
#include "report.h"

NamedSet FindNamedSet(const std::string& piece)
{
    NamedSet set;
    if (!CheckInputFile(piece))
        return set;
    set.chosenPath = console::AbsolutePath(piece);
    const std::string chosenName = ExtractFileName(set.chosenPath);
    set.restoredName = RestoredFileName(chosenName);
    try {
        set.scan = ScanPieceSet(chosenName, set.chosenPath);
    } catch (const FileError& error) {
        // A piece of the set that is present but cannot be measured.
        ComplainOfFileError(piece, error.Code());
        return set;
    }
    set.ok = true;
    return set;
}

void ComplainOfMissingFirstPiece(const NamedSet& set)
{
    ComplainAbout(set.scan.firstMissing, console::Text().Own("falta la primera pieza del juego"));
}
