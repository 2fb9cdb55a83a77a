// The cut's block rule as arithmetic.
#include "operations/cut_plan.h"

#include <algorithm>

CutPlan PlanCut(std::int64_t sourceSize, std::int64_t pieceCount, std::int64_t requestedBlockSize)
{
    const std::int64_t S = sourceSize;
    const std::int64_t Q = pieceCount;
    const std::int64_t P = S / Q;
    CutPlan plan;
    plan.pieceCount = Q;
    // A block as large as a piece would leave no room for the rule, so the
    // block shrinks to S div (Q + 1).
    plan.blockSize = requestedBlockSize < P ? requestedBlockSize : S / (Q + 1);
    if (!plan.Cuttable()) {
        plan.lastPieceSize = S;
        return plan;
    }
    plan.blocksPerPiece = P / plan.blockSize;
    plan.leadingPieceSize = plan.blocksPerPiece * plan.blockSize;
    plan.lastPieceSize = S - (Q - 1) * plan.leadingPieceSize;
    plan.progressMax = S / plan.blockSize;
    return plan;
}

CutPlan PlanCutBySize(std::int64_t sourceSize, std::int64_t pieceSize, std::int64_t requestedBlockSize)
{
    CutPlan plan;
    if (sourceSize < 1 || pieceSize < 1 || requestedBlockSize < 1) {
        plan.lastPieceSize = sourceSize;
        return plan;
    }
    const std::int64_t S = sourceSize;
    const std::int64_t P = pieceSize;
    plan.pieceCount = (S - 1) / P + 1;
    plan.blockSize = std::min(requestedBlockSize, P);
    plan.leadingPieceSize = std::min(P, S);
    plan.lastPieceSize = S - (plan.pieceCount - 1) * P;
    const auto blocksOf = [&plan](std::int64_t bytes) { return (bytes + plan.blockSize - 1) / plan.blockSize; };
    plan.blocksPerPiece = blocksOf(plan.leadingPieceSize);
    plan.progressMax = (plan.pieceCount - 1) * plan.blocksPerPiece + blocksOf(plan.lastPieceSize);
    return plan;
}

std::int64_t FewestPiecesWithin(std::int64_t sourceSize, std::int64_t requestedBlockSize, std::int64_t limit,
                                std::int64_t fewest, std::int64_t most)
{
    if (limit < 0)
        return 0;
    // No piece is larger than the source; more pieces than bytes leave a
    // block of 0 bytes.
    const std::int64_t first = limit >= sourceSize ? fewest : std::max(fewest, sourceSize / (limit + 1) + 1);
    const std::int64_t last = std::min(most, sourceSize);
    for (std::int64_t q = first; q <= last; ++q) {
        const CutPlan plan = PlanCut(sourceSize, q, requestedBlockSize);
        if (plan.Cuttable() && plan.LargestPiece() <= limit)
            return q;
    }
    return 0;
}
