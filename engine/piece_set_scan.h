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

// Where piece n of a set lies, when it is present: a file of its name that
// is not a directory. An own piece's name is matched as Windows matches
// names, whatever the letter case (1VIDEO.AVI.CUT beside 2video.avi.cut);
// where the file system tells case apart, a name exactly as built is taken
// first, else one that differs from it only in case. Foreign pieces are
// matched by the system's own lookup.
class PieceLookup {
public:
    PieceLookup(PieceSetPattern pattern, std::string piecesDirectory);

    // The piece's path as it is written on disk, or nothing.
    std::optional<std::string> Find(std::int64_t n);
    // Where piece n would be, named by the rules.
    std::string PathOf(std::int64_t n) const;

private:
    PieceSetPattern pattern_;
    std::string directory_;
    // The directory's names, listed once when first needed.
    std::optional<std::vector<std::string>> names_;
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
