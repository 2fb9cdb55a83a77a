// The shape of every set that its writers give it, so that a restore can
// refuse one that no writer wrote: a set left incomplete, or the pieces of
// two cuts.
#pragma once

#include <cstdint>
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

// Whether a numbered set's ".000" (`zero`) is its first slice, from the
// sizes alone: `fromOne` are the slices from number 1 on, `crcSize` the size
// of the whole file that the set's .crc file states, when there is one.
// - The .crc file's size decides when it is the size of the slices with the
//   ".000" (a slice) or without it (a file of another kind).
// - Otherwise the shape that every writer gives a set decides: when the
//   slices keep the shape without the ".000" and break it with it, the
//   ".000" is a file of another kind; when they keep it only with the
//   ".000", or break it both ways, the ".000" is a slice.
// - When the slices keep the shape either way, a ".000" as large as slice 1
//   is a slice, and so is one shorter than a lone slice 1 (split -n 2's
//   two chunks); any other is unknown.
ZeroPiece DecideZeroPiece(const FoundPiece& zero, const std::vector<FoundPiece>& fromOne,
                          std::optional<std::int64_t> crcSize);
