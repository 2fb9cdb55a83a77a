// The ".crc" file that Total Commander, Krusader and Double Commander write
// beside the pieces of a ".001" set: "key=value" lines (filename=,
// filenameutf8=, size=, crc32= in 8 hexadecimal digits), CRLF or LF.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

struct CrcFile {
    std::string fileName;  // filenameutf8= where present, else filename=
    std::int64_t size = 0;
    // Nothing for "crc32=00000000", which the tools write for "unchecked".
    std::optional<std::uint32_t> crc32;
};

// Why a text is no .crc file.
class CrcFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one; raises CrcFileError when size= or crc32= is missing or
// malformed, or a line is no "key=value".
CrcFile ParseCrcFile(const std::string& text);
