// What the reader of a checksum list or of a .crc file found wrong in its
// text: the front ends word it (CheckFileFaultText) after the file's name.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

enum class CheckFileFault {
    None,
    // A list's line `line` is no SHA-256 digest and a name.
    NotDigestAndName,
    // A .crc file's line `line` is no "key=value".
    NotKeyValue,
    // A .crc file's size= `value` is no number of bytes.
    SizeNotBytes,
    // A .crc file's crc32= `value` is not 8 hexadecimal digits.
    CrcNotHex,
    // A .crc file has no crc32=, or no size=.
    NoCrc,
    NoSize,
};

struct CheckFileProblem {
    CheckFileFault fault = CheckFileFault::None;
    std::int64_t line = 0;
    std::string value = std::string();
};

// Why a text is no checksum list or no .crc file. Its what() holds no
// sentence: the front ends word its problem.
class CheckFileError : public std::runtime_error {
public:
    explicit CheckFileError(CheckFileProblem problem) : std::runtime_error(""), problem_(std::move(problem)) {}
    const CheckFileProblem& Problem() const { return problem_; }

private:
    CheckFileProblem problem_;
};
