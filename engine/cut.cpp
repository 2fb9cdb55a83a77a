// The cut engine.
#include "cut.h"

#include <optional>
#include <vector>

#include "conversions.h"
#include "cut_plan.h"
#include "errors.h"
#include "naming.h"
#include "platform.h"

namespace {

struct Stopped {};

// Why the request cannot be cut, or nothing.
std::optional<std::string> RequestProblem(const CutRequest& request)
{
    if (request.blockSize < 1 || request.blockSize > kLargestBlockSize)
        return "Tama\xF1o de bloque no v\xE1lido: " + IntToStr(request.blockSize) + " bytes (de 1 a " +
               IntToStr(kLargestBlockSize) + ")";
    if (request.pieceCount < kFewestPieces || request.pieceCount > kMostPieces)
        return "N\xFAmero de piezas no v\xE1lido: " + IntToStr(request.pieceCount) + " (de " + IntToStr(kFewestPieces) +
               " a " + IntToStr(kMostPieces) + ")";
    return std::nullopt;
}

// Copies the pieces out of the open source, block by block through one
// buffer. Raises Stopped at a stop request, with the monitor told.
void CopyPieces(platform::ByteFile& source, const CutRequest& request, const CutPlan& plan, ProgressMonitor& monitor)
{
    const std::int64_t Q = request.pieceCount;
    const std::int64_t B = plan.blockSize;
    const std::int64_t k = plan.blocksPerPiece;
    const std::string sourceName = ExtractFileName(request.sourcePath);
    std::vector<char> buffer(kLargestBlockSize);
    std::int64_t blocksBefore = 0;  // A: blocks of the finished pieces
    for (std::int32_t n = 1; n <= Q; ++n) {
        const std::uint32_t sample = monitor.SampleFreeMemory();
        std::int64_t j = 0;
        monitor.SetStepText("Corte " + IntToStr(n));
        platform::ByteFile piece =
            platform::ByteFile::Create(JoinPath(request.outputDirectory, CutPieceName(sourceName, n)));
        for (;;) {
            const std::size_t r = source.Read(buffer.data(), static_cast<std::size_t>(B));
            piece.Write(buffer.data(), r);
            if (StopRequested) {
                ShowCancelled(monitor);
                piece.Close();
                throw Stopped();
            }
            monitor.ShowFreeMemory(sample);
            monitor.PumpEvents();
            if (B == 0)  // S div B: a source of no more bytes than pieces has no blocks to count
                throw FileError(Quoted(request.sourcePath) + " tiene " + IntToStr(plan.lastPieceSize) +
                                    " bytes: no se puede cortar en " + IntToStr(Q) + " piezas",
                                request.sourcePath);
            monitor.SetProgressMax(plan.progressMax);
            monitor.SetProgressPosition(blocksBefore + j);
            ++j;
            const bool pieceDone = n < Q ? j == k : r == 0;
            if (pieceDone)
                break;
        }
        blocksBefore += j;
        monitor.PumpEvents();
        piece.Close();
        monitor.SetMemoryText("");
    }
}

}  // namespace

Outcome Cut(const CutRequest& request, ProgressMonitor& monitor)
{
    monitor.SetStepText("");
    if (const std::optional<std::string> problem = RequestProblem(request)) {
        monitor.SetStepText("Execution error");
        return FailedOutcome(Failure::Request, *problem);
    }

    // Opening and measuring the source: nothing is made when it fails.
    platform::ByteFile source;
    std::int64_t S = 0;
    try {
        source = platform::ByteFile::OpenForReading(request.sourcePath);
        S = source.Size();
    } catch (const std::exception& error) {
        return FailedOutcome(Failure::SourceUnreadable, error);
    }

    // For sources of Q bytes or fewer the block is 0.
    const CutPlan plan = PlanCut(S, request.pieceCount, request.blockSize);
    try {
        CopyPieces(source, request, plan, monitor);
        source.Close();
        return DoneOutcome();
    } catch (const Stopped&) {
        return StoppedOutcome();
    } catch (const std::exception& error) {
        // The open piece has been closed on the way here; the source closes
        // when the call returns.
        monitor.SetStepText("Execution error");
        return FailedOutcome(Failure::FileOperation, error);
    }
}
