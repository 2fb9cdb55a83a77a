// SHA-256 natively: OpenSSL's libcrypto, which uses the processor's SHA
// instructions where it has them.
#include <openssl/evp.h>

#include "hashes.h"

// Streams data through one OpenSSL context, which its owner frees even when the constructor throws
// after creating it.
struct Sha256::State {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~State() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : state_(std::make_unique<State>())
{
    if (!state_->context || EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1)
        throw HashError();
}

Sha256::~Sha256() = default;

void Sha256::Update(const void* data, std::size_t size)
{
    if (EVP_DigestUpdate(state_->context, data, size) != 1)
        throw HashError();
}

Sha256Digest Sha256::Finish()
{
    Sha256Digest digest{};
    unsigned int length = 0;
    // The second call starts the context afresh, because a finalised one takes no more data; the
    // object can then hash the next message.
    if (EVP_DigestFinal_ex(state_->context, digest.data(), &length) != 1 ||
        EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1)
        throw HashError();
    return digest;
}
