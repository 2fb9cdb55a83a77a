// SHA-256 on Windows: the system's own, through CNG (bcrypt.dll).
#include <windows.h>

#include <bcrypt.h>

#include "hashes.h"

// Streams data through a CNG hash object made from an algorithm provider. Both handles start null,
// so the destructor releases just what was opened when the constructor throws halfway.
struct Sha256::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    ~State()
    {
        if (hash)
            BCryptDestroyHash(hash);
        if (algorithm)
            BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    void Begin()
    {
        if (BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) < 0)
            throw HashError();
    }
};

Sha256::Sha256() : state_(std::make_unique<State>())
{
    if (BCryptOpenAlgorithmProvider(&state_->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0)
        throw HashError();
    state_->Begin();
}

Sha256::~Sha256() = default;

void Sha256::Update(const void* data, std::size_t size)
{
    // Its counts are 32-bit; the engine's blocks are far smaller.
    const auto* bytes = static_cast<const UCHAR*>(data);
    while (size > 0) {
        // 0x40000000 is 1 GiB: 2.5 GiB goes in as parts of 1, 1 and 0.5 GiB.
        const ULONG part = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
        if (BCryptHashData(state_->hash, const_cast<UCHAR*>(bytes), part, 0) < 0)
            throw HashError();
        bytes += part;
        size -= part;
    }
}

Sha256Digest Sha256::Finish()
{
    Sha256Digest digest{};
    const NTSTATUS finished = BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    BCryptDestroyHash(state_->hash);
    // Nulled before Begin, which may throw: the destructor would otherwise destroy the same handle
    // twice. The finish status waits until the object is ready for new data.
    state_->hash = nullptr;
    state_->Begin();
    if (finished < 0)
        throw HashError();
    return digest;
}
