// The pages' calls of the engine.
#include "page_operations.h"

#include <limits>

#include "platform/conversions.h"
#include "operations/cut.h"
#include "platform/errors.h"
#include "naming/naming.h"
#include "operations/restore.h"
#include "outcome_words.h"
#include "sets/set_verdict.h"
#include "verdict_texts.h"

namespace {

// N of "N KB", in bytes.
std::int64_t SetSizeBytes(const std::string& setSizeText)
{
    const std::string number = setSizeText.size() > 3 ? setSizeText.substr(0, setSizeText.size() - 3) : std::string();
    const std::int64_t kilobytes = StrToInt64(number);
    if (kilobytes < 0 || kilobytes > std::numeric_limits<std::int64_t>::max() / 1024)
        throw ConversionError("'" + setSizeText + "' no es un tamaño válido");
    return kilobytes * 1024;
}

bool RunCut(CutRequest& request, ProgressMonitor& monitor, Outcome* outcome)
{
    // The list beside the pieces is what lets a restore tell a set that lost
    // its last piece from a whole one: the leading pieces of a cut are always
    // of one size, so nothing else can.
    request.writeChecksumList = true;
    // The blocks, the pump and the stop test stay on the window's thread;
    // the digests are computed beside them.
    request.hashing = Hashing::OnThreads;
    const Outcome result = Cut(request, monitor);
    if (result.failure == Failure::SourceUnreadable)
        throw FileError(OutcomeText(result), result.file, result.systemCode, result.systemText);
    if (outcome)
        *outcome = result;
    return result.Done();
}

}  // namespace

bool CutFile(const std::string& sourcePath, const std::string& outputDirectory, std::int32_t requestedBlockSize,
             std::int32_t pieceCount, ProgressMonitor& monitor, Outcome* outcome, std::int32_t recoverySlices)
{
    CutRequest request(sourcePath, outputDirectory, requestedBlockSize, pieceCount);
    request.recoverySlices = recoverySlices;
    return RunCut(request, monitor, outcome);
}

bool CutFileBySize(const std::string& sourcePath, const std::string& outputDirectory, std::int32_t requestedBlockSize,
                   std::int64_t pieceSize, ProgressMonitor& monitor, Outcome* outcome, std::int32_t recoverySlices)
{
    CutRequest request(sourcePath, outputDirectory, requestedBlockSize, kDefaultPieces);
    request.pieceSize = pieceSize;
    request.recoverySlices = recoverySlices;
    return RunCut(request, monitor, outcome);
}

Outcome RestoreFile(const std::string& outputDirectory, const std::string& chosenName, const std::string& chosenPath,
                    const std::string& setSizeText, ProgressMonitor& monitor)
{
    RestoreRequest request;
    // The set follows the name that the survey recorded, in the directory
    // of the path it recorded with it.
    request.chosenPath = JoinPath(ExtractFileDir(chosenPath), chosenName);
    request.outputDirectory = outputDirectory;
    request.hashing = Hashing::OnThreads;
    try {
        request.progressMaximum = SetSizeBytes(setSizeText);
    } catch (const ConversionError& error) {
        StopRequested = false;
        monitor.SetProgressPosition(0);
        ShowRestoreFailed(monitor);
        return FailedOutcome(Failure::Request, error);
    }
    SetVerdict verdict;
    const Outcome outcome = Restore(request, monitor, &verdict);
    // A set that nothing could check is joined, but never "con éxito".
    if (outcome.Done() && verdict.IsUnproven())
        monitor.SetMessageText(UnprovenRestoredText(verdict));
    return outcome;
}
