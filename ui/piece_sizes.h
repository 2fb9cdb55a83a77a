// The cut page's choice of a piece size: the common sizes offered in its
// list, a size typed in, and what the size fields show for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "operations/size_texts.h"

struct PieceSizePreset {
    const char* text;  // as the list shows it
    std::int64_t bytes;
};

// Mail (25 MiB), a CD (700 MiB), FAT32's largest file (4 GiB - 1 byte) and
// a DVD (4.7 GB, decimal as the discs are sold).
extern const std::vector<PieceSizePreset> kPieceSizePresets;

// What the combo box's text asks for: nothing (empty: the cut by count),
// a piece size, or a text that is no size.
struct PieceSizeChoice {
    bool chosen = false;  // the text is not empty
    std::optional<std::int64_t> bytes;
};

// A preset's text gives its size; otherwise a number of bytes, with K, M or
// G (either case, a "B" after it allowed) for powers of 1024, spaces around
// it ignored: "25M", "1500 KB", "4g", "123456".
PieceSizeChoice ParsePieceSizeChoice(const std::string& text);

// The size field of the pieces for a cut by size: "41 x 25600 KB" (the
// count and one piece's size in KB, as the file's size is shown), and as
// its hint the piece's MB text and the last piece's KB text. Nothing when
// the source cannot be cut in pieces of that size (empty, or more than a
// cut writes).
std::optional<SizeTexts> SizedPieceTexts(std::int64_t fileBytes, std::int64_t pieceBytes);
