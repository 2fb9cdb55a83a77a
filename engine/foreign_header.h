// The header that the foreign splitters may put at the start of a piece.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform.h"

// Where the data of a foreign piece starts. `firstBytes` holds the first
// `firstCount` bytes of the piece, just read from `piece` (whose read
// position is right after them); `buffer` may be reused for further reads.
//
// The first piece of a set has a header when its first byte is "?"; a later
// piece only when it begins with five "?" (as every header does), since a
// later piece is a raw slice whose first data byte may be "?" by chance.
// A header is 14 fixed bytes, then three times: bytes up to and including a
// "?", then 4 bytes. A header whose "?" scan runs into the end of the piece
// raises FileError: the piece is corrupt. Returns 0 when there is no header.
std::int64_t ForeignDataOffset(platform::ByteFile& piece, bool firstPiece, char* buffer, std::size_t bufferSize,
                               std::size_t firstCount);
