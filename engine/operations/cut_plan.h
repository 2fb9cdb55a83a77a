// How the cut divides a source: the block it really uses, the sizes of its
// pieces and its progress maximum, as pure 64-bit arithmetic, so that a
// front end can tell the pieces before cutting and choose a piece count.
#pragma once

#include <cstdint>

// The cut's rule for a source of S bytes in Q pieces with a requested block
// of B0 bytes: P = S div Q; B = B0 when B0 < P, else S div (Q + 1); each
// leading piece holds k = P div B blocks of B bytes; the last piece holds
// the rest, never fewer than P bytes; the progress counts S div B blocks.
struct CutPlan {
    std::int64_t blockSize = 0;         // B; 0 when the source has no more bytes than pieces
    std::int64_t blocksPerPiece = 0;    // k, for every piece but the last
    std::int64_t leadingPieceSize = 0;  // k x B
    std::int64_t lastPieceSize = 0;     // S - (Q - 1) x k x B
    std::int64_t progressMax = 0;       // S div B
    std::int64_t pieceCount = 0;        // Q

    // A block of 0 bytes cannot count blocks: the cut of such a source fails.
    bool Cuttable() const { return blockSize > 0; }
    // A cut by count's last piece is never smaller than the others; a cut
    // by size's never larger.
    std::int64_t LargestPiece() const { return lastPieceSize > leadingPieceSize ? lastPieceSize : leadingPieceSize; }
};

CutPlan PlanCut(std::int64_t sourceSize, std::int64_t pieceCount, std::int64_t requestedBlockSize);

// The cut of a source of S bytes into pieces of P bytes: Q = S div P pieces
// of P bytes, and one more for the rest when there is one, so that the last
// piece is never empty (a source of P bytes or fewer is one piece). The
// block is the requested one, or P when P is smaller; a piece ends on its
// size, so its last block may be short. The progress counts the blocks
// read. Not cuttable (block 0) for an empty source or a size below 1.
CutPlan PlanCutBySize(std::int64_t sourceSize, std::int64_t pieceSize, std::int64_t requestedBlockSize);

// The fewest pieces, from `fewest` to `most`, whose cut is possible and whose
// largest piece holds at most `limit` bytes; 0 when no count in that range
// does. Counts below S div (limit + 1) + 1 cannot fit (a piece is at least
// S div Q bytes) and are not tried.
std::int64_t FewestPiecesWithin(std::int64_t sourceSize, std::int64_t requestedBlockSize, std::int64_t limit,
                                std::int64_t fewest, std::int64_t most);
