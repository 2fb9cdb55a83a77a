// The cut engine.
#include "cut.h"

#include <vector>

#include "conversions.h"
#include "cut_plan.h"
#include "errors.h"
#include "naming.h"
#include "platform.h"
#include "scaled_progress.h"

bool CutFile(const std::string& sourcePath, const std::string& outputDirectory, std::int32_t requestedBlockSize,
             std::int32_t pieceCount, ProgressMonitor& monitor, FailureReason* failure)
{
    monitor.SetStepText("");

    // Opening and measuring the source: errors go to the caller.
    platform::ByteFile source = platform::ByteFile::OpenForReading(sourcePath);
    const std::int64_t S = source.Size();

    // Every working value is 64-bit, so any size the system can hold is cut
    // by the same rule. For sources of Q bytes or fewer the block is 0.
    const std::int64_t Q = pieceCount;
    const CutPlan plan = PlanCut(S, Q, requestedBlockSize);
    const std::int64_t B = plan.blockSize;
    const std::int64_t k = plan.blocksPerPiece;
    // The bar counts blocks, scaled down when they pass its 32-bit range.
    ScaledProgress progress(monitor, plan.progressMax);
    const std::string sourceName = ExtractFileName(sourcePath);

    try {
        std::vector<char> buffer(kCutBufferSize);
        std::int64_t blocksBefore = 0;  // A: blocks of the finished pieces
        for (std::int32_t n = 1; n <= Q; ++n) {
            const std::uint32_t sample = monitor.SampleFreeMemory();
            std::int64_t j = 0;
            monitor.SetStepText("Corte " + IntToStr(n));
            platform::ByteFile piece =
                platform::ByteFile::Create(JoinPath(outputDirectory, CutPieceName(sourceName, n)));
            for (;;) {
                const std::size_t r = source.Read(buffer.data(), static_cast<std::size_t>(B));
                piece.Write(buffer.data(), r);
                if (StopRequested) {
                    ShowCancelled(monitor);
                    piece.Close();
                    source.Close();
                    return false;
                }
                monitor.ShowFreeMemory(sample);
                monitor.PumpEvents();
                if (B == 0)
                    throw FileError("Tama\xF1o de bloque nulo");  // S div B: nothing to count blocks by
                progress.ShowMaximum();
                progress.ShowPosition(blocksBefore + j);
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
        source.Close();
        return true;
    } catch (const std::exception& error) {
        // The open piece has been closed on the way here; the source closes
        // when the call returns.
        monitor.SetStepText("Execution error");
        if (failure)
            *failure = ReasonOf(error);
        return false;
    } catch (...) {
        monitor.SetStepText("Execution error");
        if (failure)
            *failure = {"Error desconocido", ""};
        return false;
    }
}
