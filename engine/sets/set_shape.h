// The shape of every set that its writers give it, so that a restore can
// refuse one that no writer wrote: a set left incomplete, or the pieces of
// two cuts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "naming/naming.h"
#include "sets/piece_set_scan.h"
#include "sets/set_refusal.h"

// Every piece but the last holds the same number of bytes, at least one. A
// cut writes at least two pieces, and its last holds the rest, never less
// than the others (its block rule); a numbered set's writers (split, 7-Zip,
// HJSplit, Total Commander) write one slice or more, the last not empty
// and no larger than the others, or, as split -n K writes it, larger by
// less than the count of slices (the remainder of the size's division by
// K). Returns the refusal (IncompleteSet) of the first piece of `pieces`
// (in order, from the set's first) that breaks the shape of `family` (own
// or numbered): its message names that piece and the piece it is measured
// against. Nothing when the pieces keep the shape.
std::optional<SetRefusal> SetShapeBreak(const std::vector<FoundPiece>& pieces, PieceFamily family);
