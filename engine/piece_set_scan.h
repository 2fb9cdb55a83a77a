// Which pieces of a set lie on disk: the run of pieces from the set's first
// number, and any piece left behind the first missing one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "naming.h"

// A present piece and its size in bytes when it was measured.
struct FoundPiece {
    std::string path;
    std::int64_t size;
};

// The pieces present in `piecesDirectory` from the pattern's first number up
// to the first missing one, each opened and measured. A piece that is
// present but cannot be opened or measured raises FileError.
std::vector<FoundPiece> ConsecutivePieces(const PieceSetPattern& pattern, const std::string& piecesDirectory);

// The pieces' sizes added up, in 64 bits: a set may pass 2 GB even when no
// piece does.
std::int64_t TotalBytes(const std::vector<FoundPiece>& pieces);

// A set as it lies on disk.
struct PieceSetScan {
    std::vector<FoundPiece> pieces;  // ConsecutivePieces
    std::string firstMissing;        // the path of the first number not present
    // The path of the first piece present behind firstMissing: its presence
    // proves that the pieces before the gap are not the whole file.
    std::optional<std::string> laterPiece;
};

// The pieces of the set of the chosen piece (`chosenName` its file name as
// the survey recorded it, `chosenPath` its full path), and the first piece
// behind the gap: for an own set any number up to kMostPieces (a cut makes
// no more); for a foreign set any name in the pieces' directory that is the
// base name followed by a piece number past the first missing one. The
// chosen piece itself counts when it lies behind the gap.
PieceSetScan ScanPieceSet(const std::string& chosenName, const std::string& chosenPath);
