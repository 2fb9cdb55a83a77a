// Surveying the set of a piece named on the command line.
#include "piece_set.h"

#include "console.h"
#include "errors.h"
#include "input_checks.h"
#include "naming.h"
#include "platform.h"
#include "report.h"

SurveyedSet SurveySet(const std::string& piece, const std::string& outputDirectory)
{
    SurveyedSet set;
    if (!CheckInputFile(piece))
        return set;
    const std::string piecePath = console::AbsolutePath(piece);
    const PieceSetPattern pattern = PieceSetPatternOf(ExtractFileName(piecePath));
    set.firstPiecePath = JoinPath(ExtractFileDir(piecePath), PieceNameAt(pattern, pattern.firstNumber));
    set.firstPiecePresent = platform::IsPresentFile(set.firstPiecePath);
    set.fields.StaticText6.caption = outputDirectory;
    try {
        SurveyPieces(piecePath, set.fields);
    } catch (const FileError& error) {
        // A piece of the set that is present but cannot be measured.
        ComplainOfFileError(piece, error.Code());
        return set;
    }
    set.ok = true;
    return set;
}

void ComplainOfMissingFirstPiece(const SurveyedSet& set)
{
    ComplainAbout(set.firstPiecePath, console::Text().Own("falta la primera pieza del juego"));
}
