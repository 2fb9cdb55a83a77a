// The engine's cut and restore as the pages call them: with the values of
// their controls, answering as the pages expect.
#pragma once

#include <cstdint>
#include <string>

#include "operations/monitor.h"
#include "operations/outcome.h"

// The cut of the cut page, with the checksum list beside the pieces (as the
// console's cut writes it): true when every piece was written, false after a
// stop or a failure (the monitor shows which; `outcome`, when given, says
// why). A source that cannot be opened or measured raises FileError before
// any piece exists, as a file error of the page. With `recoverySlices`
// above 0, recovery data beside the pieces (CutRequest::recoverySlices).
bool CutFile(const std::string& sourcePath, const std::string& outputDirectory, std::int32_t requestedBlockSize,
             std::int32_t pieceCount, ProgressMonitor& monitor, Outcome* outcome = nullptr,
             std::int32_t recoverySlices = 0);

// The same cut by size: pieces of `pieceSize` bytes, the last the rest, in
// the numbered set with its list and .crc file.
bool CutFileBySize(const std::string& sourcePath, const std::string& outputDirectory, std::int32_t requestedBlockSize,
                   std::int64_t pieceSize, ProgressMonitor& monitor, Outcome* outcome = nullptr,
                   std::int32_t recoverySlices = 0);

// The restore of the restore page, from its fields: the output directory,
// the chosen piece's name and full path, and the set size text ("N KB"),
// which scales the bar to N x 1024 bytes. A size text that holds no such
// number fails the restore before anything is made. A set that nothing it
// carries could check is restored with "Restaurado sin comprobar: " and why
// on the message panel (UnprovenRestoredText), never "con éxito".
Outcome RestoreFile(const std::string& outputDirectory, const std::string& chosenName, const std::string& chosenPath,
                    const std::string& setSizeText, ProgressMonitor& monitor);
