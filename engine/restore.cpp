// The restore engine.
#include "restore.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "conversions.h"
#include "errors.h"
#include "foreign_header.h"
#include "naming.h"
#include "platform.h"
#include "scaled_progress.h"

namespace {

// N of "N KB", in bytes.
std::int64_t SetSizeBytes(const std::string& setSizeText)
{
    const std::string number = setSizeText.size() > 3 ? setSizeText.substr(0, setSizeText.size() - 3) : std::string();
    const std::int64_t kilobytes = StrToInt64(number);
    if (kilobytes < 0 || kilobytes > std::numeric_limits<std::int64_t>::max() / 1024)
        throw ConversionError("'" + setSizeText + "' no es un tama\xF1o v\xE1lido");
    return kilobytes * 1024;
}

struct Cancelled {};

}  // namespace

RestoreOutcome RestoreFile(const std::string& outputDirectory, const std::string& chosenName,
                           const std::string& chosenPath, const std::string& setSizeText, ProgressMonitor& monitor)
{
    StopRequested = false;
    monitor.SetProgressPosition(0);

    std::optional<platform::ByteFile> output;
    std::optional<platform::ByteFile> piece;
    try {
        const PieceSetPattern pattern = PieceSetPatternOf(chosenName);
        const bool foreign = pattern.family != PieceFamily::Own;
        const std::string restoredName = RestoredFileName(chosenName);
        const std::string outputPath = JoinPath(outputDirectory, restoredName);
        const std::string piecesDirectory = ExtractFileDir(chosenPath);
        const auto pieceAt = [&](std::int64_t n) { return JoinPath(piecesDirectory, PieceNameAt(pattern, n)); };

        // A set without its first piece restores nothing; an empty file
        // would only replace whatever had that name.
        if (!platform::IsPresentFile(pieceAt(pattern.firstNumber)))
            throw FileError("Falta la primera parte \"" + pieceAt(pattern.firstNumber) + "\"");

        output = platform::ByteFile::Create(outputPath);
        monitor.SetMessageText("Restaurando " + restoredName);
        ScaledProgress progress(monitor, SetSizeBytes(setSizeText));
        progress.ShowMaximum();

        char buffer[kRestoreBlockSize];
        for (std::int64_t n = pattern.firstNumber;; ++n) {
            monitor.ShowFreeMemory(monitor.SampleFreeMemory());
            monitor.PumpEvents();
            const std::string piecePath = pieceAt(n);
            if (!platform::IsPresentFile(piecePath)) {
                monitor.PumpEvents();
                break;
            }
            monitor.SetStepText("Parte " + IntToStr(n - pattern.firstNumber + 1));
            if (foreign)
                monitor.PumpEvents();

            piece = platform::ByteFile::OpenForReading(piecePath);
            if (foreign) {
                const std::size_t firstCount = piece->Read(buffer, sizeof buffer);
                const bool firstPiece = n == pattern.firstNumber;
                piece->SeekTo(ForeignDataOffset(*piece, firstPiece, buffer, sizeof buffer, firstCount));
            }
            std::size_t bytesRead;
            do {
                if (StopRequested)
                    throw Cancelled();
                bytesRead = piece->Read(buffer, sizeof buffer);
                output->Write(buffer, bytesRead);
                progress.Advance(bytesRead);
                monitor.PumpEvents();
            } while (bytesRead > 0);
            piece->Close();
            piece.reset();
            monitor.PumpEvents();
        }
        output->Close();
        output.reset();
        monitor.SetStepText("");
        monitor.SetMessageText("Restaurado con \xE9xito");
        monitor.SetMemoryText("");
        return RestoreOutcome::Restored;
    } catch (const Cancelled&) {
        monitor.SetProgressPosition(0);
        monitor.SetMessageText("Proceso cancelado por el usuario");
        monitor.SetStepText("");
        monitor.SetMemoryText("");
        try {
            const std::string outputPath = output->Path();
            output->Close();
            output.reset();
            piece->Close();
            piece.reset();
            platform::DeleteFileAt(outputPath);
            return RestoreOutcome::Cancelled;
        } catch (...) {
        }
    } catch (...) {
    }
    // Failure: the files still open close as the call returns; the output
    // keeps what was written.
    monitor.SetMessageText("Error en archivos");
    monitor.SetStepText("");
    monitor.SetMemoryText("");
    return RestoreOutcome::Failed;
}
