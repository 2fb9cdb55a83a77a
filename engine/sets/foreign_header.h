// The header that the foreign splitters may put at the start of a piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

// A piece's header as the restore finds it: where its data starts, and
// what StatedFileSize reads of it.
struct ForeignHeader {
    // Where the piece's data starts; 0 when it has no header.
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
// A piece has a header only when one parses whole from its first byte, in
// the layout that every header has (hoz's and Hacha's): five "?", 4 bytes
// (any), five "?", then three times a field of bytes other than "?" and
// five "?" after it, all within the piece. Anything else, a piece that
// begins with "?" by chance among them (a raw slice), is data from its
// first byte: dataOffset 0.
ForeignHeader ReadForeignHeader(platform::ByteFile& piece, char* buffer, std::size_t bufferSize);

// The size of the original file that a header states, as hoz writes it:
// its second field (after the original name) is the size in decimal. A
// header whose second field is no such number states nothing the restore
// can check.
std::optional<std::int64_t> StatedFileSize(const ForeignHeader& header);

// The size of each piece's data but the last's, as hoz writes it in the
// header's third field (after the file's size); nothing when that field is
// no such number.
std::optional<std::int64_t> StatedPieceSize(const ForeignHeader& header);
