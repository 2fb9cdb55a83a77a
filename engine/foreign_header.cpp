// Finding the end of a foreign piece's header, and reading the one header
// layout whose size the restore checks.
#include "foreign_header.h"

#include <algorithm>

#include "errors.h"

namespace {

constexpr std::int64_t kFixedBlockSize = 14;
constexpr int kFieldCount = 3;
constexpr std::int64_t kValueSize = 4;
constexpr std::size_t kLaterPieceMarks = 5;

// A piece's bytes from its start, read forward block by block through one
// buffer; the first kKeptHeaderBytes of them are kept.
class PieceBytes {
public:
    PieceBytes(platform::ByteFile& piece, char* buffer, std::size_t bufferSize)
        : piece_(piece), buffer_(buffer), bufferSize_(bufferSize)
    {
    }

    // The byte at `offset` (never before the block at hand), or nothing
    // past the end of the piece.
    std::optional<char> At(std::int64_t offset)
    {
        while (offset >= start_ + static_cast<std::int64_t>(count_)) {
            if (ended_)
                return std::nullopt;
            start_ += static_cast<std::int64_t>(count_);
            count_ = piece_.Read(buffer_, bufferSize_);
            ended_ = count_ == 0;
            kept_.append(buffer_, std::min(count_, kKeptHeaderBytes - kept_.size()));
        }
        return buffer_[offset - start_];
    }

    const std::string& Kept() const { return kept_; }

private:
    platform::ByteFile& piece_;
    char* buffer_;
    std::size_t bufferSize_;
    std::int64_t start_ = 0;  // the buffer holds the bytes [start_, start_ + count_)
    std::size_t count_ = 0;
    bool ended_ = false;
    std::string kept_;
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

    std::int64_t at = kFixedBlockSize;
    for (int field = 0; field < kFieldCount; ++field) {
        for (;;) {
            const std::optional<char> byte = bytes.At(at);
            if (!byte)
                throw FileError("Cabecera incompleta en \"" + piece.Path() + "\"");
            if (*byte == '?')
                break;
            ++at;
        }
        at += 1 + kValueSize;
    }
    header.dataOffset = at;
    bytes.At(at - 1);  // the last value, as far as the piece holds it
    header.bytes = bytes.Kept().substr(0, static_cast<std::size_t>(std::min<std::int64_t>(at, kKeptHeaderBytes)));
    return header;
}

std::optional<std::int64_t> StatedFileSize(const ForeignHeader& header)
{
    const std::string& bytes = header.bytes;
    if (header.dataOffset == 0 || static_cast<std::int64_t>(bytes.size()) != header.dataOffset)
        return std::nullopt;
    const std::string marks(5, '?');
    if (bytes.compare(0, 5, marks) != 0 || bytes.compare(9, 5, marks) != 0)
        return std::nullopt;
    // The fields as the skip found them, each ended by five "?" (its own
    // mark and the 4-byte value after it).
    std::string fields[kFieldCount];
    std::size_t at = kFixedBlockSize;
    for (std::string& field : fields) {
        const std::size_t mark = bytes.find('?', at);
        if (mark == std::string::npos || bytes.compare(mark, 5, marks) != 0)
            return std::nullopt;
        field = bytes.substr(at, mark - at);
        at = mark + 5;
    }
    // The original size: decimal digits, few enough to fit.
    const std::string& size = fields[1];
    if (size.empty() || size.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char digit : size) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    return value;
}
