// The restore from recovery data.
#include "restore_rebuild.h"

#include <algorithm>
#include <map>
#include <memory>

#include "conversions.h"
#include "errors.h"
#include "hashes.h"
#include "naming.h"
#include "par2_repair.h"
#include "pass_hashing.h"
#include "par2_writer.h"
#include "piece_set_scan.h"
#include "platform.h"
#include "recovery_beside.h"
#include "set_checks.h"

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

struct Temporaries {
    std::vector<std::string> paths;
    ~Temporaries()
    {
        for (const std::string& path : paths) {
            try {
                if (platform::EntryKindOf(path) != platform::EntryKind::Missing)
                    platform::DeleteFileAt(path);
            } catch (const FileError&) {
                // Listed for RemoveTemporaryFiles still; nothing better to do here.
            }
        }
    }
};

std::string NamesText(const std::vector<std::string>& paths)
{
    std::string text;
    for (const std::string& path : paths)
        text += (text.empty() ? "" : ", ") + Quoted(path);
    return text;
}

// Why the recovery data is asked: a set that carries no list or .crc file
// (its pieces proven by the data, or rebuilt), or one refused as it is.
enum class Mode { Unchecked, Refused };

// The restore from the recovery data; nothing when it has none to give (no
// data for the set; in Refused mode a set it finds whole; in Unchecked mode
// a set that carries checks of its own or is refused as it is, or data that
// cannot be read before anything is written).
std::optional<Outcome> FromRecovery(const RestoreRequest& request, ProgressMonitor& monitor, Mode mode)
{
    const std::string folder = ExtractFileDir(request.chosenPath);
    const std::string chosenName = ExtractFileName(request.chosenPath);
    if (!IsPieceName(chosenName))
        return std::nullopt;
    const PieceSetPattern pattern = PieceSetPatternOf(chosenName);
    if (pattern.family != PieceFamily::Own && pattern.family != PieceFamily::Numbered)
        return std::nullopt;
    const std::string stem =
        pattern.family == PieceFamily::Own ? par2::OwnRecoveryStem(RestoredFileName(chosenName)) : std::string();
    Temporaries temporaries;
    bool begun = false;  // the outcome is the recovery's, whatever happens
    try {
        const PieceSetScan scan = ScanPieceSet(request.chosenPath);
        const SetReview review = ReviewSet(scan);
        // What the set carries, read even where the review refused the set
        // before reading it (a piece missing): a list or .crc file that
        // cannot be read leaves the refusal as it is.
        SetChecks checks;
        try {
            checks = FindSetChecks(scan);
        } catch (const SetCheckError&) {
            return std::nullopt;
        }
        if (scan.restoredName.empty() || (mode == Mode::Unchecked && (review.refusal || checks.Any())))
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
            Outcome failed = FailedOutcome(
                Failure::Damaged,
                "Faltan o están dañadas " + NamesText(outcome.lostPieces) +
                    ": los datos de recuperación reconstruyen " + IntToStr(outcome.recoverySlices) + " de los " +
                    IntToStr(static_cast<std::int64_t>(check.lostSlices)) + " bloques perdidos",
                outcome.lostPieces.front());
            failed.lostPieces = outcome.lostPieces;
            failed.recoverySlices = outcome.recoverySlices;
            ShowRestoreFailed(monitor);
            return failed;
        }

        std::map<std::size_t, std::string> rebuilt;  // file, its temporary copy
        par2::RebuildFiles(
            set, check,
            [&](const par2::FileCheck& file) {
                platform::ByteFile out = platform::ByteFile::CreateTemporaryIn(request.outputDirectory);
                out.ShowAs(file.path);
                temporaries.paths.push_back(out.Path());
                rebuilt[file.file] = out.Path();
                return out;
            },
            report(total), !checks.wholeDigest.has_value());

        // The join, with the checks the set carries.
        platform::ByteFile output = platform::ByteFile::CreateTemporaryIn(request.outputDirectory);
        temporaries.paths.push_back(output.Path());
        const std::string outputPath = JoinPath(request.outputDirectory, scan.restoredName);
        output.ShowAs(outputPath);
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
                char* block = hashing->Room(want);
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
        output.Close();
        const PassDigests digests = hashing->Finish();
        if ((what.whole && *digests.whole != *checks.wholeDigest) ||
            (what.crc && (digests.crc != *checks.crc32 || joined != checks.crcSize))) {
            ShowRestoreFailed(monitor);
            return FailedOutcome(Failure::Damaged,
                                 "El archivo reconstruido " + Quoted(outputPath) + " no coincide con la suma de " +
                                     Quoted(what.whole ? checks.listPath : checks.crcPath),
                                 outputPath);
        }
        platform::MoveReplacing(output.Path(), outputPath);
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
        return FailedOutcome(Failure::Damaged,
                             "No se pueden reconstruir las partes perdidas con los datos de recuperación" +
                                 (error.File().empty() ? std::string() : ": " + Quoted(error.File())),
                             error.File());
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

}  // namespace

Outcome RestoreWithRecovery(const RestoreRequest& request, ProgressMonitor& monitor,
                            const std::function<Outcome()>& fromPieces)
{
    StopRequested = false;
    if (std::optional<Outcome> proven = FromRecovery(request, monitor, Mode::Unchecked))
        return *proven;
    const Outcome outcome = fromPieces();
    if (outcome.Failed() && (outcome.failure == Failure::IncompleteSet || outcome.failure == Failure::Damaged))
        if (std::optional<Outcome> rebuilt = FromRecovery(request, monitor, Mode::Refused))
            return *rebuilt;
    return outcome;
}
