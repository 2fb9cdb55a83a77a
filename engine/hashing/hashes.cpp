// CRC-32 through zlib, and the digests' hexadecimal form.
#include "hashing/hashes.h"

#include <zlib.h>

std::string HexOf(const Sha256Digest& digest)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size)
{
    // zlib's counts are 32-bit; the engine's blocks are far smaller.
    const auto* bytes = static_cast<const Bytef*>(data);
    uLong value = crc;
    while (size > 0) {
        const uInt part = size > 0x40000000 ? 0x40000000 : static_cast<uInt>(size);
        value = crc32(value, bytes, part);
        bytes += part;
        size -= part;
    }
    return static_cast<std::uint32_t>(value);
}
