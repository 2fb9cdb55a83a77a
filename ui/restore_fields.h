// The restore page's fields as a plain model, and the survey of a piece
// set that fills them.
#pragma once

#include <string>

// One sunken text field of the restore page.
struct FieldState {
    std::string caption;
    std::string hint;
    bool white = false;  // painted white once a handler has filled it
};

// The restore page's fields as a plain model: the window shows it, the
// survey writes it, the restore reads four of its values.
struct RestoreFields {
    FieldState StaticText6;   // output directory
    FieldState StaticText7;   // chosen piece: file name, hint full path
    FieldState StaticText8;   // set size: "N KB", hint "x MB"
    FieldState StaticText9;   // restored file name
    FieldState StaticText10;  // summary, hint why the set cannot be checked or restored
    bool SpeedButton8Enabled = false;
};

// Resolves the set of the piece at `chosenPath`, measures the pieces present
// from its first number up to the first missing one, judges the set as the
// restore will before it reads its data (JudgeSet, with the output directory
// when one is set), and writes the fields in this order: piece name, white
// backgrounds, piece path, then (after the measuring) restored name, KB and
// MB texts, summary with the verdict (VerdictSummaryText, its hint
// VerdictSummaryHint), and the restore button when an output directory is
// set, whatever the verdict: a refused set's click refuses at once, with
// the same reason. A piece that cannot be measured, or read for its header,
// raises FileError, leaving only the first three writes done.
void SurveyPieces(const std::string& chosenPath, RestoreFields& fields);
