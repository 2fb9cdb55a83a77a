// A hash of OpenSSL's libcrypto natively, through its EVP calls: one digest
// context, for the engine's SHA-256 and MD5.
#pragma once

#include <openssl/evp.h>

#include <cstddef>
#include <memory>

class EvpHash {
public:
    // Throws the error of the hash it serves; it never returns.
    using Fail = void (*)();

    // `algorithm` is OpenSSL's (EVP_sha256(), ...); every call of the
    // library that fails, here and below, goes to `fail`.
    EvpHash(const EVP_MD* algorithm, Fail fail);

    void Update(const void* data, std::size_t size);
    // Writes the digest of everything given since the start or the last
    // Finish (the algorithm's length); the hash then starts again, empty.
    void Finish(unsigned char* digest);
    // Leaves what this hash was given and takes what `other` has been given.
    void CopyFrom(const EvpHash& other);

private:
    const EVP_MD* algorithm_;
    Fail fail_;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
};
