// Finding the end of a foreign piece's header, and reading the one header
// layout whose size the restore checks.
#include "foreign_header.h"

#include <stdexcept>

#include "errors.h"

namespace {

constexpr std::int64_t kFixedBlockSize = 14;
constexpr int kFieldCount = 3;
constexpr std::int64_t kValueSize = 4;
constexpr std::size_t kLaterPieceMarks = 5;

// A piece's bytes from its start, read forward block by block through one
// buffer.
class PieceBytes {
public:
    PieceBytes(platform::ByteFile& piece, char* buffer, std::size_t bufferSize)
        : piece_(piece), buffer_(buffer), bufferSize_(bufferSize)
    {
    }

    // The byte at `offset`, or nothing past the end of the piece. Offsets
    // only go forward: one before the block at hand is no longer there.
    std::optional<char> At(std::int64_t offset)
    {
        if (offset < start_)
            throw std::logic_error("PieceBytes read backwards");
        while (offset >= start_ + static_cast<std::int64_t>(count_)) {
            if (ended_)
                return std::nullopt;
            start_ += static_cast<std::int64_t>(count_);
            count_ = piece_.Read(buffer_, bufferSize_);
            ended_ = count_ == 0;
        }
        return buffer_[offset - start_];
    }

private:
    platform::ByteFile& piece_;
    char* buffer_;
    std::size_t bufferSize_;
    std::int64_t start_ = 0;  // the buffer holds the bytes [start_, start_ + count_)
    std::size_t count_ = 0;
    bool ended_ = false;
};

}  // namespace

ForeignHeader ReadForeignHeader(platform::ByteFile& piece, bool firstPiece, char* buffer, std::size_t bufferSize)
{
    PieceBytes bytes(piece, buffer, bufferSize);
    ForeignHeader header;
    const std::size_t marks = firstPiece ? 1 : kLaterPieceMarks;
    for (std::size_t i = 0; i < marks; ++i)
        if (bytes.At(static_cast<std::int64_t>(i)) != '?')
            return header;

    header.fixedBlock.assign(marks, '?');
    std::int64_t at = static_cast<std::int64_t>(marks);
    for (; at < kFixedBlockSize; ++at)
        if (const std::optional<char> byte = bytes.At(at))
            header.fixedBlock += *byte;
    for (int field = 0; field < kFieldCount; ++field) {
        for (;; ++at) {
            const std::optional<char> byte = bytes.At(at);
            if (!byte)
                throw FileError("Cabecera incompleta en \"" + piece.Path() + "\"", piece.Path());
            if (*byte == '?')
                break;
            if (header.fields[field].size() < kKeptFieldBytes)
                header.fields[field] += *byte;
            ++header.fieldLengths[field];
        }
        for (std::int64_t i = 1; i <= kValueSize; ++i)
            if (const std::optional<char> byte = bytes.At(at + i))
                header.values[field] += *byte;
        at += 1 + kValueSize;
    }
    header.dataOffset = at;
    return header;
}

std::optional<std::int64_t> StatedFileSize(const ForeignHeader& header)
{
    // Five "?" around the 4-byte number, and each field closed by five:
    // its own "?" and a value of four more.
    const std::string four(4, '?'), five(5, '?');
    if (header.dataOffset == 0 || header.fixedBlock.compare(0, 5, five) != 0 ||
        header.fixedBlock.compare(9, 5, five) != 0)
        return std::nullopt;
    for (const std::string& value : header.values)
        if (value != four)
            return std::nullopt;
    // The original size: decimal digits, few enough to fit.
    const std::string& size = header.fields[1];
    if (header.fieldLengths[1] < 1 || header.fieldLengths[1] > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char digit : size) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    return value;
}
