// The size texts of the size fields: a file or set size in KB (caption) and
// in MB (hint), and the size of one piece of a cut.
#pragma once

#include <cstdint>
#include <string>

// A caption and its hint: "976.563 KB" and "0.9542 MB".
struct SizeTexts {
    std::string kb;
    std::string mb;
};

// The restore page's set size: whole kilobytes ("2929 KB") and "2.863 MB".
std::string SetSizeKbText(std::int64_t totalBytes);
std::string SetSizeMbText(std::int64_t totalBytes);

// The cut page's file size: bytes / 1024 with 6 significant digits, and
// bytes / 1,048,000 with 4.
SizeTexts FileSizeTexts(std::int64_t bytes);

// One piece's share when the file is chosen: the same divided by the count.
SizeTexts PieceSizeTexts(std::int64_t bytes, int count);

// One piece's share after the count changes, computed from the file's KB
// caption as shown ("976.563 KB"), not from the size in bytes: the KB
// figure divided by the count, and that divided by 1024 for the MB text.
// Raises ConversionError when the caption holds no number.
SizeTexts RecountedPieceSizeTexts(const std::string& fileKbCaption, int count);
