// The checksums the engine computes as it copies: SHA-256 through the
// system's implementation on Windows (CNG) and OpenSSL's natively, CRC-32
// through zlib. None is written here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

using Sha256Digest = std::array<std::uint8_t, 32>;

// The system's hashing failed; its text says so, without a file's name.
class HashError : public std::runtime_error {
public:
    HashError() : std::runtime_error("no se puede calcular la suma SHA-256") {}
};

// A SHA-256 computed over data given in parts.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(const void* data, std::size_t size);
    // The digest of everything given since the start or the last Finish;
    // the hash then starts again, empty.
    Sha256Digest Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The digest in 64 lowercase hexadecimal digits, as sha256sum writes it.
std::string HexOf(const Sha256Digest& digest);

// The CRC-32 of zlib (the one in Total Commander's .crc files), continued
// from `crc` (0 to begin) over the data.
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);
