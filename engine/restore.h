// The restore: a piece set joined back into one file.
#pragma once

#include <cstdint>
#include <string>

#include "monitor.h"

enum class RestoreOutcome { Restored, Cancelled, Failed };

// What kind of trouble made a restore fail.
enum class RestoreFailure {
    None,
    // A file operation (the system's text and the file's name), the set size
    // text, a set without its first piece, a foreign header cut short.
    FileOperation,
    // The pieces cannot make the whole file: a piece missing before a later
    // one, a header whose stated size the pieces do not hold, a piece that
    // changed its size or vanished while the restore ran.
    IncompleteSet,
    // The temporary output could not be deleted and is still on disk.
    TemporaryFileLeft,
};

struct RestoreResult {
    RestoreOutcome outcome = RestoreOutcome::Failed;
    RestoreFailure failure = RestoreFailure::None;
    // Why it failed: sentences that give the files' full names. Empty
    // unless the outcome is Failed.
    std::string message;
    // The system's message that `message` ends with, when the system refused
    // a file operation; otherwise empty.
    std::string systemText;
};

// The window's restore block: one system read and one system write each.
constexpr std::int32_t kRestoreBlockSize = 10000;

// Joins the set of the chosen piece (found in the chosen piece's directory)
// into JoinPath(outputDirectory, RestoredFileName(chosenName)), piece after
// piece from the set's first number up to the first missing one, in blocks
// of `blockSize` bytes through one buffer. Pieces of foreign sets may begin
// with a "?" header, which is skipped. The progress maximum is the set size
// text ("N KB") times 1024, scaled down to 32 bits for sets past 2 GB; the
// position advances by the bytes of each block.
//
// Nothing is written when a piece lies behind the first missing one. The
// pieces are joined into a temporary file beside the output, which takes
// the output's name (replacing a file of that name) only after every check
// has passed: each piece yields the size it had when the run began, and the
// file's size as a first piece's header states it (StatedFileSize) is met.
//
// Restored: "Restaurado con éxito". Cancelled (StopRequested found set before
// a block): "Proceso cancelado por el usuario". Failed: "Error en archivos",
// with the reason in the result. After a cancel or a failure the temporary
// file is gone (a failure of its own when it cannot be deleted) and a file
// of the output's name is as it was.
RestoreResult RestoreFile(const std::string& outputDirectory, const std::string& chosenName,
                          const std::string& chosenPath, const std::string& setSizeText, ProgressMonitor& monitor,
                          std::int32_t blockSize = kRestoreBlockSize);
