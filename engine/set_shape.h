// The shape of every own set that a cut writes, so that a restore can refuse
// one that no cut wrote: a set left incomplete, or the pieces of two cuts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "piece_set_scan.h"

// Where a set breaks the shape, and why.
struct ShapeBreak {
    std::string piece;    // the full path of the piece that breaks it
    std::string message;  // names it and the piece it is measured against, quoted
};

// A cut writes at least two pieces; every piece but the last holds the same
// whole number of blocks, at least one byte; the last holds the rest, never
// less than the others. Returns where `pieces` (an own set's, in order,
// from piece 1) break that, or nothing.
std::optional<ShapeBreak> OwnSetShapeBreak(const std::vector<FoundPiece>& pieces);
