// SHA-256 on Windows: the system's own, through CNG (bcrypt.dll).
#include <windows.h>

#include <bcrypt.h>

#include <stdexcept>

#include "hashes.h"

// Computes SHA-256 through two CNG handles that State owns: the algorithm provider, opened once,
// and the hash object, made anew for each message. The constructor opens the provider and calls
// Begin, Update feeds the hash, and Finish takes the digest, then replaces the spent hash through
// Begin.
struct Sha256::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    ~State()
    {
        // The hash goes before its provider; either can be null when the constructor threw
        // partway.
        if (hash)
            BCryptDestroyHash(hash);
        if (algorithm)
            BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    void Begin()
    {
        if (BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) < 0)
            throw std::runtime_error("No se puede calcular SHA-256");
    }
};

Sha256::Sha256() : state_(std::make_unique<State>())
{
    if (BCryptOpenAlgorithmProvider(&state_->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0)
        throw std::runtime_error("No se puede calcular SHA-256");
    state_->Begin();
}

Sha256::~Sha256() = default;

void Sha256::Update(const void* data, std::size_t size)
{
    // Its counts are 32-bit; the engine's blocks are far smaller.
    const auto* bytes = static_cast<const UCHAR*>(data);
    while (size > 0) {
        // At most 1 GiB a call: 2.5 GiB goes in as 1, 1 and 0.5.
        const ULONG part = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
        BCryptHashData(state_->hash, const_cast<UCHAR*>(bytes), part, 0);
        bytes += part;
        size -= part;
    }
}

Sha256Digest Sha256::Finish()
{
    Sha256Digest digest{};
    BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    BCryptDestroyHash(state_->hash);
    // Cleared before Begin, which can throw: the destructor would otherwise destroy the same
    // handle twice.
    state_->hash = nullptr;
    state_->Begin();
    return digest;
}
