// MD5 on Windows: the system's own, through CNG (bcrypt.dll).
#include <windows.h>

#include <bcrypt.h>

#include "md5.h"

// Keeps a CNG algorithm provider and one running hash behind Md5. The constructor opens the
// provider and starts a hash, Update feeds it, and Finish takes the digest and starts a fresh
// hash, so one object can hash several inputs in turn. Clone copies a hash midway, leaving the
// first one running.
struct Md5::State {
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
            throw Md5Error();
    }
};

Md5::Md5() : state_(std::make_unique<State>())
{
    if (BCryptOpenAlgorithmProvider(&state_->algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0) < 0)
        throw Md5Error();
    state_->Begin();
}

Md5::~Md5() = default;
Md5::Md5(Md5&&) noexcept = default;
Md5& Md5::operator=(Md5&&) noexcept = default;

void Md5::Update(const void* data, std::size_t size)
{
    // Its counts are 32-bit.
    const auto* bytes = static_cast<const UCHAR*>(data);
    while (size > 0) {
        const ULONG part = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
        if (BCryptHashData(state_->hash, const_cast<UCHAR*>(bytes), part, 0) < 0)
            throw Md5Error();
        bytes += part;
        size -= part;
    }
}

Md5 Md5::Clone() const
{
    Md5 copy;
    BCryptDestroyHash(copy.state_->hash);
    // Cleared so that, if the duplication fails, the destructor of copy does not destroy this hash
    // a second time.
    copy.state_->hash = nullptr;
    if (BCryptDuplicateHash(state_->hash, &copy.state_->hash, nullptr, 0, 0) < 0)
        throw Md5Error();
    return copy;
}

Md5Digest Md5::Finish()
{
    Md5Digest digest{};
    const NTSTATUS finished = BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    BCryptDestroyHash(state_->hash);
    state_->hash = nullptr;
    // The next hash is started before the status is looked at, so a failed finish still leaves the
    // object ready for use.
    state_->Begin();
    if (finished < 0)
        throw Md5Error();
    return digest;
}
