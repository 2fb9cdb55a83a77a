// Finding the end of a foreign piece's header, and reading the one header
// layout whose size the restore checks.
#include "sets/foreign_header.h"

#include <stdexcept>

#include "platform/errors.h"

namespace {

constexpr std::int64_t kFixedBlockSize = 14;
constexpr int kFieldCount = 3;
constexpr std::size_t kValueSize = 4;
// Every "?" run of a header is five long: the fixed block's two, and each
// field's own "?" with its four-byte value.
constexpr std::size_t kMarks = 5;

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

ForeignHeader ReadForeignHeader(platform::ByteFile& piece, char* buffer, std::size_t bufferSize)
{
    PieceBytes bytes(piece, buffer, bufferSize);
    const auto marks = [&bytes](std::int64_t from, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            if (bytes.At(from + static_cast<std::int64_t>(i)) != '?')
                return false;
        return true;
    };
    // Five "?", the 4-byte number, five "?".
    if (!marks(0, kMarks))
        return ForeignHeader{};
    ForeignHeader header;
    header.fixedBlock.assign(kMarks, '?');
    std::int64_t at = static_cast<std::int64_t>(kMarks);
    for (; at < kFixedBlockSize; ++at) {
        const std::optional<char> byte = bytes.At(at);
        if (!byte)
            return ForeignHeader{};
        header.fixedBlock += *byte;
    }
    if (header.fixedBlock.compare(kFixedBlockSize - kMarks, kMarks, std::string(kMarks, '?')) != 0)
        return ForeignHeader{};
    // Each field up to its "?", and the four more of its five.
    for (int field = 0; field < kFieldCount; ++field) {
        for (;; ++at) {
            const std::optional<char> byte = bytes.At(at);
            if (!byte)
                return ForeignHeader{};
            if (*byte == '?')
                break;
            if (header.fields[field].size() < kKeptFieldBytes)
                header.fields[field] += *byte;
            ++header.fieldLengths[field];
        }
        if (!marks(at + 1, kValueSize))
            return ForeignHeader{};
        header.values[field].assign(kValueSize, '?');
        at += 1 + static_cast<std::int64_t>(kValueSize);
    }
    header.dataOffset = at;
    return header;
}

namespace {

// A header's field as a number: decimal digits, few enough to fit.
std::optional<std::int64_t> DecimalField(const ForeignHeader& header, int field)
{
    if (header.dataOffset == 0)
        return std::nullopt;
    const std::string& digits = header.fields[field];
    if (header.fieldLengths[field] < 1 || header.fieldLengths[field] > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    return value;
}

}  // namespace

std::optional<std::int64_t> StatedFileSize(const ForeignHeader& header)
{
    // The original size.
    return DecimalField(header, 1);
}

std::optional<std::int64_t> StatedPieceSize(const ForeignHeader& header)
{
    return DecimalField(header, 2);
}
