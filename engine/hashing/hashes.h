// The checksums the engine computes as it copies: SHA-256 through the
// system's implementation on Windows (CNG) and OpenSSL's natively, CRC-32
// through zlib. None is written here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hashing/system_hash.h"

// A SHA-256 computed over data given in parts (system_hash.h), and its digest.
using Sha256 = StreamHash<HashAlgorithm::Sha256, 32>;
using Sha256Digest = Sha256::Digest;

// The digest in 64 lowercase hexadecimal digits, as sha256sum writes it.
std::string HexOf(const Sha256Digest& digest);

// The CRC-32 of zlib (the one in Total Commander's .crc files), continued
// from `crc` (0 to begin) over the data.
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);
