// SystemHash natively: OpenSSL's libcrypto through its EVP calls. OpenSSL
// uses the processor's SHA instructions where it has them.
#include <openssl/evp.h>

#include "hashing/system_hash.h"

// Runs one MD5 or SHA-256 through an OpenSSL context that is ready for data from construction on
// and again after each Finish. State keeps the chosen algorithm because every restart needs it.
struct SystemHash::State {
    const EVP_MD* algorithm = nullptr;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

SystemHash::SystemHash(HashAlgorithm algorithm) : algorithm_(algorithm), state_(std::make_unique<State>())
{
    state_->algorithm = algorithm == HashAlgorithm::Md5 ? EVP_md5() : EVP_sha256();
    // The context is null when OpenSSL could not allocate it, so that is tested before its first
    // use.
    if (!state_->context || EVP_DigestInit_ex(state_->context.get(), state_->algorithm, nullptr) != 1)
        Fail();
}

SystemHash::~SystemHash() = default;
SystemHash::SystemHash(SystemHash&&) noexcept = default;
SystemHash& SystemHash::operator=(SystemHash&&) noexcept = default;

void SystemHash::Update(const void* data, std::size_t size)
{
    if (EVP_DigestUpdate(state_->context.get(), data, size) != 1)
        Fail();
}

void SystemHash::Finish(std::uint8_t* digest, std::size_t)
{
    unsigned int length = 0;
    // A finalised context takes no more data until it is initialised again. The unnamed size is
    // not consulted: the algorithm alone decides how many bytes `digest` must hold.
    if (EVP_DigestFinal_ex(state_->context.get(), digest, &length) != 1 ||
        EVP_DigestInit_ex(state_->context.get(), state_->algorithm, nullptr) != 1)
        Fail();
}

void SystemHash::CopyFrom(const SystemHash& other)
{
    if (EVP_MD_CTX_copy_ex(state_->context.get(), other.state_->context.get()) != 1)
        Fail();
}
