// The checksums that the engine computes while it copies: SHA-256, which
// the system computes (system_hash.h), and CRC-32, which zlib computes.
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
// from `crc` over the data. Start with 0.
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);
