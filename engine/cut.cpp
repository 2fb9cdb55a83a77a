// The cut engine.
#include "cut.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "checksum_list.h"
#include "conversions.h"
#include "crc_file.h"
#include "cut_plan.h"
#include "errors.h"
#include "hashes.h"
#include "join_scripts.h"
#include "naming.h"
#include "platform.h"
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
    if (request.pieceSize < 0)
        return "Tamaño de pieza no válido: " + IntToStr(request.pieceSize) + " bytes";
    if (request.pieceSize == 0 && (request.pieceCount < kFewestPieces || request.pieceCount > kMostPieces))
        return "Número de piezas no válido: " + IntToStr(request.pieceCount) + " (de " + IntToStr(kFewestPieces) +
               " a " + IntToStr(kMostPieces) + ")";
    return std::nullopt;
}

// How long one wait for another program's naming in the folder lasts
// between two pumps, in milliseconds.
constexpr int kLockWait = 100;

// Whether a file of the earlier set holds a piece or a list: a regular file,
// or a link to one. A directory, a FIFO, a device, or a link to one of them,
// is no part of a set, and stays.
bool HoldsData(const std::string& path)
{
    const platform::EntryKind kind = platform::EntryKindOf(path);
    return (kind == platform::EntryKind::Regular || kind == platform::EntryKind::Link) &&
           platform::KindOf(path) == platform::FileKind::Regular;
}

std::string QuotedList(const std::vector<std::string>& paths)
{
    std::string list;
    for (const std::string& path : paths)
        list += (list.empty() ? "" : ", ") + Quoted(path);
    return list;
}

// The new set in the output folder: its pieces and its list written under
// temporary names, then given their names in one step that replaces the
// earlier set of the source's name as a whole. Until that step the folder
// holds what it held, the earlier set included.
class NewSet {
public:
    NewSet(const CutRequest& request, const platform::FileIdentity& source, std::int64_t pieceCount)
        : directory_(request.outputDirectory), sourceName_(ExtractFileName(request.sourcePath)), source_(source),
          pieceCount_(pieceCount), withList_(request.writeChecksumList), numbered_(request.pieceSize > 0),
          withScripts_(numbered_ && request.writeJoinScripts)
    {
        for (std::int64_t n = 1; n <= pieceCount_; ++n)
            names_.push_back(PiecePath(n));
        if (withList_)
            names_.push_back(ListPath());
        for (const std::string& path : ExtraPaths())
            names_.push_back(path);
        for (const std::string& path : names_)
            takenNames_.insert(ExtractFileName(path));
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
                throw SourceUnderOutputName(Quoted(file.path) +
                                                " es el propio archivo que se corta, con otro nombre: " +
                                                "el corte no lo reemplaza ni lo borra.",
                                            file.path);
        // A name too long for the folder's file system shows here too.
        for (const std::string& path : Names())
            platform::CheckReplaceable(folder.Find(ExtractFileName(path)).value_or(path));
        for (const SetFolder::CutSetFile& file : earlier)
            if (!Takes(file) && HoldsData(file.path))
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

    // Gives the new set its names, one naming at a time in the folder
    // (another program's is waited for, pumping, and a stop request ends
    // the wait), in an order that never leaves a set that mixes two cuts,
    // whatever step is the last: the earlier piece 1 goes first, so that no
    // set can be restored until the new piece 1 takes its name, last. A
    // step that fails takes the names already given away again, and its
    // error names the earlier set's files already replaced or deleted.
    void TakeNames(ProgressMonitor& monitor)
    {
        std::optional<platform::FolderLock> lock;
        while (!(lock = platform::FolderLock::Take(directory_, kLockWait))) {
            monitor.PumpEvents();
            if (StopRequested)
                throw Stopped();
        }
        const std::vector<SetFolder::CutSetFile> earlier = CheckFolder();
        std::vector<std::string> gone;   // of the earlier set
        std::vector<std::string> given;  // to the new one
        // The earlier set's files that hold data, by the name the cut gives them.
        std::unordered_map<std::string, std::string> earlierData;
        for (const SetFolder::CutSetFile& file : earlier)
            if (takenNames_.count(file.name) > 0 && HoldsData(file.path))
                earlierData.emplace(file.name, file.path);
        const auto earlierAt = [&](const std::string& path) -> std::optional<std::string> {
            const auto found = earlierData.find(ExtractFileName(path));
            if (found == earlierData.end())
                return std::nullopt;
            return found->second;
        };
        const auto give = [&](const std::string& path) {
            const std::optional<std::string> replaced = earlierAt(path);
            platform::MoveReplacing(TemporaryFor(path), path);
            Named(path);
            given.push_back(path);
            if (replaced)
                gone.push_back(*replaced);
        };
        try {
            if (const std::optional<std::string> first = earlierAt(PiecePath(1))) {
                platform::DeleteFileAt(*first);
                gone.push_back(*first);
            }
            for (std::int64_t n = 2; n <= pieceCount_; ++n)
                give(PiecePath(n));
            if (withList_)
                give(ListPath());
            for (const std::string& path : ExtraPaths())
                give(path);
            for (const SetFolder::CutSetFile& file : earlier) {
                if (!Takes(file) && HoldsData(file.path)) {
                    platform::DeleteFileAt(file.path);
                    gone.push_back(file.path);
                }
            }
            give(PiecePath(1));
        } catch (const std::exception& error) {
            std::string message = error.what();
            for (const std::string& path : given) {
                try {
                    platform::DeleteFileAt(path);
                } catch (const FileError& left) {
                    message += ". " + std::string(left.what());
                }
            }
            if (!gone.empty())
                message += ". Del juego anterior ya se habían reemplazado o borrado: " + QuotedList(gone) + ".";
            const auto* fileError = dynamic_cast<const FileError*>(&error);
            throw FileError(message, fileError ? fileError->Path() : "", fileError ? fileError->Code() : 0,
                            fileError ? fileError->SystemText() : "");
        }
    }

    // After a stop or a failure: the temporary files go, and the folder is
    // as it was. Returns the outcome of one that cannot be deleted, or
    // nothing.
    std::optional<Outcome> Discard()
    {
        std::optional<Outcome> left;
        for (const auto& [path, temporary] : temporaries_) {
            try {
                if (platform::EntryKindOf(temporary) != platform::EntryKind::Missing)
                    platform::DeleteFileAt(temporary);
            } catch (const FileError& error) {
                if (!left) {
                    left = FailedOutcome(Failure::FileLeftBehind, error);
                    left->message = "No se puede borrar el archivo temporal " + Quoted(temporary) + " de " +
                                    Quoted(path) + ": " + error.SystemText();
                }
            }
        }
        temporaries_.clear();
        return left;
    }

private:
    std::string PiecePath(std::int64_t n) const { return JoinPath(directory_, PieceName(n)); }
    std::string ListPath() const { return JoinPath(directory_, ListName()); }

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
    bool Takes(const SetFolder::CutSetFile& file) const { return takenNames_.count(file.name) > 0; }

    void WriteText(const std::string& path, const std::string& text)
    {
        platform::ByteFile file = CreateFor(path);
        file.Write(text.data(), text.size());
        file.Close();
    }

    platform::ByteFile CreateFor(const std::string& path)
    {
        platform::ByteFile file = platform::ByteFile::CreateTemporaryIn(directory_);
        file.ShowAs(path);
        temporaries_.emplace(path, file.Path());
        return file;
    }

    // The temporary file written for `path`.
    std::string TemporaryFor(const std::string& path) const { return temporaries_.at(path); }

    // The temporary file written for `path` has taken that name: it is no
    // longer the set's to discard.
    void Named(const std::string& path) { temporaries_.erase(path); }

    const std::string directory_;
    const std::string sourceName_;
    const platform::FileIdentity source_;
    const std::int64_t pieceCount_;
    const bool withList_;
    const bool numbered_;
    const bool withScripts_;
    std::vector<std::string> names_;
    // The file names of names_, as the cut spells them.
    std::unordered_set<std::string> takenNames_;
    // The name each temporary file is written for, and the file.
    std::unordered_map<std::string, std::string> temporaries_;
};

[[noreturn]] void RaiseSourceChanged(const std::string& path, std::int64_t measured, std::int64_t found)
{
    throw SourceChanged("El tamaño de " + Quoted(path) + " ha cambiado durante el corte: " + IntToStr(measured) +
                        " bytes al empezar, " + (found > measured ? "más" : IntToStr(found)) + " al leerlo.");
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
    std::int64_t copied = 0;        // bytes of the source written to pieces
    std::int64_t blocksBefore = 0;  // A: blocks of the finished pieces
    for (std::int64_t n = 1; n <= Q; ++n) {
        const std::uint32_t sample = monitor.SampleFreeMemory();
        std::int64_t j = 0;
        monitor.SetStepText("Corte " + IntToStr(n));
        platform::ByteFile piece = set.CreatePiece(n);
        // Where a leading piece ends in the source.
        const std::int64_t pieceEnd = n * leading;
        piece.Reserve(n < Q ? leading : S - copied);
        for (;;) {
            // A leading piece takes whole blocks up to its size; the last
            // takes what is left and ends with an empty read.
            const std::size_t wanted =
                n < Q ? static_cast<std::size_t>(std::min<std::int64_t>(B, pieceEnd - copied)) : B;
            char* block = hashing->Room(wanted);
            const std::size_t r = source.Read(block, wanted);
            const std::int64_t expected =
                n < Q ? static_cast<std::int64_t>(wanted) : std::min<std::int64_t>(B, S - copied);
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
            const bool pieceDone = n < Q ? copied == pieceEnd : r == 0;
            if (pieceDone)
                break;
        }
        blocksBefore += j;
        monitor.PumpEvents();
        piece.Close();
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

    const bool bySize = request.pieceSize > 0;
    const CutPlan plan = bySize ? PlanCutBySize(S, request.pieceSize, request.blockSize)
                                : PlanCut(S, request.pieceCount, request.blockSize);
    if (bySize && (!plan.Cuttable() || plan.pieceCount > kMostSizedPieces)) {
        // An empty source has no piece that is not empty.
        monitor.SetStepText("Execution error");
        return FailedOutcome(Failure::Request,
                             Quoted(request.sourcePath) + " tiene " + IntToStr(S) + " bytes: " +
                                 (plan.Cuttable() ? "en piezas de " + IntToStr(request.pieceSize) + " bytes serían " +
                                                        IntToStr(plan.pieceCount) + " (" + IntToStr(kMostSizedPieces) +
                                                        " como mucho)"
                                                  : std::string("no hay nada que cortar")),
                             request.sourcePath);
    }
    if (!plan.Cuttable()) {
        // No more bytes than pieces leave no block to count: refused before
        // anything is written.
        monitor.SetStepText("Execution error");
        return FailedOutcome(Failure::Request,
                             Quoted(request.sourcePath) + " tiene " + IntToStr(S) + " bytes: no se puede cortar en " +
                                 IntToStr(request.pieceCount) + " piezas",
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
            if (const auto* changed = dynamic_cast<const SourceChanged*>(&error))
                outcome = FailedOutcome(Failure::SourceChanged, changed->what(), request.sourcePath);
            else if (const auto* named = dynamic_cast<const SourceUnderOutputName*>(&error))
                outcome = FailedOutcome(Failure::SourceUnderOutputName, named->what(), named->File());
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
