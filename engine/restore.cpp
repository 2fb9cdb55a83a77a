// The restore engine.
#include "restore.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "conversions.h"
#include "errors.h"
#include "foreign_header.h"
#include "naming.h"
#include "piece_set_scan.h"
#include "platform.h"
#include "scaled_progress.h"

namespace {

// N of "N KB", in bytes.
std::int64_t SetSizeBytes(const std::string& setSizeText)
{
    // The last three characters, the " KB", are cut off: "1500 KB" leaves "1500", which makes
    // 1536000 bytes. A text of three characters or fewer leaves an empty number for StrToInt64 to
    // judge.
    const std::string number = setSizeText.size() > 3 ? setSizeText.substr(0, setSizeText.size() - 3) : std::string();
    const std::int64_t kilobytes = StrToInt64(number);
    // The bound is tested before the multiplication, because a signed product past the 64-bit
    // range would be undefined.
    if (kilobytes < 0 || kilobytes > std::numeric_limits<std::int64_t>::max() / 1024)
        throw ConversionError("'" + setSizeText + "' no es un tama\xF1o v\xE1lido");
    return kilobytes * 1024;
}

struct Cancelled {};

// The pieces on disk cannot make the whole file.
class IncompleteSet : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// Opens a piece that the scan found: one that is gone since then is a set
// that changed under the restore, not a file that failed.
platform::ByteFile OpenFoundPiece(const FoundPiece& found)
{
    try {
        return platform::ByteFile::OpenForReading(found.path);
    } catch (const FileError&) {
        // Only a piece that is no longer there becomes IncompleteSet; one that is present but
        // cannot be opened keeps its own FileError.
        if (!platform::IsPresentFile(found.path))
            throw IncompleteSet("La parte " + Quoted(found.path) + " ha desaparecido durante la restauraci\xF3n.");
        throw;
    }
}

// A piece yields what it held when the run began: a header of `headerSize`
// bytes (or the whole piece when it ends inside the header), then
// `dataBytes` bytes of data.
void CheckPieceYield(const FoundPiece& found, std::int64_t headerSize, std::int64_t dataBytes)
{
    // The header counts only as far as the piece reaches. A piece of 50 bytes whose data would
    // begin at 100 yields 50 + 0 and passes; one of 1000 bytes with a header of 100 must give 900
    // bytes of data.
    const std::int64_t yielded = std::min(headerSize, found.size) + dataBytes;
    if (yielded != found.size)
        throw IncompleteSet("El tama\xF1o de la parte " + Quoted(found.path) +
                            " ha cambiado durante la restauraci\xF3n: " + IntToStr(found.size) + " bytes al empezar, " +
                            IntToStr(yielded) + " al leerla.");
}

// Closes what is still open and deletes the temporary output, if there is
// one. Returns why the temporary file is still on disk, or nothing.
std::optional<FailureReason> DiscardOutput(std::optional<platform::ByteFile>& output,
                                           std::optional<platform::ByteFile>& piece, const std::string& temporaryPath)
{
    // Quietly: whether the data of a file about to be deleted was stored no
    // longer matters.
    piece.reset();
    // The file has to be closed before the deletion, since Windows normally refuses to delete a
    // file that is still open.
    output.reset();
    if (temporaryPath.empty())
        return std::nullopt;
    try {
        platform::DeleteFileAt(temporaryPath);
        return std::nullopt;
    } catch (const FileError& error) {
        const std::string systemText = platform::SystemErrorText(error.Code());
        return FailureReason{"No se puede borrar el archivo temporal " + Quoted(temporaryPath) + ": " + systemText,
                             systemText};
    }
}

}  // namespace

// Errors inside the try block become a RestoreResult instead of reaching the caller. The output's
// own name is not touched until MoveReplacing, so the failures before it need only remove the
// temporary file.
RestoreResult RestoreFile(const std::string& outputDirectory, const std::string& chosenName,
                          const std::string& chosenPath, const std::string& setSizeText, ProgressMonitor& monitor,
                          std::int32_t blockSize)
{
    // A stop left over from an earlier run would otherwise cancel this one before its first block.
    StopRequested = false;
    monitor.SetProgressPosition(0);

    std::optional<platform::ByteFile> output;  // the temporary file
    // An empty path tells DiscardOutput that there is nothing to delete, so it must be set exactly
    // while the temporary file is this function's to remove.
    std::string temporaryPath;                 // its name, until it is the output or deleted
    std::optional<platform::ByteFile> piece;
    RestoreResult result;
    try {
        const PieceSetPattern pattern = PieceSetPatternOf(chosenName);
        const bool foreign = pattern.family != PieceFamily::Own;
        const std::string restoredName = RestoredFileName(chosenName);
        const std::string outputPath = JoinPath(outputDirectory, restoredName);
        if (blockSize < 1)
            throw std::invalid_argument("El tama\xF1o de bloque debe ser de 1 byte o m\xE1s");

        const PieceSetScan set = ScanPieceSet(chosenName, chosenPath);
        // Both checks of the scan come before the temporary file is created, so a refused set
        // leaves nothing on disk.
        if (set.laterPiece)
            throw IncompleteSet("Falta la parte " + Quoted(set.firstMissing) + ", pero existe la parte posterior " +
                                Quoted(*set.laterPiece) + ": el archivo no se puede restaurar completo.");
        // A set without its first piece restores nothing; an empty file
        // would only replace whatever had that name.
        if (set.pieces.empty())
            throw FileError("Falta la primera parte " + Quoted(set.firstMissing));

        platform::CheckReplaceable(outputPath);
        // Created in the output's own directory, so that the final move stays within one volume
        // and need not copy the data.
        output = platform::ByteFile::CreateTemporaryIn(ExtractFileDir(outputPath));
        temporaryPath = output->Path();
        monitor.SetMessageText("Restaurando " + restoredName);
        ScaledProgress progress(monitor, SetSizeBytes(setSizeText));
        progress.ShowMaximum();

        std::vector<char> buffer(static_cast<std::size_t>(blockSize));
        std::int64_t restoredBytes = 0;
        std::optional<std::int64_t> statedSize;
        for (std::size_t i = 0;; ++i) {
            monitor.ShowFreeMemory(monitor.SampleFreeMemory());
            monitor.PumpEvents();
            // The loop runs once more than there are pieces; the extra round refreshes the free
            // memory display and pumps events before it leaves.
            if (i == set.pieces.size()) {  // the first missing number
                monitor.PumpEvents();
                break;
            }
            const FoundPiece& found = set.pieces[i];
            monitor.SetStepText("Parte " + IntToStr(static_cast<std::int64_t>(i) + 1));
            if (foreign)
                monitor.PumpEvents();

            piece = OpenFoundPiece(found);
            std::int64_t headerSize = 0;
            if (foreign) {
                // The header of each foreign piece is read for its data offset, but only the first
                // piece's header gives the size to compare at the end. The seek sets the position
                // to the data, wherever reading the header left it.
                const ForeignHeader header = ReadForeignHeader(*piece, i == 0, buffer.data(), buffer.size());
                if (i == 0)
                    statedSize = StatedFileSize(header);
                headerSize = header.dataOffset;
                piece->SeekTo(headerSize);
            }
            std::int64_t dataBytes = 0;
            std::size_t bytesRead;
            // The body runs at least once, so a stop is noticed even on an empty piece. The read
            // that returns 0 passes through as an empty write and then ends the loop.
            do {
                if (StopRequested)
                    throw Cancelled();
                bytesRead = piece->Read(buffer.data(), buffer.size());
                output->Write(buffer.data(), bytesRead);
                progress.Advance(bytesRead);
                dataBytes += static_cast<std::int64_t>(bytesRead);
                monitor.PumpEvents();
            } while (bytesRead > 0);
            piece->Close();
            piece.reset();
            // Checked piece by piece, so that a piece that grew or shrank is named in the message
            // and ends the restore before the next one is opened.
            CheckPieceYield(found, headerSize, dataBytes);
            restoredBytes += dataBytes;
            monitor.PumpEvents();
        }
        // Own sets have no stated size and skip this. A header that states 3000 bytes over pieces
        // holding 1000 and 1000 fails here, while the output is still only a temporary file.
        if (statedSize && *statedSize != restoredBytes)
            throw IncompleteSet("La cabecera de " + Quoted(set.pieces.front().path) + " indica un archivo de " +
                                IntToStr(*statedSize) + " bytes, pero las partes contienen " + IntToStr(restoredBytes) +
                                ".");
        // Closed before the move, so the output's name goes only to a file whose writing has
        // ended. A throw from either step leaves temporaryPath set, and the file is deleted below.
        output->Close();
        output.reset();
        platform::MoveReplacing(temporaryPath, outputPath);
        // The temporary name no longer exists after the move; if it were kept, an exception from
        // the monitor calls below would send DiscardOutput after it.
        temporaryPath.clear();
        monitor.SetStepText("");
        monitor.SetMessageText("Restaurado con \xE9xito");
        monitor.SetMemoryText("");
        return {RestoreOutcome::Restored, RestoreFailure::None, "", ""};
    } catch (const Cancelled&) {
        ShowCancelled(monitor);
        // A cancel cleans up here because its outcome depends on it: with the file gone it is
        // Cancelled, otherwise it becomes a failure and goes on to the error texts below.
        const std::optional<FailureReason> left = DiscardOutput(output, piece, temporaryPath);
        if (!left)
            return {RestoreOutcome::Cancelled, RestoreFailure::None, "", ""};
        result = {RestoreOutcome::Failed, RestoreFailure::TemporaryFileLeft, left->message, left->systemText};
    } catch (const IncompleteSet& error) {
        result = {RestoreOutcome::Failed, RestoreFailure::IncompleteSet, error.what(), ""};
    } catch (const std::exception& error) {
        const FailureReason reason = ReasonOf(error);
        result = {RestoreOutcome::Failed, RestoreFailure::FileOperation, reason.message, reason.systemText};
    } catch (...) {
        result = {RestoreOutcome::Failed, RestoreFailure::FileOperation, "Error desconocido", ""};
    }
    // The cancel path has already tried the deletion and holds its reason; a second try would add
    // the same sentence again.
    if (result.failure != RestoreFailure::TemporaryFileLeft) {
        if (const std::optional<FailureReason> left = DiscardOutput(output, piece, temporaryPath)) {
            result.failure = RestoreFailure::TemporaryFileLeft;
            // The first reason stays in front and the deletion's is added. systemText is replaced
            // with it, so that it remains the text that the message ends with.
            result.message += " " + left->message;
            result.systemText = left->systemText;
        }
    }
    monitor.SetMessageText("Error en archivos");
    monitor.SetStepText("");
    monitor.SetMemoryText("");
    return result;
}
