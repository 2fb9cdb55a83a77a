// The cut: one source file into 2 to 9 own pieces, block by block.
#pragma once

#include <cstdint>
#include <string>

#include "errors.h"
#include "monitor.h"

// The block buffer of one cut; no block is larger.
constexpr std::int32_t kCutBufferSize = 100000;

// Cuts `sourcePath` into `pieceCount` pieces 1name.cut, 2name.cut, ... in
// `outputDirectory`. Every piece but the last holds k whole blocks of B bytes
// (B the requested size when it is below S div Q, else S div (Q + 1); k =
// (S div Q) div B); the last piece holds the rest. Sources of any size: the
// arithmetic is 64-bit, and the bar's count of blocks is scaled down when it
// passes the bar's 32-bit range. Reports each block through the monitor and
// tests StopRequested after writing it.
//
// Returns true when every piece was written, false after a stop ("Proceso
// cancelado por el usuario") or a failure ("Execution error" in the step
// panel; its reason goes to `failure` when one is given). A source that
// cannot be opened or measured raises FileError before any piece exists.
bool CutFile(const std::string& sourcePath, const std::string& outputDirectory, std::int32_t requestedBlockSize,
             std::int32_t pieceCount, ProgressMonitor& monitor, FailureReason* failure = nullptr);
