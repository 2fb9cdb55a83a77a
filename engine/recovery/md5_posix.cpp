// MD5 natively: OpenSSL's libcrypto.
#include <openssl/evp.h>

#include "md5.h"

// Computes MD5 through an OpenSSL context that each object owns by way of its State, raising
// Md5Error when a call fails.
struct Md5::State {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~State() { EVP_MD_CTX_free(context); }
};

Md5::Md5() : state_(std::make_unique<State>())
{
    if (!state_->context || EVP_DigestInit_ex(state_->context, EVP_md5(), nullptr) != 1)
        throw Md5Error();
}

Md5::~Md5() = default;
Md5::Md5(Md5&&) noexcept = default;
Md5& Md5::operator=(Md5&&) noexcept = default;

void Md5::Update(const void* data, std::size_t size)
{
    if (EVP_DigestUpdate(state_->context, data, size) != 1)
        throw Md5Error();
}

Md5 Md5::Clone() const
{
    Md5 copy;
    // The running state is copied into the new object's own context, so both can go on separately.
    if (EVP_MD_CTX_copy_ex(copy.state_->context, state_->context) != 1)
        throw Md5Error();
    return copy;
}

Md5Digest Md5::Finish()
{
    Md5Digest digest{};
    unsigned int length = 0;
    // The second call starts a new message, so the object can be used again after Finish.
    if (EVP_DigestFinal_ex(state_->context, digest.data(), &length) != 1 ||
        EVP_DigestInit_ex(state_->context, EVP_md5(), nullptr) != 1)
        throw Md5Error();
    return digest;
}
