// The restore: a piece set joined back into one file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "operations/limits.h"
#include "operations/monitor.h"
#include "operations/outcome.h"
#include "hashing/pass_hashing.h"

struct SetVerdict;

struct RestoreRequest {
    RestoreRequest() = default;
    RestoreRequest(std::string chosen, std::string output, std::optional<std::int64_t> maximum = std::nullopt,
                   std::int32_t block = kRestoreBlockSize)
        : chosenPath(std::move(chosen)), outputDirectory(std::move(output)), progressMaximum(maximum), blockSize(block)
    {
    }

    // Any piece of the set, a full path: its name gives the family and the
    // restored file's name, its directory holds the set.
    std::string chosenPath;
    std::string outputDirectory;
    // The progress maximum in bytes; the total of the pieces found when not
    // given.
    std::optional<std::int64_t> progressMaximum;
    // Each block is one system read and one system write.
    std::int32_t blockSize = kRestoreBlockSize;
    // Where the checks' digests are computed: block after block on the
    // calling thread (the window), or on threads beside the copy.
    Hashing hashing = Hashing::OnCallingThread;
};

// Joins the set of the chosen piece (ScanPieceSet) into
// JoinPath(outputDirectory, the set's restored name), piece after piece from
// the set's first number up to the first missing one, through one buffer.
// Pieces of foreign sets may begin with a header, skipped when it parses
// whole (ReadForeignHeader); anything else is data. The
// progress counts bytes: the position advances by the bytes of each block.
//
// Nothing is written for a set that JudgeSet refuses (no piece of any
// family, a gap, a name that holds no file, a list or .crc file that cannot
// be read, a piece the list names missing, a shape no writer gives a set, a
// size a header states that the pieces do not make, a restored name that is
// a file of the set itself). The pieces are joined into a temporary file
// beside the output, which takes the output's name (replacing a file of
// that name) only after every check has passed: each piece yields the size
// it had when the run began and is the same file, unchanged, after it is
// read as before, and the verdict after the reading (JudgeReading) holds:
// every piece the checksum list names matches its SHA-256 (as soon as it is
// joined), the file's size as a first piece's header states it is met, the
// whole file matches the list's at the end, a numbered set's file has the
// size and CRC-32 of its ".crc" file. The restored file takes the last
// write time that a .crc file gives (time=).
//
// Done and proven: "Restaurado con éxito". Done and unproven (nothing the
// set carries could show a lost last piece): the step and memory panels
// empty, the message panel left to the caller, which says why the file
// could not be checked. Stopped (StopRequested found set before a block):
// "Proceso cancelado por el usuario". Failed: "Error en archivos". After a
// stop or a failure the temporary file is gone (a failure of its own when it
// cannot be deleted) and a file of the output's name is as it was.
//
// Recovery data beside the set (RestoreWithRecovery) rebuilds pieces
// missing, shorter, longer or unlike their digest into temporary files in
// the output's folder, and the file joined from them is published the same
// way; the verdict is then proven, with the pieces rebuilt in `rebuilt`, or
// refused naming every piece lost when more is lost than the data covers.
//
// `verdict`, when given, receives the set's verdict as it stood at the end
// (refused when the set was, whether before its data was read or after); a
// stopped or failed outcome comes first.
Outcome Restore(const RestoreRequest& request, ProgressMonitor& monitor, SetVerdict* verdict = nullptr);

// The report of a restore that failed: "Error en archivos", the step and
// memory panels empty.
void ShowRestoreFailed(ProgressMonitor& monitor);
