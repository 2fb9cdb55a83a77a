// The piece set named on the command line, surveyed as the restore page
// surveys the piece that the user picks.
#pragma once

#include <string>

#include "survey.h"

struct SurveyedSet {
    bool ok = false;             // false: the reason has been said
    RestoreFields fields;        // as the survey left them
    std::string firstPiecePath;  // where the set's first piece belongs
    bool firstPiecePresent = false;
};

// Checks the piece (it exists and is no directory), then surveys its set
// with `outputDirectory` (absolute, or empty) in the restore page's
// directory field.
SurveyedSet SurveySet(const std::string& piece, const std::string& outputDirectory);

// Says that the set's first piece is missing.
void ComplainOfMissingFirstPiece(const SurveyedSet& set);
