// The cut engine.
#include "operations/cut.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

#include "naming/beside_names.h"
#include "sets/checksum_list.h"
#include "platform/conversions.h"
#include "sets/crc_file.h"
#include "operations/cut_plan.h"
#include "platform/errors.h"
#include "hashing/hashes.h"
#include "operations/join_scripts.h"
#include "naming/naming.h"
#include "recovery/par2_packets.h"
#include "recovery/par2_writer.h"
#include "platform/platform.h"
#include "publishing/publication.h"
#include "sets/set_checks.h"
#include "sets/set_folder.h"

namespace {

struct Stopped {};

// The source no longer holds the bytes it was measured with: `measured`
// bytes at the start, `found` when read (more, when above `measured`).
class SourceChanged : public std::runtime_error {
public:
    SourceChanged(std::int64_t measured, std::int64_t found)
        : std::runtime_error("source changed during the cut"), measured_(measured), found_(found)
    {
    }
    std::int64_t Measured() const { return measured_; }
    std::int64_t Found() const { return found_; }

private:
    std::int64_t measured_;
    std::int64_t found_;
};

// A name that the cut would replace or delete leads to its source.
class SourceUnderOutputName : public std::runtime_error {
public:
    explicit SourceUnderOutputName(std::string file)
        : std::runtime_error("a name of the new set is its source"), file_(std::move(file))
    {
    }
    const std::string& File() const { return file_; }

private:
    std::string file_;
};

// A refused request: the cause, the value asked for and its range.
Outcome RequestRefused(Cause cause, std::int64_t asked, std::int64_t least, std::int64_t most,
                       const std::string& file = "")
{
    Outcome outcome = FailedOutcome(Failure::Request, cause, file);
    outcome.asked = asked;
    outcome.least = least;
    outcome.most = most;
    return outcome;
}

// Why the request cannot be cut, or nothing.
std::optional<Outcome> RequestProblem(const CutRequest& request)
{
    if (request.blockSize < 1 || request.blockSize > kLargestBlockSize)
        return RequestRefused(Cause::BlockSizeOutOfRange, request.blockSize, 1, kLargestBlockSize);
    if (request.pieceSize < 0)
        return RequestRefused(Cause::PieceSizeOutOfRange, request.pieceSize, 0, 0);
    if (request.pieceSize == 0 && (request.pieceCount < kFewestPieces || request.pieceCount > kMostPieces))
        return RequestRefused(Cause::PieceCountOutOfRange, request.pieceCount, kFewestPieces, kMostPieces);
    // A cut by size knows its count only from its plan, which checks it again.
    if (request.recoverySlices < 0 || (request.pieceSize == 0 && request.recoverySlices > request.pieceCount))
        return RequestRefused(Cause::RecoverySlicesOutOfRange, request.recoverySlices, 0, request.pieceCount);
    return std::nullopt;
}

// Whether a file of the earlier set holds a piece or a list: a regular file,
// or a link to one. A directory, a FIFO, a device, or a link to one of them,
// is no part of a set, and stays.
bool IsRegularFileOrLinkToOne(const std::string& path)
{
    const platform::EntryKind kind = platform::EntryKindOf(path);
    return (kind == platform::EntryKind::Regular || kind == platform::EntryKind::Link) &&
           platform::KindOf(path) == platform::FileKind::Regular;
}

// The new set in the output folder: its pieces and its list written under
// temporary names and stored on the disk, then given their names in one
// step (a Publication) that replaces the earlier set of the source's name
// as a whole. Until that step the folder holds what it held, the earlier set
// included; a step that fails leaves it so.
class NewSet {
public:
    NewSet(const CutRequest& request, const platform::FileIdentity& source, std::int64_t pieceCount)
        : directory_(request.outputDirectory), sourceName_(ExtractFileName(request.sourcePath)), source_(source),
          pieceCount_(pieceCount), withList_(request.writeChecksumList), numbered_(request.pieceSize > 0),
          withScripts_(numbered_ && request.writeJoinScripts), recoverySlices_(request.recoverySlices),
          publication_(directory_)
    {
        for (std::int64_t n = 1; n <= pieceCount_; ++n)
            names_.push_back(PiecePath(n));
        if (withList_)
            names_.push_back(ListPath());
        for (const std::string& path : ExtraPaths())
            names_.push_back(path);
        for (const std::string& path : RecoveryPaths())
            names_.push_back(path);
        for (const std::string& path : names_)
            takenNames_.insert(ExtractFileName(path));
        // A source whose name in the folder is of the program's scheme is
        // the user's file, not one the program left.
        publication_.Keep(source_);
    }

    // The name of piece n, as the list names it.
    std::string PieceName(std::int64_t n) const
    {
        return numbered_ ? NumberedCutPieceName(sourceName_, n)
                         : CutPieceName(sourceName_, static_cast<std::int32_t>(n));
    }
    std::string ListName() const { return numbered_ ? NumberedListName(sourceName_) : ChecksumListName(sourceName_); }

    // Raises, before anything is written and again before the names are
    // given, what the new set can neither take nor replace: a name of its
    // set that leads to the source itself (SourceUnderOutputName), a
    // directory, FIFO or device under a name it writes, a file it would
    // replace or delete that another program holds (FileError). A link is
    // replaced as a name. Returns the earlier set's files as the folder
    // spells them.
    std::vector<SetFolder::CutSetFile> CheckFolder() const
    {
        const SetFolder folder(directory_);
        const std::vector<SetFolder::CutSetFile> earlier = folder.CutSetFiles(sourceName_);
        for (const SetFolder::CutSetFile& file : earlier)
            if (platform::IdentityOf(file.path) == source_)
                throw SourceUnderOutputName(file.path);
        // A name too long for the folder's file system shows here too.
        for (const std::string& path : Names())
            platform::CheckReplaceable(folder.Find(ExtractFileName(path)).value_or(path));
        for (const SetFolder::CutSetFile& file : earlier)
            if (!WritesNameOf(file) && IsRegularFileOrLinkToOne(file.path))
                platform::CheckReplaceable(file.path);
        return earlier;
    }

    // Piece n, under a temporary name; its errors name the piece.
    platform::ByteFile CreatePiece(std::int64_t n) { return CreateFor(PiecePath(n)); }

    void WriteChecksumList(const std::vector<ChecksumLine>& lines) { WriteText(ListPath(), FormatChecksumList(lines)); }

    // What a numbered set carries beside its list: its .crc file, and its
    // join scripts when asked for. Nothing for an own set.
    void WriteExtras(const CrcFile& crc)
    {
        if (!numbered_)
            return;
        if (withList_)
            WriteText(JoinPath(directory_, CrcFileName(sourceName_)), FormatCrcFile(crc));
        if (withScripts_) {
            std::vector<std::string> pieces;
            for (std::int64_t n = 1; n <= pieceCount_; ++n)
                pieces.push_back(PieceName(n));
            WriteText(JoinPath(directory_, JoinScriptName(sourceName_, JoinScript::Batch)),
                      BatchJoinScript(sourceName_, pieces, crc.size));
            WriteText(JoinPath(directory_, JoinScriptName(sourceName_, JoinScript::Shell)),
                      ShellJoinScript(sourceName_, pieces, withList_ ? ListName() : std::string(), crc.size));
        }
    }

    // A piece written whole: stored on the disk and closed.
    void Seal(platform::ByteFile& piece) { publication_.Seal(piece); }

    // The recovery data of the pieces `pieces` describes, computed as they
    // are written (beside the calling thread), or after the copy on it.
    std::unique_ptr<par2::RecoveryWriter> StartRecovery(std::vector<par2::PieceOfSet> pieces, bool beside)
    {
        const std::vector<std::string> paths = RecoveryPaths();
        return std::make_unique<par2::RecoveryWriter>(std::move(pieces), recoverySlices_, beside,
                                                      [&](std::size_t i) { return CreateFor(paths[i]); });
    }

    // Piece n's temporary file, once CreatePiece made it.
    std::string TemporaryPiecePath(std::int64_t n) const { return publication_.TemporaryOf(PiecePath(n)); }

    // The recovery data written whole, once every piece is; a stop request
    // raises Stopped while it is computed or waited for.
    void FinishRecovery(par2::RecoveryWriter& recovery, ProgressMonitor& monitor)
    {
        recovery.Finish([&](platform::ByteFile& file) { publication_.Seal(file); },
                        [&](std::uint64_t, std::uint64_t) {
                            monitor.PumpEvents();
                            if (StopRequested)
                                throw Stopped();
                        });
    }

    // Gives the new set its names, one naming at a time in the folder
    // (another program's is waited for, pumping, and a stop request ends
    // the wait), in an order that never leaves a set that mixes two cuts,
    // whatever step is the last: the earlier files are moved aside, the
    // earlier sets' first pieces first, so that no set can be restored
    // until the new piece 1 takes its name, last (after the list, the .crc
    // file and the scripts); then the earlier files are deleted. A step
    // that fails before piece 1 stands moves every file back: the earlier
    // set is whole.
    void TakeNames(ProgressMonitor& monitor)
    {
        const std::optional<platform::FolderLock> lock = publication_.LockFolder(monitor);
        if (!lock)
            throw Stopped();
        const std::vector<SetFolder::CutSetFile> earlier = CheckFolder();
        // The earlier sets' first pieces go first: the one under the new
        // piece 1's name, then an own set's piece 1 and a numbered set's
        // ".000" and ".001"; once the first is aside, no earlier set can be
        // restored whole or in part.
        const std::string firstName = ExtractFileName(PiecePath(1));
        const std::vector<std::string> firstNames = {firstName, CutPieceName(sourceName_, 1),
                                                     NumberedCutPieceName(sourceName_, 0),
                                                     NumberedCutPieceName(sourceName_, 1)};
        std::vector<std::string> replaced;
        std::unordered_set<std::string> moved;
        for (const std::string& name : firstNames)
            for (const SetFolder::CutSetFile& file : earlier)
                if (file.name == name && moved.insert(file.path).second && IsRegularFileOrLinkToOne(file.path))
                    replaced.push_back(file.path);
        for (const SetFolder::CutSetFile& file : earlier)
            if (moved.insert(file.path).second && IsRegularFileOrLinkToOne(file.path))
                replaced.push_back(file.path);
        // The new piece 1 takes its name last: until then no new set can be
        // restored either.
        std::vector<std::string> named(names_.begin() + 1, names_.end());
        named.push_back(names_.front());
        publication_.Publish(named, replaced, monitor);
    }

    // After a stop or a failure: the temporary files go, and the folder is
    // as it was. Returns the outcome of one that cannot be deleted, or
    // nothing.
    std::optional<Outcome> Discard()
    {
        const std::optional<Publication::Left> left = publication_.Discard();
        if (!left)
            return std::nullopt;
        Outcome outcome = Publication::LeftBehindOutcome(*left, Cause::TemporaryLeftFor);
        outcome.file = left->path;
        return outcome;
    }

private:
    std::string PiecePath(std::int64_t n) const { return JoinPath(directory_, PieceName(n)); }
    std::string ListPath() const { return JoinPath(directory_, ListName()); }
    std::vector<std::string> RecoveryPaths() const
    {
        std::vector<std::string> paths;
        if (recoverySlices_ > 0)
            for (const std::string& name : RecoveryFileNames(OwnRecoveryStem(sourceName_), recoverySlices_))
                paths.push_back(JoinPath(directory_, name));
        return paths;
    }

    // A numbered set's files beside its pieces and list: the .crc file with
    // the list, the join scripts when asked for.
    std::vector<std::string> ExtraPaths() const
    {
        std::vector<std::string> paths;
        if (numbered_ && withList_)
            paths.push_back(JoinPath(directory_, CrcFileName(sourceName_)));
        if (withScripts_) {
            paths.push_back(JoinPath(directory_, JoinScriptName(sourceName_, JoinScript::Batch)));
            paths.push_back(JoinPath(directory_, JoinScriptName(sourceName_, JoinScript::Shell)));
        }
        return paths;
    }

    // The files that the new set writes: its pieces, its list when it has
    // one, and what a numbered set carries beside them.
    const std::vector<std::string>& Names() const { return names_; }

    // Whether an earlier set's file is named as a file that the new set writes.
    bool WritesNameOf(const SetFolder::CutSetFile& file) const { return takenNames_.count(file.name) > 0; }

    void WriteText(const std::string& path, const std::string& text)
    {
        platform::ByteFile file = CreateFor(path);
        file.Write(text.data(), text.size());
        publication_.Seal(file);
    }

    platform::ByteFile CreateFor(const std::string& path) { return publication_.Create(path); }

    const std::string directory_;
    const std::string sourceName_;
    const platform::FileIdentity source_;
    const std::int64_t pieceCount_;
    const bool withList_;
    const bool numbered_;
    const bool withScripts_;
    const std::int32_t recoverySlices_;
    std::vector<std::string> names_;
    // The file names of names_, as the cut spells them.
    std::unordered_set<std::string> takenNames_;
    Publication publication_;
};

[[noreturn]] void RaiseSourceChanged(std::int64_t measured, std::int64_t found)
{
    throw SourceChanged(measured, found);
}

// Copies the pieces out of the open source, block by block, exactly the S
// bytes measured; with the checksum list asked for, hashes each piece and
// the whole as they are copied (beside the copy when the request says so)
// and writes the list after the last piece, and a numbered set's .crc file
// and scripts. Raises Stopped at a stop request.
void CopyPieces(platform::ByteFile& source, std::int64_t S, const CutRequest& request, const CutPlan& plan, NewSet& set,
                ProgressMonitor& monitor)
{
    const bool numbered = request.pieceSize > 0;
    PassHashes what;
    what.pieces = what.whole = request.writeChecksumList;
    what.crc = numbered && request.writeChecksumList;
    const std::unique_ptr<PassHashing> hashing = MakePassHashing(what, kLargestBlockSize, request.hashing);
    const std::int64_t Q = plan.pieceCount;
    const std::size_t B = static_cast<std::size_t>(plan.blockSize);
    const std::int64_t leading = plan.leadingPieceSize;
    // The recovery data follows the pieces as they are written; what it
    // knows of them before (their sizes and first 16 KiB) is read first.
    std::unique_ptr<par2::RecoveryWriter> recovery;
    if (request.recoverySlices > 0) {
        std::vector<par2::PieceOfSet> pieces;
        for (std::int64_t n = 1; n <= Q; ++n) {
            const std::int64_t length = n < Q ? leading : S - leading * (Q - 1);
            source.SeekTo((n - 1) * leading);
            const std::optional<Md5Digest> firstPart = par2::FirstPartOf(source, static_cast<std::uint64_t>(length));
            if (!firstPart)
                RaiseSourceChanged(S, (n - 1) * leading);
            pieces.push_back({set.PieceName(n), static_cast<std::uint64_t>(length), *firstPart});
        }
        source.SeekTo(0);
        recovery = set.StartRecovery(std::move(pieces), request.hashing == Hashing::OnThreads);
    }
    std::int64_t copied = 0;        // bytes of the source written to pieces
    std::int64_t blocksBefore = 0;  // A: blocks of the finished pieces
    for (std::int64_t n = 1; n <= Q; ++n) {
        const std::uint64_t sample = monitor.SampleFreeMemory();
        std::int64_t j = 0;
        monitor.SetStepText("Corte " + IntToStr(n));
        platform::ByteFile piece = set.CreatePiece(n);
        const std::string piecePath = recovery ? set.TemporaryPiecePath(n) : std::string();
        std::uint64_t pieceBytes = 0;
        // Where a leading piece ends in the source.
        const std::int64_t pieceEnd = n * leading;
        piece.Reserve(n < Q ? leading : S - copied);
        for (;;) {
            // A leading piece takes whole blocks up to its size; the last
            // takes what is left and ends with an empty read.
            const std::size_t wanted =
                n < Q ? static_cast<std::size_t>(std::min<std::int64_t>(B, pieceEnd - copied)) : B;
            char* block = hashing->BufferFor(wanted);
            const std::size_t r = source.Read(block, wanted);
            const std::int64_t expected =
                n < Q ? static_cast<std::int64_t>(wanted) : std::min<std::int64_t>(B, S - copied);
            if (static_cast<std::int64_t>(r) != expected)
                RaiseSourceChanged(S, copied + static_cast<std::int64_t>(r));
            hashing->Add(r);
            piece.Write(block, r);
            copied += static_cast<std::int64_t>(r);
            pieceBytes += r;
            if (recovery)
                recovery->Written(static_cast<std::size_t>(n - 1), piecePath, pieceBytes);
            if (StopRequested)
                throw Stopped();
            monitor.ShowFreeMemory(sample);
            monitor.PumpEvents();
            monitor.SetProgressMax(plan.progressMax);
            monitor.SetProgressPosition(blocksBefore + j);
            ++j;
            const bool pieceDone = n < Q ? copied == pieceEnd : r == 0;
            if (pieceDone)
                break;
        }
        blocksBefore += j;
        monitor.PumpEvents();
        set.Seal(piece);
        monitor.SetMemoryText("");
        hashing->EndPiece();
    }
    if (request.writeChecksumList) {
        const PassDigests digests = hashing->Finish();
        const std::string sourceName = ExtractFileName(request.sourcePath);
        std::vector<ChecksumLine> list;
        for (std::int64_t n = 1; n <= Q; ++n)
            list.push_back({digests.pieces[static_cast<std::size_t>(n - 1)], set.PieceName(n)});
        list.push_back({*digests.whole, sourceName});
        set.WriteChecksumList(list);
        CrcFile crc;
        crc.fileName = sourceName;
        crc.size = S;
        crc.crc32 = digests.crc;
        crc.time = platform::LastWriteTime(request.sourcePath);
        set.WriteExtras(crc);
    } else {
        CrcFile sizeOnly;
        sizeOnly.size = S;
        set.WriteExtras(sizeOnly);
    }
    if (recovery)
        set.FinishRecovery(*recovery, monitor);
}

}  // namespace

Outcome Cut(const CutRequest& request, ProgressMonitor& monitor)
{
    monitor.SetStepText("");
    if (std::optional<Outcome> problem = RequestProblem(request)) {
        monitor.SetStepText("Execution error");
        return std::move(*problem);
    }

    // Opening and measuring the source: nothing is made when it fails. An
    // open that waited and was interrupted is the stop.
    platform::ByteFile source;
    std::int64_t S = 0;
    std::optional<platform::FileIdentity> identity;
    try {
        source = platform::ByteFile::OpenForReading(request.sourcePath);
        S = source.Size();
        identity = source.Identity();
    } catch (const std::exception& error) {
        if (StopRequested) {
            ShowCancelled(monitor);
            return StoppedOutcome();
        }
        return FailedOutcome(Failure::SourceUnreadable, error);
    }

    const bool bySize = request.pieceSize > 0;
    const CutPlan plan = bySize ? PlanCutBySize(S, request.pieceSize, request.blockSize)
                                : PlanCut(S, request.pieceCount, request.blockSize);
    if (bySize && (!plan.Cuttable() || plan.pieceCount > kMostSizedPieces)) {
        // An empty source has no piece that is not empty.
        monitor.SetStepText("Execution error");
        Outcome refused = RequestRefused(plan.Cuttable() ? Cause::TooManySizedPieces : Cause::NothingToCut,
                                         request.pieceSize, 0, kMostSizedPieces, request.sourcePath);
        refused.fileSize = S;
        refused.reached = plan.pieceCount;
        return refused;
    }
    if (!plan.Cuttable()) {
        // No more bytes than pieces leave no block to count: refused before
        // anything is written.
        monitor.SetStepText("Execution error");
        Outcome refused = RequestRefused(Cause::TooFewBytesForPieces, request.pieceCount, 0, 0, request.sourcePath);
        refused.fileSize = S;
        return refused;
    }
    if (request.recoverySlices > plan.pieceCount ||
        (request.recoverySlices > 0 && plan.pieceCount > static_cast<std::int64_t>(par2::kMostInputSlices))) {
        // Each piece is one slice of the recovery data, which holds so many at most.
        monitor.SetStepText("Execution error");
        return RequestRefused(Cause::RecoverySlicesOverPieces, request.recoverySlices, 0, plan.pieceCount,
                              request.sourcePath);
    }
    NewSet set(request, *identity, plan.pieceCount);
    Outcome outcome;
    try {
        set.CheckFolder();
        CopyPieces(source, S, request, plan, set, monitor);
        set.TakeNames(monitor);
        source.Close();
        return DoneOutcome();
    } catch (const Stopped&) {
        ShowCancelled(monitor);
        outcome = StoppedOutcome();
    } catch (const std::exception& error) {
        // A call that waited and was interrupted to stop the run fails: the
        // stop it was interrupted for is the outcome.
        if (StopRequested) {
            ShowCancelled(monitor);
            outcome = StoppedOutcome();
        } else {
            monitor.SetStepText("Execution error");
            if (const auto* changed = dynamic_cast<const SourceChanged*>(&error)) {
                outcome = FailedOutcome(Failure::SourceChanged, Cause::SourceSizeChanged, request.sourcePath);
                outcome.fileSize = changed->Measured();
                outcome.reached = changed->Found();
            } else if (const auto* named = dynamic_cast<const SourceUnderOutputName*>(&error))
                outcome = FailedOutcome(Failure::SourceUnderOutputName, Cause::SourceUnderOutputName, named->File());
            else if (const auto* aside = dynamic_cast<const Publication::LeftAside*>(&error))
                outcome = FailedOutcome(Failure::FileLeftBehind, *aside);
            else if (const auto* changed = dynamic_cast<const par2::FileChanged*>(&error)) {
                outcome = FailedOutcome(Failure::FileOperation, *changed);
                outcome.message.clear();
                outcome.cause = changed->Kind() == par2::FileChanged::Change::Size ? Cause::RecoveryFileResized
                                                                                   : Cause::RecoveryFileRewritten;
            } else if (dynamic_cast<const Sha256Error*>(&error)) {
                outcome = FailedOutcome(Failure::FileOperation, Cause::ListHashFailed, request.sourcePath);
            } else
                outcome = FailedOutcome(Failure::FileOperation, error);
        }
    }
    source = platform::ByteFile();
    if (std::optional<Outcome> left = set.Discard()) {
        if (outcome.Failed())
            left->earlier = std::make_shared<const Outcome>(std::move(outcome));
        if (outcome.Stopped())
            monitor.SetStepText("Execution error");
        outcome = std::move(*left);
    }
    return outcome;
}
