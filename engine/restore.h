// The restore: a piece set joined back into one file.
#pragma once

#include <cstdint>
#include <string>

#include "monitor.h"

enum class RestoreOutcome { Restored, Cancelled, Failed };

// The restore's block: one system read and one system write each.
constexpr std::int32_t kRestoreBlockSize = 10000;

// Joins the set of the chosen piece (found in the chosen piece's directory)
// into JoinPath(outputDirectory, RestoredFileName(chosenName)), piece after
// piece from the set's first number up to the first missing one. Pieces of
// foreign sets may begin with a "?" header, which is skipped. The progress
// maximum is the set size text ("N KB") times 1024, scaled down to 32 bits
// for sets past 2 GB; the position advances by the bytes of each block.
//
// Restored: "Restaurado con éxito". Cancelled (StopRequested found set before
// a block): the output is deleted, "Proceso cancelado por el usuario".
// Failed (a file operation, the size text, a missing first piece, a short
// foreign header): the output keeps what was written, "Error en archivos".
RestoreOutcome RestoreFile(const std::string& outputDirectory, const std::string& chosenName,
                           const std::string& chosenPath, const std::string& setSizeText, ProgressMonitor& monitor);
