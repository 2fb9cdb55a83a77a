// A hash of OpenSSL's libcrypto natively, through its EVP calls.
#include "hashing/evp_hash.h"

// Keeps one digest context, initialised at construction and again after each digest, so one object
// can hash several messages in turn; fail_ must throw, since nothing here stops after it.
EvpHash::EvpHash(const EVP_MD* algorithm, Fail fail)
    : algorithm_(algorithm), fail_(fail), context_(EVP_MD_CTX_new(), &EVP_MD_CTX_free)
{
    if (!context_ || EVP_DigestInit_ex(context_.get(), algorithm_, nullptr) != 1)
        fail_();
}

void EvpHash::Update(const void* data, std::size_t size)
{
    if (EVP_DigestUpdate(context_.get(), data, size) != 1)
        fail_();
}

void EvpHash::Finish(unsigned char* digest)
{
    unsigned int length = 0;
    // The restart runs only once the digest is out.
    if (EVP_DigestFinal_ex(context_.get(), digest, &length) != 1 ||
        EVP_DigestInit_ex(context_.get(), algorithm_, nullptr) != 1)
        fail_();
}

void EvpHash::CopyFrom(const EvpHash& other)
{
    if (EVP_MD_CTX_copy_ex(context_.get(), other.context_.get()) != 1)
        fail_();
}
