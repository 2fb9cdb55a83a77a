// MD5, the digest by which PAR 2.0 names files, slices and packets. The
// system computes it (system_hash.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "hashing/system_hash.h"

// An MD5 computed over data given in parts (system_hash.h), and its digest.
using Md5 = StreamHash<HashAlgorithm::Md5, 16>;
using Md5Digest = Md5::Digest;

// The MD5 of one block of data.
Md5Digest Md5Of(const void* data, std::size_t size);
