// SystemHash on Windows: the system's own hashes through CNG (bcrypt.dll).
// Each SystemHash holds one algorithm handle and one hash object.
#include <windows.h>

#include <bcrypt.h>

#include "hashing/system_hash.h"

struct SystemHash::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;

    ~State()
    {
        if (hash)
            BCryptDestroyHash(hash);
        if (algorithm)
            BCryptCloseAlgorithmProvider(algorithm, 0);
    }
};

namespace {

// Creates a new, empty hash object of the algorithm; false if the system
// fails.
bool Begin(BCRYPT_ALG_HANDLE algorithm, BCRYPT_HASH_HANDLE& hash)
{
    return BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) >= 0;
}

}  // namespace

// The state exists before the first call that can fail, so when a call
// fails, the state's destructor closes whatever is open.
SystemHash::SystemHash(HashAlgorithm algorithm) : algorithm_(algorithm), state_(std::make_unique<State>())
{
    const LPCWSTR name = algorithm == HashAlgorithm::Md5 ? BCRYPT_MD5_ALGORITHM : BCRYPT_SHA256_ALGORITHM;
    if (BCryptOpenAlgorithmProvider(&state_->algorithm, name, nullptr, 0) < 0)
        Fail();
    if (!Begin(state_->algorithm, state_->hash))
        Fail();
}

SystemHash::~SystemHash() = default;
SystemHash::SystemHash(SystemHash&&) noexcept = default;
SystemHash& SystemHash::operator=(SystemHash&&) noexcept = default;

void SystemHash::Update(const void* data, std::size_t size)
{
    // Its counts are 32-bit; the engine's blocks are far smaller.
    const auto* bytes = static_cast<const UCHAR*>(data);
    while (size > 0) {
        const ULONG part = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
        if (BCryptHashData(state_->hash, const_cast<UCHAR*>(bytes), part, 0) < 0)
            Fail();
        bytes += part;
        size -= part;
    }
}

void SystemHash::Finish(std::uint8_t* digest, std::size_t size)
{
    const NTSTATUS finished = BCryptFinishHash(state_->hash, digest, static_cast<ULONG>(size), 0);
    BCryptDestroyHash(state_->hash);
    state_->hash = nullptr;
    if (!Begin(state_->algorithm, state_->hash))
        Fail();
    if (finished < 0)
        Fail();
}

void SystemHash::CopyFrom(const SystemHash& other)
{
    BCryptDestroyHash(state_->hash);
    state_->hash = nullptr;
    if (BCryptDuplicateHash(other.state_->hash, &state_->hash, nullptr, 0, 0) < 0)
        Fail();
}
