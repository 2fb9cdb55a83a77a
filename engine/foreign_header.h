// The header that the foreign splitters may put at the start of a piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform.h"

// A piece's header as the restore finds it: where its data starts, and
// what StatedFileSize reads of it.
struct ForeignHeader {
    // Where the piece's data starts; 0 when it has no header. It may lie past
    // the end of a piece that ends inside the header's last value.
    std::int64_t dataOffset = 0;
    std::string fixedBlock;  // the 14 fixed bytes
    // Each field without its closing "?": its length, and its first
    // kKeptFieldBytes bytes (all of any size StatedFileSize reads).
    std::int64_t fieldLengths[3] = {};
    std::string fields[3];
    std::string values[3];  // the bytes after each field's "?", as far as the piece holds them
};

constexpr std::size_t kKeptFieldBytes = 18;

// Reads the header of `piece` from its first byte (the read position must
// be at the start), block by block through `buffer`; the read position is
// then anywhere, and the caller moves it to dataOffset.
//
// The first piece of a set has a header when its first byte is "?"; a later
// piece only when it begins with five "?" (as every header does), since a
// later piece is a raw slice whose first data byte may be "?" by chance.
// A header is 14 fixed bytes, then three times: bytes up to and including a
// "?", then 4 bytes. A header whose "?" scan runs into the end of the piece
// raises FileError: the piece is corrupt.
ForeignHeader ReadForeignHeader(platform::ByteFile& piece, bool firstPiece, char* buffer, std::size_t bufferSize);

// The size of the original file that a header states, when it is in the
// layout that hoz writes: five "?", a 4-byte number, five "?", the original
// name, five "?", the original size in decimal, five "?", the piece size,
// five "?". Any other header states nothing the restore can check.
std::optional<std::int64_t> StatedFileSize(const ForeignHeader& header);
