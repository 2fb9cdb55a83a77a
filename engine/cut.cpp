// The cut engine.
#include "cut.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "checksum_list.h"
#include "conversions.h"
#include "cut_plan.h"
#include "errors.h"
#include "naming.h"
#include "platform.h"
#include "set_checks.h"

namespace {

struct Stopped {};

// The source no longer holds the bytes it was measured with.
class SourceChanged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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

// The pieces of one cut on disk: the ones it has made, and the earlier
// pieces of the same name that the first of them makes stale.
class CutPieces {
public:
    CutPieces(const CutRequest& request) : request_(request), sourceName_(ExtractFileName(request.sourcePath)) {}

    // Creates piece n; piece 1 also removes every other own piece of the
    // source's name, whatever its number and letter case, and their
    // checksum list: they belong to the set that piece 1 has just replaced.
    platform::ByteFile Create(std::int32_t n)
    {
        const std::string path = JoinPath(request_.outputDirectory, CutPieceName(sourceName_, n));
        platform::ByteFile piece = platform::ByteFile::Create(path);
        made_.push_back(path);
        if (n == 1)
            RemoveEarlierPieces(path);
        return piece;
    }

    // Writes the checksum list of the pieces made.
    void WriteChecksumList(const std::vector<ChecksumLine>& lines)
    {
        const std::string path = JoinPath(request_.outputDirectory, ChecksumListName(sourceName_));
        platform::ByteFile list = platform::ByteFile::Create(path);
        made_.push_back(path);
        const std::string text = FormatChecksumList(lines);
        list.Write(text.data(), text.size());
        list.Close();
    }

    // After a stop or a failure no piece of the cut stays: with a piece
    // short or missing they would make a set that restores to something
    // other than the source. Returns the outcome of a piece that cannot be
    // deleted, or nothing.
    std::optional<Outcome> RemoveMade()
    {
        std::optional<Outcome> left;
        for (const std::string& path : made_) {
            try {
                if (platform::IsDataFile(path))
                    platform::DeleteFileAt(path);
            } catch (const FileError& error) {
                if (!left)
                    left = FailedOutcome(Failure::FileLeftBehind, error);
            }
        }
        made_.clear();
        return left;
    }

private:
    void RemoveEarlierPieces(const std::string& first)
    {
        std::vector<std::string> stale;
        for (std::int32_t n = 1; n <= kMostPieces; ++n)
            stale.push_back(LowerAscii(CutPieceName(sourceName_, n)));
        stale.push_back(LowerAscii(ChecksumListName(sourceName_)));
        const std::string firstName = ExtractFileName(first);
        for (const std::string& name : platform::DirectoryEntryNames(request_.outputDirectory)) {
            const std::string lower = LowerAscii(name);
            const bool isPiece = std::find(stale.begin(), stale.end(), lower) != stale.end();
            // The new piece 1 itself, under any spelling where names ignore case.
            const bool isFirst = platform::kNamesIgnoreCase ? lower == LowerAscii(firstName) : name == firstName;
            const std::string path = JoinPath(request_.outputDirectory, name);
            if (isPiece && !isFirst && path != request_.sourcePath && platform::IsDataFile(path))
                platform::DeleteFileAt(path);
        }
    }

    const CutRequest& request_;
    const std::string sourceName_;
    std::vector<std::string> made_;
};

[[noreturn]] void RaiseSourceChanged(const std::string& path, std::int64_t measured, std::int64_t found)
{
    throw SourceChanged("El tamaño de " + Quoted(path) + " ha cambiado durante el corte: " + IntToStr(measured) +
                        " bytes al empezar, " + (found > measured ? "más" : IntToStr(found)) + " al leerlo.");
}

// Copies the pieces out of the open source, block by block through one
// buffer, exactly the S bytes measured; with the checksum list asked for,
// hashes each piece and the whole in the same pass and writes the list
// after the last piece. Raises Stopped at a stop request, with the monitor
// told.
void CopyPieces(platform::ByteFile& source, std::int64_t S, const CutRequest& request, const CutPlan& plan,
                CutPieces& pieces, ProgressMonitor& monitor)
{
    std::optional<Sha256> pieceHash, wholeHash;
    std::vector<ChecksumLine> list;
    if (request.writeChecksumList) {
        pieceHash.emplace();
        wholeHash.emplace();
    }
    const std::int64_t Q = request.pieceCount;
    const std::size_t B = static_cast<std::size_t>(plan.blockSize);
    const std::int64_t k = plan.blocksPerPiece;
    const std::string sourceName = ExtractFileName(request.sourcePath);
    std::vector<char> buffer(kLargestBlockSize);
    std::int64_t copied = 0;        // bytes of the source written to pieces
    std::int64_t blocksBefore = 0;  // A: blocks of the finished pieces
    for (std::int32_t n = 1; n <= Q; ++n) {
        const std::uint32_t sample = monitor.SampleFreeMemory();
        std::int64_t j = 0;
        monitor.SetStepText("Corte " + IntToStr(n));
        platform::ByteFile piece = pieces.Create(n);
        for (;;) {
            const std::size_t r = source.Read(buffer.data(), B);
            // A leading block is whole; the last piece takes what is left
            // and ends with an empty read.
            const std::int64_t expected = n < Q ? static_cast<std::int64_t>(B) : std::min<std::int64_t>(B, S - copied);
            if (static_cast<std::int64_t>(r) != expected)
                RaiseSourceChanged(request.sourcePath, S, copied + static_cast<std::int64_t>(r));
            if (pieceHash) {
                pieceHash->Update(buffer.data(), r);
                wholeHash->Update(buffer.data(), r);
            }
            piece.Write(buffer.data(), r);
            copied += static_cast<std::int64_t>(r);
            if (StopRequested) {
                ShowCancelled(monitor);
                piece.Close();
                throw Stopped();
            }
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
        piece.Close();
        monitor.SetMemoryText("");
        if (pieceHash)
            list.push_back({pieceHash->Finish(), CutPieceName(sourceName, n)});
    }
    if (wholeHash) {
        list.push_back({wholeHash->Finish(), sourceName});
        pieces.WriteChecksumList(list);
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

    // Opening and measuring the source: nothing is made when it fails.
    platform::ByteFile source;
    std::int64_t S = 0;
    try {
        source = platform::ByteFile::OpenForReading(request.sourcePath);
        S = source.Size();
    } catch (const std::exception& error) {
        return FailedOutcome(Failure::SourceUnreadable, error);
    }

    const CutPlan plan = PlanCut(S, request.pieceCount, request.blockSize);
    if (!plan.Cuttable()) {
        // No more bytes than pieces leave no block to count: refused before
        // any piece replaces one of an earlier cut.
        monitor.SetStepText("Execution error");
        return FailedOutcome(Failure::Request,
                             Quoted(request.sourcePath) + " tiene " + IntToStr(S) + " bytes: no se puede cortar en " +
                                 IntToStr(request.pieceCount) + " piezas",
                             request.sourcePath);
    }
    CutPieces pieces(request);
    Outcome outcome;
    try {
        CopyPieces(source, S, request, plan, pieces, monitor);
        source.Close();
        return DoneOutcome();
    } catch (const Stopped&) {
        outcome = StoppedOutcome();
    } catch (const SourceChanged& error) {
        monitor.SetStepText("Execution error");
        outcome = FailedOutcome(Failure::SourceChanged, error.what(), request.sourcePath);
    } catch (const std::exception& error) {
        // The open piece has been closed on the way here.
        monitor.SetStepText("Execution error");
        outcome = FailedOutcome(Failure::FileOperation, error);
    }
    source = platform::ByteFile();
    if (std::optional<Outcome> left = pieces.RemoveMade()) {
        if (outcome.Failed())
            left->message = outcome.message + " " + left->message;
        if (outcome.Stopped())
            monitor.SetStepText("Execution error");
        outcome = std::move(*left);
    }
    return outcome;
}
