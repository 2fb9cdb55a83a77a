// The restore engine.
#include "operations/restore.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/conversions.h"
#include "platform/errors.h"
#include "sets/foreign_header.h"
#include "hashing/hashes.h"
#include "naming/naming.h"
#include "sets/piece_set_scan.h"
#include "platform/platform.h"
#include "publishing/publication.h"
#include "recovery/recovery_beside.h"
#include "recovery/restore_rebuild.h"
#include "sets/set_checks.h"
#include "sets/set_verdict.h"

namespace {

struct Stopped {};

// Opens a piece that the scan found: one that is gone since then is a set
// that changed under the restore, not a file that failed.
platform::ByteFile OpenFoundPiece(const FoundPiece& found)
{
    try {
        return platform::ByteFile::OpenForReading(found.path);
    } catch (const FileError&) {
        if (!platform::IsPresentFile(found.path))
            throw SetCheckError(RefusalOf(Failure::IncompleteSet, Refusal::PieceVanished, found.path));
        throw;
    }
}

// A piece yields what it held when the run began: a header of `headerSize`
// bytes (or the whole piece when it ends inside the header), then
// `dataBytes` bytes of data.
void CheckPieceYield(const FoundPiece& found, std::int64_t headerSize, std::int64_t dataBytes)
{
    const std::int64_t yielded = std::min(headerSize, found.size) + dataBytes;
    if (yielded != found.size) {
        SetRefusal refusal = RefusalOf(Failure::IncompleteSet, Refusal::PieceResized, found.path);
        refusal.stated = found.size;
        refusal.size = yielded;
        throw SetCheckError(refusal);
    }
}

// Closes what is still open and deletes the temporary output, if there is
// one. Returns why the temporary file is still on disk, or nothing.
std::optional<Outcome> DiscardOutput(std::optional<platform::ByteFile>& output,
                                     std::optional<platform::ByteFile>& piece, std::optional<Publication>& publication)
{
    // Quietly: whether the data of a file about to be deleted was stored no
    // longer matters.
    piece.reset();
    output.reset();
    if (!publication)
        return std::nullopt;
    const std::optional<Publication::Left> left = publication->Discard();
    if (!left)
        return std::nullopt;
    return Publication::LeftBehindOutcome(*left, Cause::TemporaryLeft);
}

}  // namespace

void ShowRestoreFailed(ProgressMonitor& monitor)
{
    monitor.SetMessageText("Error en archivos");
    monitor.SetStepText("");
    monitor.SetMemoryText("");
}

namespace {

// The restore from the pieces as they are.
Outcome RestoreFromPieces(const RestoreRequest& request, ProgressMonitor& monitor, SetVerdict* verdictOut)
{
    SetVerdict verdict;
    verdict.answer = VerdictAnswer::Refused;
    // Whatever the way out, the caller learns the verdict as it stood.
    struct TellVerdict {
        SetVerdict& verdict;
        SetVerdict* out;
        ~TellVerdict()
        {
            if (out)
                *out = verdict;
        }
    } tell{verdict, verdictOut};
    StopRequested = false;
    monitor.SetProgressPosition(0);
    if (request.blockSize < 1) {
        ShowRestoreFailed(monitor);
        return FailedOutcome(Failure::Request, Cause::RestoreBlockSizeOutOfRange);
    }

    std::optional<Publication> publication;    // of the output in its folder
    std::optional<platform::ByteFile> output;  // the temporary file
    std::optional<platform::ByteFile> piece;
    Outcome outcome;
    bool stopped = false;
    try {
        const PieceSetScan set = ScanPieceSet(request.chosenPath);
        verdict = JudgeSet(set, request.outputDirectory);
        if (verdict.refusal)
            throw SetCheckError(*verdict.refusal);
        const SetChecksums& checks = verdict.checks;
        // The three foreign splitters' pieces may carry a header.
        const PieceFamily family = set.pattern.family;
        const bool foreign = family == PieceFamily::Hacha || family == PieceFamily::Kfk || family == PieceFamily::SandM;
        const std::string restoredName = verdict.restoredName;
        const std::string outputPath = JoinPath(request.outputDirectory, restoredName);
        SetDigestPass reading(checks, static_cast<std::size_t>(request.blockSize), request.hashing);
        // A piece unlike its digest in the list, as soon as its digest is
        // computed: after its last byte in line, a little later beside.
        const auto refuseDamagedPiece = [&] {
            if (const std::optional<std::size_t> damaged = reading.DamagedPiece())
                throw SetCheckError(DamagedPieceRefusal(set.pieces[*damaged].path, checks.listPath));
        };

        platform::CheckReplaceable(outputPath);
        publication.emplace(ExtractFileDir(outputPath));
        // Its errors name the output, not its temporary name.
        output = publication->Create(outputPath);
        // The pieces' bytes: the file's, and its pieces' headers, which are
        // few, given back at the end.
        output->Reserve(TotalBytes(set.pieces));
        monitor.SetMessageText("Restaurando " + restoredName);
        monitor.SetProgressMax(request.progressMaximum ? *request.progressMaximum : TotalBytes(set.pieces));

        const std::size_t blockSize = static_cast<std::size_t>(request.blockSize);
        std::int64_t restoredBytes = 0;
        // Whether the later pieces are raw slices, read without looking for
        // a header, whatever their first bytes are.
        const bool laterPiecesRaw = verdict.laterPiecesRaw;
        for (std::size_t i = 0;; ++i) {
            monitor.ShowFreeMemory(monitor.SampleFreeMemory());
            monitor.PumpEvents();
            if (i == set.pieces.size()) {  // the first missing number
                monitor.PumpEvents();
                break;
            }
            const FoundPiece& found = set.pieces[i];
            monitor.SetStepText("Parte " + IntToStr(static_cast<std::int64_t>(i) + 1));
            if (foreign)
                monitor.PumpEvents();

            piece = OpenFoundPiece(found);
            const OpenedPiece opened = StateOf(*piece);
            std::int64_t headerSize = 0;
            if (foreign && (i == 0 || !laterPiecesRaw)) {
                // Read through the room that the data will take.
                const ForeignHeader header = ReadForeignHeader(*piece, reading.BufferFor(blockSize), blockSize);
                headerSize = header.dataOffset;
                piece->SeekTo(headerSize);
            }
            std::int64_t dataBytes = 0;
            std::size_t bytesRead;
            do {
                if (StopRequested)
                    throw Stopped();
                char* block = reading.BufferFor(blockSize);
                bytesRead = piece->Read(block, blockSize);
                // Checked as they are joined: the bytes read are the bytes written.
                reading.Add(bytesRead);
                output->Write(block, bytesRead);
                // From wherever the bar stands: a page change may have set it back.
                monitor.SetProgressPosition(monitor.GetProgressPosition() + static_cast<std::int64_t>(bytesRead));
                dataBytes += static_cast<std::int64_t>(bytesRead);
                monitor.PumpEvents();
            } while (bytesRead > 0);
            CheckPieceYield(found, headerSize, dataBytes);
            RefuseChangedPiece(*piece, opened);
            piece->Close();
            piece.reset();
            reading.EndPiece();
            refuseDamagedPiece();
            restoredBytes += dataBytes;
            monitor.PumpEvents();
        }
        reading.Finish();
        refuseDamagedPiece();
        JudgeReading(verdict, set, reading.Result(set.pieces.size()), restoredBytes);
        if (verdict.refusal)
            throw SetCheckError(*verdict.refusal);
        // The original's last write time goes with it where the set carries
        // it; an earlier file of the output's name is moved aside until the
        // restored one has its name, then deleted.
        if (!publication->PublishReplacing(output, outputPath, checks.crcTime, monitor))
            throw Stopped();
        monitor.SetStepText("");
        // An unproven set's words are the front end's, which says why it
        // could not be checked.
        if (verdict.IsProven())
            monitor.SetMessageText("Restaurado con éxito");
        monitor.SetMemoryText("");
        return DoneOutcome();
    } catch (const Stopped&) {
        stopped = true;
    } catch (const SetCheckError& error) {
        outcome = RefusedOutcome(error.Refused());
        verdict.answer = VerdictAnswer::Refused;
        verdict.refusal = error.Refused();
    } catch (const Publication::LeftAside& error) {
        outcome = FailedOutcome(Failure::FileLeftBehind, error);
    } catch (const Sha256Error&) {
        outcome = FailedOutcome(Failure::FileOperation, Cause::PiecesHashFailed, request.chosenPath);
    } catch (const std::exception& error) {
        // A call that waited and was interrupted to stop the run fails: the
        // stop it was interrupted for is the outcome.
        stopped = StopRequested;
        outcome = FailedOutcome(Failure::FileOperation, error);
    }
    if (stopped) {
        ShowCancelled(monitor);
        std::optional<Outcome> left = DiscardOutput(output, piece, publication);
        if (!left)
            return StoppedOutcome();
        outcome = std::move(*left);
    }
    if (outcome.failure != Failure::FileLeftBehind) {
        if (std::optional<Outcome> left = DiscardOutput(output, piece, publication)) {
            left->earlier = std::make_shared<const Outcome>(std::move(outcome));
            outcome = std::move(*left);
        }
    }
    ShowRestoreFailed(monitor);
    return outcome;
}

}  // namespace

Outcome Restore(const RestoreRequest& request, ProgressMonitor& monitor, SetVerdict* verdictOut)
{
    SetVerdict verdict;
    Outcome outcome =
        RestoreWithRecovery(request, monitor, verdict, [&] { return RestoreFromPieces(request, monitor, &verdict); });
    // A whole set restored without its recovery data: damaged recovery
    // files beside it would otherwise go unnoticed until they were needed.
    // A quick look at their packets, not a reading of their slices.
    if (outcome.Done() && outcome.rebuiltPieces.empty()) {
        try {
            outcome.damagedRecoveryFiles = par2::DamagedRecoveryFilesBeside(request.chosenPath);
        } catch (const std::exception&) {
            // The folder or the system's MD5 failed: nothing to note.
        }
    }
    if (verdictOut)
        *verdictOut = verdict;
    return outcome;
}
