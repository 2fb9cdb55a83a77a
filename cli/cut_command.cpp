// cortar: the engine's cut, into a count of own pieces or into numbered
// pieces of a size.
#include <cstdint>

#include "commands.h"
#include "console.h"
#include "console_run.h"
#include "platform/conversions.h"
#include "operations/cut.h"
#include "operations/cut_plan.h"
#include "platform/errors.h"
#include "input_checks.h"
#include "outcome_words.h"
#include "recovery/par2_packets.h"
#include "platform/platform.h"
#include "report.h"

namespace {

// Above this many pieces a cut by size says how many it writes before it
// starts (it asks nothing: a script never blocks).
constexpr std::int64_t kPiecesToAnnounce = 100;

}  // namespace

int CutCommand(const Invocation& invocation)
{
    const std::string outputDirectory = invocation.outputDirectory.empty() ? "." : invocation.outputDirectory;
    if (!CheckInputFile(invocation.operand) || !CheckOutputDirectory(outputDirectory))
        return kExitFailed;
    const std::string sourcePath = console::AbsolutePath(invocation.operand);

    std::int64_t sourceSize = 0;
    try {
        platform::ByteFile source = platform::ByteFile::OpenForReading(sourcePath);
        sourceSize = source.Size();
        source.Close();
    } catch (const FileError& error) {
        // An open that waited was interrupted to stop.
        if (console::StopSignalled()) {
            Complain(console::Text().Own("Proceso cancelado por el usuario"));
            return kExitStopped;
        }
        ComplainOfFileError(invocation.operand, error.Code());
        return kExitFailed;
    }
    const bool bySize = invocation.pieceSize > 0;
    std::int64_t pieces = invocation.pieces;
    if (bySize) {
        const CutPlan plan = PlanCutBySize(sourceSize, invocation.pieceSize, invocation.block);
        if (!plan.Cuttable()) {
            ComplainAbout(invocation.operand, console::Text().Own("tiene 0 bytes: no hay nada que cortar"));
            return kExitFailed;
        }
        pieces = plan.pieceCount;
        if (pieces > kMostSizedPieces) {
            ComplainAbout(invocation.operand, console::Text().Own("en piezas de " + IntToStr(invocation.pieceSize) +
                                                                  " bytes serían " + IntToStr(pieces) + " piezas (" +
                                                                  IntToStr(kMostSizedPieces) + " como mucho)"));
            return kExitUsage;
        }
        if (pieces > kPiecesToAnnounce)
            Say(console::Text().Own("Se escriben " + IntToStr(pieces) + " piezas de " + IntToStr(invocation.pieceSize) +
                                    " bytes (la última de " + IntToStr(plan.lastPieceSize) + ")"));
        Say(console::Text().Own("Cortes: " + IntToStr(pieces)));
    } else if (!PlanCut(sourceSize, pieces, invocation.block).Cuttable()) {
        // The cut of a source of no more bytes than pieces fails after
        // making an empty first piece; refused here, nothing is made.
        ComplainAbout(invocation.operand,
                      console::Text().Own("tiene " + IntToStr(sourceSize) + " bytes: no se puede cortar en " +
                                          IntToStr(pieces) + " piezas"));
        return kExitFailed;
    }
    if (invocation.recovery > pieces) {
        ComplainAbout(invocation.operand,
                      console::Text().Own("con " + IntToStr(pieces) + " piezas no pueden perderse " +
                                          IntToStr(invocation.recovery) + " (-r de 0 a " + IntToStr(pieces) + ")"));
        return kExitUsage;
    }
    // Each piece is one slice of the recovery data, which has room for
    // par2::kMostInputSlices of them.
    if (invocation.recovery > 0 && pieces > static_cast<std::int64_t>(par2::kMostInputSlices)) {
        ComplainAbout(invocation.operand,
                      console::Text().Own("los datos de recuperación cubren " +
                                          IntToStr(static_cast<std::int64_t>(par2::kMostInputSlices)) +
                                          " piezas como mucho, y serían " + IntToStr(pieces)));
        return kExitUsage;
    }

    if (console::StopSignalled()) {
        Complain(console::Text().Own("Proceso cancelado por el usuario"));
        return kExitStopped;
    }
    ConsoleRun run(invocation.quiet, sourceSize);
    StopRequested = false;
    CutRequest request;
    request.sourcePath = sourcePath;
    request.outputDirectory = console::AbsolutePath(outputDirectory);
    // A cut by size's pieces do not depend on the block: without -b it
    // copies in the largest.
    request.blockSize = bySize && !invocation.blockGiven ? kLargestBlockSize : invocation.block;
    request.pieceCount = bySize ? kDefaultPieces : static_cast<std::int32_t>(pieces);
    request.pieceSize = invocation.pieceSize;
    request.writeJoinScripts = invocation.joinScripts;
    request.writeChecksumList = invocation.checksumList;
    request.recoverySlices = invocation.recovery;
    request.hashing = Hashing::OnThreads;
    const Outcome outcome = Cut(request, run.Monitor());
    run.Finish();
    switch (outcome.ending) {
    case Ending::Done: Say(console::Text().Own("Archivo talvado con exito")); return kExitDone;
    case Ending::Stopped: Complain(console::Text().Own("Proceso cancelado por el usuario")); return kExitStopped;
    case Ending::Failed: break;
    }
    if (outcome.failure == Failure::SourceUnreadable) {
        ComplainOfFileError(invocation.operand, outcome.systemCode);
        return kExitFailed;
    }
    Complain(console::Text().Own("Execution error: ").Reason(OutcomeText(outcome), outcome.systemText));
    return kExitFailed;
}
