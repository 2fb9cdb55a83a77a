// cortar: the engine's cut, with the pieces' count given or chosen under a
// size limit.
#include <cstdint>

#include "commands.h"
#include "console.h"
#include "console_run.h"
#include "conversions.h"
#include "cut.h"
#include "cut_plan.h"
#include "errors.h"
#include "input_checks.h"
#include "platform.h"
#include "report.h"

namespace {

// How far past 9 pieces the count that a size limit would need is looked for.
constexpr std::int64_t kMostPiecesLookedFor = 10000000;

// Says why 9 pieces are not enough for the limit, with the count that would
// be, if any is.
void ComplainOfTooFewPieces(const Invocation& invocation, std::int64_t sourceSize)
{
    const std::int64_t needed =
        FewestPiecesWithin(sourceSize, invocation.block, invocation.sizeLimit, kMostPieces + 1, kMostPiecesLookedFor);
    const std::string limit = "piezas de " + IntToStr(invocation.sizeLimit) + " bytes como mucho";
    const std::string wouldNeed = "con " + limit + " harían falta ";
    std::string reason;
    if (needed > 0)
        reason = wouldNeed + IntToStr(needed) + " piezas (" + IntToStr(kMostPieces) + " como mucho)";
    else if (sourceSize > kMostPiecesLookedFor)
        reason = wouldNeed + "más de " + IntToStr(kMostPiecesLookedFor) + " piezas (" + IntToStr(kMostPieces) +
                 " como mucho)";
    else
        reason = "no se puede cortar en " + limit;  // no count at all: more pieces than bytes leave none
    ComplainAbout(invocation.operand, console::Text().Own(reason));
}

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
    std::int64_t pieces = invocation.pieces;
    if (invocation.sizeLimit > 0) {
        pieces = FewestPiecesWithin(sourceSize, invocation.block, invocation.sizeLimit, kFewestPieces, kMostPieces);
        if (pieces == 0 && PlanCut(sourceSize, kFewestPieces, invocation.block).Cuttable()) {
            ComplainOfTooFewPieces(invocation, sourceSize);
            return kExitUsage;
        }
        if (pieces == 0)
            pieces = kFewestPieces;  // too small for any count: said below
    }
    // The cut of a source of no more bytes than pieces fails after making
    // an empty first piece; refused here, nothing is made.
    if (!PlanCut(sourceSize, pieces, invocation.block).Cuttable()) {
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
    if (invocation.sizeLimit > 0)
        Say(console::Text().Own("Cortes: " + IntToStr(pieces)));

    if (console::StopSignalled()) {
        Complain(console::Text().Own("Proceso cancelado por el usuario"));
        return kExitStopped;
    }
    ConsoleRun run(invocation.quiet, sourceSize);
    StopRequested = false;
    CutRequest request;
    request.sourcePath = sourcePath;
    request.outputDirectory = console::AbsolutePath(outputDirectory);
    request.blockSize = invocation.block;
    request.pieceCount = static_cast<std::int32_t>(pieces);
    request.writeChecksumList = invocation.checksumList;
    request.recoverySlices = invocation.recovery;
    request.hashing = Hashing::Beside;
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
    Complain(console::Text().Own("Execution error: ").Reason(outcome.message, outcome.systemText));
    return kExitFailed;
}
