// The shape of every set that its writers give it, so that a restore can
// refuse one that no writer wrote: a set left incomplete, or the pieces of
// two cuts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "naming/naming.h"
#include "sets/piece_set_scan.h"

// Where a set breaks the shape, and why.
struct ShapeBreak {
    std::string piece;    // the full path of the piece that breaks it
    std::string message;  // names it and the piece it is measured against, quoted
};

// Every piece but the last holds the same number of bytes, at least one. A
// cut writes at least two pieces, and its last holds the rest, never less
// than the others (its block rule); a numbered set's writers (split, 7-Zip,
// HJSplit, Total Commander) write one slice or more, the last not empty
// and no larger than the others, or, as split -n K writes it, larger by
// less than the count of slices (the remainder of the size's division by
// K). Returns where `pieces` (in order, from the set's first)
// break the shape of `family` (own or numbered), or nothing.
std::optional<ShapeBreak> SetShapeBreak(const std::vector<FoundPiece>& pieces, PieceFamily family);
