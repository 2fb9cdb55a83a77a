// The ".crc" file that Total Commander, Krusader and Double Commander write
// beside the pieces of a ".001" set: "key=value" lines (filename=,
// filenameutf8=, size=, crc32= in 8 hexadecimal digits), CRLF or LF, and
// the time= that Open Salamander reads: the original's last write time in
// UTC, "year-month-day hour:minutes:seconds" ("2024-3-5 14:07:09").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sets/check_file_fault.h"

struct CrcFile {
    std::string fileName;  // filenameutf8= where present, else filename=
    std::int64_t size = 0;
    // Nothing for "crc32=00000000", which the tools write for "unchecked".
    std::optional<std::uint32_t> crc32;
    // time=, in seconds since 1970-01-01 UTC; nothing when there is none or
    // it is no such time (a combine then keeps the time it writes).
    std::optional<std::int64_t> time;
};

// Why a text is no .crc file.
class CrcFileError : public CheckFileError {
public:
    using CheckFileError::CheckFileError;
};

// Reads one; raises CrcFileError when size= or crc32= is missing or
// malformed, or a line is no "key=value".
CrcFile ParseCrcFile(const std::string& text);

// The text of one, as a cut by size writes it: filename=, filenameutf8=
// (both the name as given), size=, crc32= in 8 upper-case hexadecimal
// digits and, when the time is given, time=; every line ends in CRLF.
std::string FormatCrcFile(const CrcFile& file);

// A time= value and back, in seconds since 1970-01-01 UTC (any second from
// the year 1601 on); nothing for a text that is no such time.
std::string CrcTimeText(std::int64_t seconds);
std::optional<std::int64_t> ParseCrcTime(const std::string& text);
