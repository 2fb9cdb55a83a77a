// A hash of the system's own on Windows, through CNG (bcrypt.dll): one
// algorithm handle and one hash object, for the engine's SHA-256 and MD5.
#pragma once

#include <windows.h>

#include <bcrypt.h>

#include <cstddef>
#include <cstdint>

class CngHash {
public:
    // Throws the error of the hash it serves; it never returns.
    using Fail = void (*)();

    // `algorithm` is CNG's name of it (BCRYPT_SHA256_ALGORITHM, ...); every
    // call of the system that fails, here and below, goes to `fail`.
    CngHash(LPCWSTR algorithm, Fail fail);
    ~CngHash();
    CngHash(const CngHash&) = delete;
    CngHash& operator=(const CngHash&) = delete;

    void Update(const void* data, std::size_t size);
    // Writes the digest of everything given since the start or the last
    // Finish (`size` bytes, the algorithm's length); the hash then starts
    // again, empty.
    void Finish(std::uint8_t* digest, std::size_t size);
    // Leaves what this hash was given and takes what `other` has been given.
    void CopyFrom(const CngHash& other);

private:
    explicit CngHash(Fail fail) : fail_(fail) {}
    void Begin();

    Fail fail_;
    BCRYPT_ALG_HANDLE algorithm_ = nullptr;
    BCRYPT_HASH_HANDLE hash_ = nullptr;
};
