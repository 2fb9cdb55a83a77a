// The cut's and the restore's fixed numbers, for every front end: the
// window's spin edit and track bar, the console's options and the engine's
// checks all read them here.
#pragma once

#include <cstdint>

// A cut makes 2 to 9 pieces, numbered 1 to 9: an own piece's number is one
// digit, which the naming rules rely on.
constexpr std::int32_t kFewestPieces = 2;
constexpr std::int32_t kMostPieces = 9;
// A cut by size makes as many numbered pieces as its size takes, up to
// this many: far more than any medium needs (a 4 GiB file in 1 MiB pieces
// is 4,096), and a size of a few bytes never floods a folder. The names the
// pieces are written under do not bound it (talvador-PID-N.tmp, N a 64-bit
// serial of the process); what does: the set's list stays within what the
// restore reads (kLargestCheckFile), and a re-cut keeps the earlier set
// aside beside the new one until the new names stand, so that the folder
// holds both for a moment.
constexpr std::int64_t kMostSizedPieces = 50000;
// What a cut is set to until the user says otherwise.
constexpr std::int32_t kDefaultPieces = 2;
constexpr std::int32_t kDefaultBlockSize = 5000;
// The cut's block buffer: no block is larger.
constexpr std::int32_t kLargestBlockSize = 100000;
// The window's restore block: one system read and one write each, with a
// pump after it.
constexpr std::int32_t kRestoreBlockSize = 10000;
