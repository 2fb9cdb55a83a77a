// Finding the end of a foreign piece's header.
#include "foreign_header.h"

#include "errors.h"

namespace {

constexpr std::int64_t kFixedBlockSize = 14;
constexpr int kFieldCount = 3;
constexpr std::int64_t kValueSize = 4;
constexpr std::size_t kLaterPieceMarks = 5;

bool HasHeader(const char* bytes, std::size_t count, bool firstPiece)
{
    const std::size_t marks = firstPiece ? 1 : kLaterPieceMarks;
    if (count < marks)
        return false;
    for (std::size_t i = 0; i < marks; ++i)
        if (bytes[i] != '?')
            return false;
    return true;
}

}  // namespace

std::int64_t ForeignDataOffset(platform::ByteFile& piece, bool firstPiece, char* buffer, std::size_t bufferSize,
                               std::size_t firstCount)
{
    if (!HasHeader(buffer, firstCount, firstPiece))
        return 0;

    // The buffer holds the bytes [chunkStart, chunkStart + chunkSize) of the piece.
    std::int64_t chunkStart = 0;
    std::size_t chunkSize = firstCount;
    std::int64_t at = kFixedBlockSize;
    for (int field = 0; field < kFieldCount; ++field) {
        for (;;) {
            while (at >= chunkStart + static_cast<std::int64_t>(chunkSize)) {
                chunkStart += static_cast<std::int64_t>(chunkSize);
                chunkSize = piece.Read(buffer, bufferSize);
                if (chunkSize == 0)
                    throw FileError("Cabecera incompleta en \"" + piece.Path() + "\"");
            }
            if (buffer[at - chunkStart] == '?')
                break;
            ++at;
        }
        at += 1 + kValueSize;
    }
    return at;
}
