// The cut engine.
#include "cut.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "checksum_list.h"
#include "conversions.h"
#include "cut_plan.h"
#include "errors.h"
#include "hashes.h"
#include "naming.h"
#include "platform.h"
#include "publication.h"
#include "set_checks.h"
#include "set_folder.h"

namespace {

struct Stopped {};

// The source no longer holds the bytes it was measured with.
class SourceChanged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A name that the cut would replace or delete leads to its source.
class SourceUnderOutputName : public std::runtime_error {
public:
    SourceUnderOutputName(const std::string& message, std::string file)
        : std::runtime_error(message), file_(std::move(file))
    {
    }
    const std::string& File() const { return file_; }

private:
    std::string file_;
};

// Why the request cannot be cut, or nothing.
std::optional<std::string> RequestProblem(const CutRequest& request)
{
    if (request.blockSize < 1 || request.blockSize > kLargestBlockSize)
        return "Tamaño de bloque no válido: " + IntToStr(request.blockSize) + " bytes (de 1 a " +
               IntToStr(kLargestBlockSize) + ")";
    if (request.pieceCount < kFewestPieces || request.pieceCount > kMostPieces)
        return "Número de piezas no válido: " + IntToStr(request.pieceCount) + " (de " + IntToStr(kFewestPieces) +
               " a " + IntToStr(kMostPieces) + ")";
    return std::nullopt;
}

// Whether a file of the earlier set holds a piece or a list: a regular file,
// or a link to one. A directory, a FIFO, a device, or a link to one of them,
// is no part of a set, and stays.
bool HoldsData(const std::string& path)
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
    NewSet(const CutRequest& request, const platform::FileIdentity& source)
        : directory_(request.outputDirectory), sourceName_(ExtractFileName(request.sourcePath)), source_(source),
          pieceCount_(request.pieceCount), withList_(request.writeChecksumList), publication_(directory_)
    {
        // A source whose name in the folder is of the program's scheme is
        // the user's file, not one the program left.
        publication_.Keep(source_);
    }

    // Raises, before anything is written and again before the names are
    // given, what the new set can neither take nor replace: a name of its
    // set that leads to the source itself (SourceUnderOutputName), a
    // directory, FIFO or device under a name it writes, a file it would
    // replace or delete that another program holds (FileError). A link is
    // replaced as a name. Returns the earlier set's files as the folder
    // spells them.
    std::vector<std::string> CheckFolder() const
    {
        const SetFolder folder(directory_);
        const std::vector<std::string> earlier = folder.OwnSetFiles(sourceName_);
        for (const std::string& path : earlier)
            if (platform::IdentityOf(path) == source_)
                throw SourceUnderOutputName(Quoted(path) + " es el propio archivo que se corta, con otro nombre: " +
                                                "el corte no lo reemplaza ni lo borra.",
                                            path);
        // A name too long for the folder's file system shows here too.
        for (const std::string& path : Names())
            platform::CheckReplaceable(folder.Find(ExtractFileName(path)).value_or(path));
        for (const std::string& path : earlier)
            if (!Takes(path) && HoldsData(path))
                platform::CheckReplaceable(path);
        return earlier;
    }

    // Piece n, under a temporary name; its errors name the piece.
    platform::ByteFile CreatePiece(std::int32_t n) { return CreateFor(PiecePath(n)); }

    void WriteChecksumList(const std::vector<ChecksumLine>& lines)
    {
        platform::ByteFile list = CreateFor(ListPath());
        const std::string text = FormatChecksumList(lines);
        list.Write(text.data(), text.size());
        publication_.Seal(list);
    }

    // A piece written whole: stored on the disk and closed.
    void Seal(platform::ByteFile& piece) { publication_.Seal(piece); }

    // Gives the new set its names, one naming at a time in the folder
    // (another program's is waited for, pumping, and a stop request ends
    // the wait), in an order that never leaves a set that mixes two cuts,
    // whatever step is the last: the earlier files are moved aside, piece 1
    // first, so that no set can be restored until the new piece 1 takes its
    // name, last; then the earlier files are deleted. A step that fails
    // before piece 1 stands moves every file back: the earlier set is whole.
    void TakeNames(ProgressMonitor& monitor)
    {
        const std::optional<platform::FolderLock> lock = publication_.LockFolder(monitor);
        if (!lock)
            throw Stopped();
        const std::vector<std::string> earlier = CheckFolder();
        std::vector<std::string> replaced;
        const auto isFirst = [&](const std::string& file) {
            return platform::NamesMatch(ExtractFileName(file), ExtractFileName(PiecePath(1)));
        };
        for (const std::string& file : earlier)
            if (isFirst(file) && HoldsData(file))
                replaced.push_back(file);
        for (const std::string& file : earlier)
            if (!isFirst(file) && HoldsData(file))
                replaced.push_back(file);
        std::vector<std::string> named;
        for (std::int32_t n = 2; n <= pieceCount_; ++n)
            named.push_back(PiecePath(n));
        if (withList_)
            named.push_back(ListPath());
        named.push_back(PiecePath(1));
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
        Outcome outcome = FailedOutcome(Failure::FileLeftBehind, left->error);
        outcome.message = "No se puede borrar el archivo temporal " + Quoted(left->temporary) + " de " +
                          Quoted(left->path) + ": " + left->error.SystemText();
        return outcome;
    }

private:
    std::string PiecePath(std::int32_t n) const { return JoinPath(directory_, CutPieceName(sourceName_, n)); }
    std::string ListPath() const { return JoinPath(directory_, ChecksumListName(sourceName_)); }

    // The files that the new set writes: its pieces, and its list when it has one.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (std::int32_t n = 1; n <= pieceCount_; ++n)
            names.push_back(PiecePath(n));
        if (withList_)
            names.push_back(ListPath());
        return names;
    }

    // Whether `path` is named as a file that the new set writes.
    bool Takes(const std::string& path) const
    {
        const std::vector<std::string> names = Names();
        return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return platform::NamesMatch(ExtractFileName(path), ExtractFileName(name));
        });
    }

    platform::ByteFile CreateFor(const std::string& path) { return publication_.Create(path); }

    const std::string directory_;
    const std::string sourceName_;
    const platform::FileIdentity source_;
    const std::int32_t pieceCount_;
    const bool withList_;
    Publication publication_;
};

[[noreturn]] void RaiseSourceChanged(const std::string& path, std::int64_t measured, std::int64_t found)
{
    throw SourceChanged("El tamaño de " + Quoted(path) + " ha cambiado durante el corte: " + IntToStr(measured) +
                        " bytes al empezar, " + (found > measured ? "más" : IntToStr(found)) + " al leerlo.");
}

// Copies the pieces out of the open source, block by block, exactly the S
// bytes measured; with the checksum list asked for, hashes each piece and
// the whole as they are copied (beside the copy when the request says so)
// and writes the list after the last piece. Raises Stopped at a stop
// request.
void CopyPieces(platform::ByteFile& source, std::int64_t S, const CutRequest& request, const CutPlan& plan, NewSet& set,
                ProgressMonitor& monitor)
{
    PassHashes what;
    what.pieces = what.whole = request.writeChecksumList;
    const std::unique_ptr<PassHashing> hashing = MakePassHashing(what, kLargestBlockSize, request.hashing);
    const std::int64_t Q = request.pieceCount;
    const std::size_t B = static_cast<std::size_t>(plan.blockSize);
    const std::int64_t k = plan.blocksPerPiece;
    std::int64_t copied = 0;        // bytes of the source written to pieces
    std::int64_t blocksBefore = 0;  // A: blocks of the finished pieces
    for (std::int32_t n = 1; n <= Q; ++n) {
        const std::uint32_t sample = monitor.SampleFreeMemory();
        std::int64_t j = 0;
        monitor.SetStepText("Corte " + IntToStr(n));
        platform::ByteFile piece = set.CreatePiece(n);
        piece.Reserve(n < Q ? k * static_cast<std::int64_t>(B) : S - copied);
        for (;;) {
            char* block = hashing->Room(B);
            const std::size_t r = source.Read(block, B);
            // A leading block is whole; the last piece takes what is left
            // and ends with an empty read.
            const std::int64_t expected = n < Q ? static_cast<std::int64_t>(B) : std::min<std::int64_t>(B, S - copied);
            if (static_cast<std::int64_t>(r) != expected)
                RaiseSourceChanged(request.sourcePath, S, copied + static_cast<std::int64_t>(r));
            hashing->Add(r);
            piece.Write(block, r);
            copied += static_cast<std::int64_t>(r);
            if (StopRequested)
                throw Stopped();
            monitor.ShowFreeMemory(sample);
            monitor.PumpEvents();
            monitor.SetProgressMax(plan.progressMax);
            monitor.SetProgressPosition(blocksBefore + j);
            ++j;
            const bool pieceDone = n < Q ? j == k : r == 0;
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
        for (std::int32_t n = 1; n <= Q; ++n)
            list.push_back({digests.pieces[static_cast<std::size_t>(n - 1)], CutPieceName(sourceName, n)});
        list.push_back({*digests.whole, sourceName});
        set.WriteChecksumList(list);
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

    const CutPlan plan = PlanCut(S, request.pieceCount, request.blockSize);
    if (!plan.Cuttable()) {
        // No more bytes than pieces leave no block to count: refused before
        // anything is written.
        monitor.SetStepText("Execution error");
        return FailedOutcome(Failure::Request,
                             Quoted(request.sourcePath) + " tiene " + IntToStr(S) + " bytes: no se puede cortar en " +
                                 IntToStr(request.pieceCount) + " piezas",
                             request.sourcePath);
    }
    NewSet set(request, *identity);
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
            if (const auto* changed = dynamic_cast<const SourceChanged*>(&error))
                outcome = FailedOutcome(Failure::SourceChanged, changed->what(), request.sourcePath);
            else if (const auto* named = dynamic_cast<const SourceUnderOutputName*>(&error))
                outcome = FailedOutcome(Failure::SourceUnderOutputName, named->what(), named->File());
            else if (const auto* aside = dynamic_cast<const Publication::LeftAside*>(&error))
                outcome = FailedOutcome(Failure::FileLeftBehind, *aside);
            else if (dynamic_cast<const HashError*>(&error))
                outcome = FailedOutcome(Failure::FileOperation,
                                        Quoted(request.sourcePath) + ": " + error.what() + " para su lista.",
                                        request.sourcePath);
            else
                outcome = FailedOutcome(Failure::FileOperation, error);
        }
    }
    source = platform::ByteFile();
    if (std::optional<Outcome> left = set.Discard()) {
        if (outcome.Failed())
            left->message = outcome.message + " " + left->message;
        if (outcome.Stopped())
            monitor.SetStepText("Execution error");
        outcome = std::move(*left);
    }
    return outcome;
}
