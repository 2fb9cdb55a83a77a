// The restore from recovery data.
#include "recovery/restore_rebuild.h"

#include <algorithm>
#include <map>
#include <memory>

#include "naming/beside_names.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "hashing/hashes.h"
#include "recovery/lost_files.h"
#include "naming/naming.h"
#include "recovery/par2_repair.h"
#include "hashing/pass_hashing.h"
#include "recovery/par2_writer.h"
#include "sets/piece_set_scan.h"
#include "platform/platform.h"
#include "publishing/publication.h"
#include "recovery/recovery_beside.h"
#include "sets/set_checks.h"
#include "sets/set_verdict.h"
#include "recovery/task_crew.h"

namespace {

constexpr std::size_t kBlock = 1 << 20;

// The pieces of the set, in order, as the recovery set names its files:
// from the set's first number up to the first name that it does not hold;
// nothing unless they are all of its files.
std::vector<std::size_t> PiecesInOrder(const par2::RecoverySet& set, const PieceSetPattern& pattern)
{
    std::vector<std::size_t> order;
    for (std::int64_t n = pattern.firstNumber;; ++n) {
        const std::string name = PieceNameAt(pattern, n);
        const auto found = std::find_if(set.files.begin(), set.files.end(), [&](const par2::FileDescription& file) {
            return platform::NamesMatch(file.name, name);
        });
        if (found == set.files.end())
            break;
        order.push_back(static_cast<std::size_t>(found - set.files.begin()));
    }
    if (order.size() != set.files.size())
        order.clear();
    return order;
}

// What proves a set's file restored with the recovery data: its list, its
// .crc file, or else each piece's MD5 in the recovery data.
void ProveByRecovery(SetVerdict& verdict, const SetChecksums& checks, const std::string& recoveryFile)
{
    verdict.answer = VerdictAnswer::Proven;
    verdict.refusal.reset();
    if (checks.wholeDigest) {
        verdict.proof = Proof::ChecksumList;
        verdict.proofFile = checks.listPath;
    } else if (checks.crc32) {
        verdict.proof = Proof::CrcFile;
        verdict.proofFile = checks.crcPath;
    } else {
        verdict.proof = Proof::RecoveryData;
        verdict.proofFile = recoveryFile;
    }
}

void RefuseNotCovered(SetVerdict& verdict, const std::vector<std::string>& lost, std::uint64_t recoverySlices,
                      std::uint64_t lostSlices)
{
    verdict.answer = VerdictAnswer::Refused;
    SetRefusal refusal = RefusalOf(Failure::Damaged, Refusal::NotCovered, lost.front());
    refusal.pieces = lost;
    refusal.size = static_cast<std::int64_t>(recoverySlices);
    refusal.stated = static_cast<std::int64_t>(lostSlices);
    verdict.refusal = refusal;
    verdict.rebuilt.clear();
    verdict.lostPieces = lost;
    verdict.recoverySlices = static_cast<std::int64_t>(recoverySlices);
}

// The set's files checked by their presence and length alone: a file
// missing or of another length loses every slice.
par2::SetCheck CheckBySize(const par2::RecoverySet& set, const std::string& folder)
{
    par2::SetCheck check;
    check.recoverySlices = set.recovery.size();
    std::uint64_t first = 0;
    for (std::size_t f = 0; f < set.files.size(); ++f) {
        par2::FileCheck file;
        file.file = f;
        file.path = JoinPath(folder, set.files[f].name);
        file.firstSlice = first;
        const std::uint64_t slices = set.SlicesOf(f);
        if (!platform::IsPresentFile(file.path))
            file.state = par2::FileState::Missing;
        else if (static_cast<std::uint64_t>(platform::ByteFile::OpenForReading(file.path).Size()) !=
                 set.files[f].length)
            file.state = par2::FileState::Damaged;
        if (file.state != par2::FileState::Whole)
            for (std::uint64_t n = 0; n < slices; ++n)
                file.lost.push_back(first + n);
        check.lostSlices += file.lost.size();
        first += slices;
        check.files.push_back(std::move(file));
    }
    return check;
}

// Why the recovery data is asked: a set that carries no list or .crc file
// (its pieces proven by the data, or rebuilt), or one refused as it is.
enum class Mode { Unchecked, Refused };

// The restore from the recovery data; nothing when it has none to give (no
// data for the set; in Refused mode a set it finds whole; in Unchecked mode
// a set that carries checks of its own or is refused as it is, or data that
// cannot be read before anything is written).
std::optional<Outcome> FromRecovery(const RestoreRequest& request, ProgressMonitor& monitor, Mode mode,
                                    SetVerdict& verdict)
{
    const std::string folder = ExtractFileDir(request.chosenPath);
    const std::string chosenName = ExtractFileName(request.chosenPath);
    const std::optional<std::string> recoveryStem = RecoveryStemOfPiece(chosenName);
    if (!recoveryStem)
        return std::nullopt;
    const std::string& stem = *recoveryStem;
    const PieceSetPattern pattern = PieceSetPatternOf(chosenName);
    bool begun = false;  // the outcome is the recovery's, whatever happens
    try {
        const PieceSetScan scan = ScanPieceSet(request.chosenPath);
        const SetReview review = ReviewSet(scan);
        // The restored name as the restore takes it (a .crc file's name that
        // leads to a file of the set is not taken); a set refused for that
        // name is the plain restore's to refuse.
        SetVerdict judged = JudgeSet(scan, request.outputDirectory);
        if (judged.refusal && judged.refusal->kind == Failure::OutputIsInput)
            return std::nullopt;
        // What the set carries, read even where the review refused the set
        // before reading it (a piece missing): a list or .crc file that
        // cannot be read leaves the refusal as it is.
        SetChecksums checks;
        try {
            checks = FindSetChecksums(scan);
        } catch (const SetCheckError&) {
            return std::nullopt;
        }
        if (judged.restoredName.empty() || (mode == Mode::Unchecked && (review.refusal || checks.Any())))
            return std::nullopt;
        const par2::RecoveryBeside beside = par2::FindRecoveryBeside(folder, stem, chosenName);
        if (!beside.read.set)
            return std::nullopt;
        const par2::RecoverySet& set = *beside.read.set;
        const std::vector<std::size_t> order = PiecesInOrder(set, pattern);
        if (order.empty())
            return std::nullopt;
        begun = true;

        monitor.SetMessageText("");
        monitor.SetStepText("");
        std::int64_t total = 0;
        for (const par2::FileDescription& file : set.files)
            total += static_cast<std::int64_t>(file.length);
        // Checked, rebuilt, joined: three passes over the bytes.
        monitor.SetProgressMax(3 * total);
        monitor.SetProgressPosition(0);
        const auto report = [&](std::int64_t before) {
            return [&, before](std::uint64_t done, std::uint64_t all) {
                if (all > 0)
                    monitor.SetProgressPosition(
                        before + static_cast<std::int64_t>(done * static_cast<std::uint64_t>(total) / all));
                monitor.PumpEvents();
                if (StopRequested)
                    throw par2::Stopped();
            };
        };
        const par2::SetCheck check = par2::CheckRecoverySet(set, folder, report(0));
        if (check.Whole() && mode == Mode::Refused)
            return std::nullopt;
        Outcome outcome;
        for (const std::size_t f : order)
            if (check.files[f].state != par2::FileState::Whole)
                outcome.lostPieces.push_back(check.files[f].path);
        outcome.recoverySlices = static_cast<std::int64_t>(check.recoverySlices);
        if (!check.Covered()) {
            verdict = judged;
            RefuseNotCovered(verdict, outcome.lostPieces, check.recoverySlices, check.lostSlices);
            Outcome failed = RefusedOutcome(*verdict.refusal);
            failed.lostPieces = outcome.lostPieces;
            failed.recoverySlices = outcome.recoverySlices;
            ShowRestoreFailed(monitor);
            return failed;
        }

        // The rebuilt pieces and the joined file under temporary names in
        // the output's folder, the file published as the plain restore's
        // is; the rebuilt pieces' temporary files go with the publication.
        const std::string outputPath = JoinPath(request.outputDirectory, judged.restoredName);
        platform::CheckReplaceable(outputPath);
        Publication publication(request.outputDirectory);
        std::map<std::size_t, std::string> rebuilt;  // file, its temporary copy
        par2::RebuildFiles(
            set, check,
            [&](const par2::FileCheck& file) {
                platform::ByteFile out = publication.Create(file.path);
                rebuilt[file.file] = out.Path();
                return out;
            },
            report(total), !checks.wholeDigest.has_value());

        // The join, with the checks the set carries.
        platform::ByteFile output = publication.Create(outputPath);
        output.Reserve(total);
        // Hashed as the restore hashes: beside the copy in the console.
        PassHashes what;
        what.whole = checks.wholeDigest.has_value();
        what.crc = checks.crc32.has_value() && *checks.crc32 != 0;
        const std::unique_ptr<PassHashing> hashing = MakePassHashing(what, kBlock, request.hashing);
        std::int64_t joined = 0;
        for (const std::size_t f : order) {
            const auto copy = rebuilt.find(f);
            platform::ByteFile piece =
                platform::ByteFile::OpenForReading(copy != rebuilt.end() ? copy->second : check.files[f].path);
            std::uint64_t left = set.files[f].length;
            while (left > 0) {
                const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, left));
                char* block = hashing->BufferFor(want);
                const std::size_t got = piece.Read(block, want);
                if (got == 0)
                    throw par2::RebuildError(par2::RebuildProblem::Changed, check.files[f].path);
                hashing->Add(got);
                output.Write(block, got);
                left -= got;
                joined += static_cast<std::int64_t>(got);
                monitor.SetProgressPosition(2 * total + joined);
                monitor.PumpEvents();
                if (StopRequested)
                    throw par2::Stopped();
            }
            piece.Close();
            hashing->EndPiece();
        }
        publication.Seal(output);
        const PassDigests digests = hashing->Finish();
        if ((what.whole && *digests.whole != *checks.wholeDigest) ||
            (what.crc && (digests.crc != *checks.crc32 || joined != checks.crcSize))) {
            ShowRestoreFailed(monitor);
            return RefusedOutcome(RefusalOf(Failure::Damaged, Refusal::RebuiltUnlike, outputPath,
                                            what.whole ? checks.listPath : checks.crcPath));
        }
        if (!publication.NameReplacing(outputPath, monitor))
            throw par2::Stopped();
        verdict = judged;
        ProveByRecovery(verdict, checks, beside.files.front());
        verdict.rebuilt = outcome.lostPieces;
        verdict.setPieces = static_cast<std::int64_t>(order.size());
        outcome.rebuiltPieces = outcome.lostPieces;
        outcome.lostPieces.clear();
        monitor.SetProgressPosition(3 * total);
        monitor.SetMessageText("Restaurado con éxito");
        return outcome;
    } catch (const par2::Stopped&) {
        ShowCancelled(monitor);
        return StoppedOutcome();
    } catch (const par2::RebuildError& error) {
        ShowRestoreFailed(monitor);
        return RefusedOutcome(RefusalOf(Failure::Damaged, Refusal::RebuildFailed, error.File()));
    } catch (const Publication::LeftAside& error) {
        ShowRestoreFailed(monitor);
        return FailedOutcome(Failure::FileLeftBehind, error);
    } catch (const std::exception& error) {
        if (!begun && !StopRequested)
            return std::nullopt;
        if (StopRequested) {
            ShowCancelled(monitor);
            return StoppedOutcome();
        }
        ShowRestoreFailed(monitor);
        return FailedOutcome(Failure::FileOperation, error);
    }
}

// How a restore beside the rebuild ended.
enum class BesideJoin {
    NotTaken,  // nothing read: the set is not one for this way
    Ended,     // the outcome is the restore's
    Damaged,   // a piece present unlike its digest, or a rebuilt one: nothing left of it
};

// A piece that the list's digests, or the data it was read for, show to be
// damaged: the restore is left to the way that finds every damaged piece.
struct DamageFound {};

// The share of the processor's cores the rebuild takes beside the join
// (the hashing has its own threads).
constexpr std::size_t kRebuildThreads = 8;
// The bytes of a rebuilt piece given to the join at once.
constexpr std::size_t kStripe = 4 << 20;
// A set of more input slices than this is rebuilt the long way, which reads
// each present slice once (recovery files that par2cmdline made with its
// default thousands of slices).
constexpr std::uint64_t kFewSlices = 64;

// The restore of a set with a checksum list whose lost pieces are known by
// the folder and the sizes alone (missing, or of another length than the
// recovery data states), those losses covered by the recovery data: one
// pass, the lost pieces rebuilt stripe by stripe as the join reaches them
// (LostFiles), every byte joined proven by the list's SHA-256 of each piece
// and of the whole (and the .crc file where there is one), so that the
// recovery data's MD5s are never computed. A piece present that is damaged
// too shows as a digest unlike the list's: Damaged, with nothing written
// left behind, for the way that finds every damaged piece.
BesideJoin RestoreBesideRebuild(const RestoreRequest& request, ProgressMonitor& monitor, SetVerdict& verdict,
                                Outcome& result)
{
    const std::string folder = ExtractFileDir(request.chosenPath);
    const std::string chosenName = ExtractFileName(request.chosenPath);
    const std::optional<std::string> recoveryStem = RecoveryStemOfPiece(chosenName);
    if (!recoveryStem)
        return BesideJoin::NotTaken;
    const std::string& stem = *recoveryStem;
    const PieceSetPattern pattern = PieceSetPatternOf(chosenName);

    std::optional<Publication> publication;
    std::optional<platform::ByteFile> output;
    std::optional<platform::ByteFile> piece;
    // After a stop, a failure or damage found: nothing written is left.
    const auto discard = [&](Outcome outcome) {
        piece.reset();
        output.reset();
        if (publication)
            if (const std::optional<Publication::Left> left = publication->Discard()) {
                Outcome failed = Publication::LeftBehindOutcome(*left, Cause::TemporaryLeft);
                // The failure before, when it has a sentence, comes first.
                if (!outcome.message.empty() || outcome.cause != Cause::None || outcome.refusal)
                    failed.earlier = std::make_shared<const Outcome>(std::move(outcome));
                return failed;
            }
        return outcome;
    };
    bool begun = false;
    try {
        const PieceSetScan scan = ScanPieceSet(request.chosenPath);
        SetVerdict judged = JudgeSet(scan, request.outputDirectory);
        if (judged.restoredName.empty() || (judged.refusal && judged.refusal->kind != Failure::IncompleteSet &&
                                            judged.refusal->kind != Failure::Damaged))
            return BesideJoin::NotTaken;
        SetChecksums checks;
        try {
            checks = FindSetChecksums(scan);
        } catch (const SetCheckError&) {
            return BesideJoin::NotTaken;
        }
        if (!checks.wholeDigest || !checks.unlisted.empty())
            return BesideJoin::NotTaken;
        const par2::RecoveryBeside beside =
            par2::FindRecoveryBeside(folder, stem, chosenName, par2::SliceReading::AsStated);
        if (!beside.read.set)
            return BesideJoin::NotTaken;
        const par2::RecoverySet& set = *beside.read.set;
        const std::vector<std::size_t> order = PiecesInOrder(set, pattern);
        std::uint64_t slices = 0;
        for (std::size_t f = 0; f < set.files.size(); ++f)
            slices += set.SlicesOf(f);
        if (order.empty() || slices > kFewSlices)
            return BesideJoin::NotTaken;

        // The losses the folder shows: a piece missing, or of another length.
        std::vector<std::string> paths(set.files.size());
        std::vector<bool> lost(set.files.size(), false);
        std::vector<std::string> lostPaths;
        std::uint64_t lostSlices = 0;
        for (const std::size_t f : order) {
            paths[f] = JoinPath(folder, set.files[f].name);
            const platform::FileKind kind = platform::KindOf(paths[f]);
            if (kind == platform::FileKind::Regular) {
                if (static_cast<std::uint64_t>(platform::ByteFile::OpenForReading(paths[f]).Size()) ==
                    set.files[f].length)
                    continue;
            } else if (kind != platform::FileKind::Missing) {
                return BesideJoin::NotTaken;  // a folder or a FIFO under its name is the plain restore's to refuse
            }
            lost[f] = true;
            lostPaths.push_back(paths[f]);
            lostSlices += set.SlicesOf(f);
        }
        if (lostPaths.empty() || lostSlices > set.recovery.size())
            return BesideJoin::NotTaken;
        par2::LostFiles rebuild(set, paths, lost, TaskCrew::ThreadsWorthRunning(kRebuildThreads));

        // The list's digests in the order the pieces are joined: those of
        // the scan's pieces (up to the first missing one), all it knows.
        SetChecksums joinChecks = checks;
        joinChecks.pieceDigests.assign(order.size(), std::nullopt);
        for (std::size_t i = 0; i < order.size() && i < checks.pieceDigests.size(); ++i)
            joinChecks.pieceDigests[i] = checks.pieceDigests[i];
        std::int64_t total = 0;
        for (const par2::FileDescription& file : set.files)
            total += static_cast<std::int64_t>(file.length);

        begun = true;
        const std::string outputPath = JoinPath(request.outputDirectory, judged.restoredName);
        platform::CheckReplaceable(outputPath);
        publication.emplace(request.outputDirectory);
        output = publication->Create(outputPath);
        output->Reserve(total);
        monitor.SetMessageText("Restaurando " + judged.restoredName);
        monitor.SetStepText("");
        monitor.SetProgressMax(total);
        monitor.SetProgressPosition(0);
        SetDigestPass reading(joinChecks, kStripe, request.hashing);
        std::int64_t joined = 0;
        const auto joinBlock = [&](std::size_t got) {
            joined += static_cast<std::int64_t>(got);
            monitor.SetProgressPosition(joined);
            monitor.PumpEvents();
            if (StopRequested)
                throw par2::Stopped();
        };
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::size_t f = order[i];
            const std::uint64_t length = set.files[f].length;
            monitor.ShowFreeMemory(monitor.SampleFreeMemory());
            monitor.SetStepText("Parte " + IntToStr(static_cast<std::int64_t>(i) + 1));
            monitor.PumpEvents();
            if (StopRequested)
                throw par2::Stopped();
            if (lost[f]) {
                for (std::uint64_t at = 0; at < length;) {
                    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kStripe, length - at));
                    char* block = reading.BufferFor(want);
                    rebuild.Fill(f, at, block, want);
                    reading.Add(want);
                    output->Write(block, want);
                    at += want;
                    joinBlock(want);
                }
            } else {
                piece = platform::ByteFile::OpenForReading(paths[f]);
                const OpenedPiece opened = StateOf(*piece);
                std::uint64_t read = 0;
                for (;;) {
                    char* block = reading.BufferFor(kBlock);
                    const std::size_t got = piece->Read(block, kBlock);
                    if (got == 0)
                        break;
                    reading.Add(got);
                    output->Write(block, got);
                    read += got;
                    joinBlock(got);
                }
                // A piece that changed since its size was taken is damage
                // for the long way to find.
                if (read != length)
                    throw DamageFound();
                RefuseChangedPiece(*piece, opened);
                piece.reset();
            }
            reading.EndPiece();
            if (reading.DamagedPiece())
                throw DamageFound();
        }
        reading.Finish();
        if (!reading.Result(order.size()).AllMatch())
            throw DamageFound();
        if (!publication->PublishReplacing(output, outputPath, checks.crcTime, monitor))
            throw par2::Stopped();
        verdict = judged;
        ProveByRecovery(verdict, checks, beside.files.front());
        verdict.rebuilt = lostPaths;
        verdict.setPieces = static_cast<std::int64_t>(order.size());
        result = DoneOutcome();
        result.rebuiltPieces = lostPaths;
        result.recoverySlices = static_cast<std::int64_t>(set.recovery.size());
        monitor.SetStepText("");
        monitor.SetMemoryText("");
        monitor.SetMessageText("Restaurado con éxito");
        return BesideJoin::Ended;
    } catch (const DamageFound&) {
        result = discard(Outcome());
        if (result.Failed()) {
            ShowRestoreFailed(monitor);
            return BesideJoin::Ended;
        }
        return BesideJoin::Damaged;
    } catch (const SetCheckError&) {
        // A piece rewritten or replaced while it was read.
        result = discard(Outcome());
        if (result.Failed()) {
            ShowRestoreFailed(monitor);
            return BesideJoin::Ended;
        }
        return BesideJoin::Damaged;
    } catch (const par2::RebuildError& error) {
        // Data that does not solve, or a file shorter than the set states
        // (changed since its size was taken): the long way finds it.
        result = discard(Outcome());
        if (result.Failed()) {
            ShowRestoreFailed(monitor);
            return BesideJoin::Ended;
        }
        return begun || error.Problem() != par2::RebuildProblem::Unsolvable ? BesideJoin::Damaged
                                                                            : BesideJoin::NotTaken;
    } catch (const par2::Stopped&) {
        ShowCancelled(monitor);
        result = discard(StoppedOutcome());
        if (result.Failed())
            ShowRestoreFailed(monitor);
        return BesideJoin::Ended;
    } catch (const Publication::LeftAside& error) {
        ShowRestoreFailed(monitor);
        result = FailedOutcome(Failure::FileLeftBehind, error);
        return BesideJoin::Ended;
    } catch (const std::exception& error) {
        if (!begun && !StopRequested)
            return BesideJoin::NotTaken;
        if (StopRequested) {
            ShowCancelled(monitor);
            result = discard(StoppedOutcome());
            if (result.Failed())
                ShowRestoreFailed(monitor);
            return BesideJoin::Ended;
        }
        result = discard(FailedOutcome(Failure::FileOperation, error));
        ShowRestoreFailed(monitor);
        return BesideJoin::Ended;
    }
}

}  // namespace

Outcome RestoreWithRecovery(const RestoreRequest& request, ProgressMonitor& monitor, SetVerdict& verdict,
                            const std::function<Outcome()>& fromPieces)
{
    StopRequested = false;
    // A restore from the recovery data that fails (a rebuilt file unlike
    // the set's list, data that does not solve) refuses the set too.
    const auto refuseOnFailure = [&](const Outcome& outcome) {
        if (outcome.Failed()) {
            verdict.answer = VerdictAnswer::Refused;
            verdict.refusal =
                outcome.refusal ? *outcome.refusal : SetRefusal{outcome.failure, outcome.message, outcome.file};
        }
        return outcome;
    };
    verdict.answer = VerdictAnswer::Refused;
    if (std::optional<Outcome> proven = FromRecovery(request, monitor, Mode::Unchecked, verdict))
        return refuseOnFailure(*proven);
    // A loss the folder shows in a set with a list: rebuilt as it is joined,
    // or, when a piece present is damaged too, checked and rebuilt the long
    // way, which names every damaged piece.
    Outcome beside;
    switch (RestoreBesideRebuild(request, monitor, verdict, beside)) {
    case BesideJoin::Ended: return refuseOnFailure(beside);
    case BesideJoin::Damaged:
        if (std::optional<Outcome> rebuilt = FromRecovery(request, monitor, Mode::Refused, verdict))
            return refuseOnFailure(*rebuilt);
        break;
    case BesideJoin::NotTaken: break;
    }
    const Outcome outcome = fromPieces();
    if (outcome.Failed() && (outcome.failure == Failure::IncompleteSet || outcome.failure == Failure::Damaged))
        if (std::optional<Outcome> rebuilt = FromRecovery(request, monitor, Mode::Refused, verdict))
            return refuseOnFailure(*rebuilt);
    return outcome;
}

void JudgeRecovery(SetVerdict& verdict, const PieceSetScan& scan, bool readPieces)
{
    const bool lossRefused = verdict.refusal && (verdict.refusal->kind == Failure::IncompleteSet ||
                                                 verdict.refusal->kind == Failure::Damaged);
    if (!lossRefused && (verdict.refusal || verdict.checks.Any()))
        return;
    const std::string folder = ExtractFileDir(scan.chosenPath);
    const std::string chosenName = ExtractFileName(scan.chosenPath);
    const std::optional<std::string> recoveryStem = RecoveryStemOfPiece(chosenName);
    if (!recoveryStem)
        return;
    const std::string& stem = *recoveryStem;
    const PieceSetPattern pattern = PieceSetPatternOf(chosenName);
    try {
        // A list or .crc file that cannot be read leaves a refusal as it is.
        SetChecksums checks = verdict.checks;
        if (lossRefused)
            checks = FindSetChecksums(scan);
        // The survey takes the recovery slices as their headers state them
        // (the restore proves what it rebuilds); examinar checks them.
        const par2::RecoveryBeside beside = par2::FindRecoveryBeside(
            folder, stem, chosenName, readPieces ? par2::SliceReading::Checked : par2::SliceReading::AsStated);
        if (!beside.read.set)
            return;
        const par2::RecoverySet& set = *beside.read.set;
        const std::vector<std::size_t> order = PiecesInOrder(set, pattern);
        if (order.empty())
            return;
        const par2::SetCheck check = readPieces
                                         ? par2::CheckRecoverySet(set, folder, [](std::uint64_t, std::uint64_t) {})
                                         : CheckBySize(set, folder);
        std::vector<std::string> lost;
        for (const std::size_t f : order)
            if (check.files[f].state != par2::FileState::Whole)
                lost.push_back(check.files[f].path);
        if (lost.empty()) {
            if (!verdict.refusal && !checks.Any())
                ProveByRecovery(verdict, checks, beside.files.front());
            return;
        }
        if (!check.Covered()) {
            RefuseNotCovered(verdict, lost, check.recoverySlices, check.lostSlices);
            return;
        }
        ProveByRecovery(verdict, checks, beside.files.front());
        verdict.rebuilt = lost;
        verdict.setPieces = static_cast<std::int64_t>(order.size());
    } catch (const std::exception&) {
        // Unreadable pieces or recovery data: the verdict stands as it was.
    } catch (const par2::Stopped&) {
    }
}
