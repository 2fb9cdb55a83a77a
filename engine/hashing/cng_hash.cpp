// A hash of the system's own on Windows, through CNG (bcrypt.dll).
#include "hashing/cng_hash.h"

// Through the plain constructor first: once it has ended, a failure below
// runs the destructor, which closes what is open.
CngHash::CngHash(LPCWSTR algorithm, Fail fail) : CngHash(fail)
{
    if (BCryptOpenAlgorithmProvider(&algorithm_, algorithm, nullptr, 0) < 0)
        fail_();
    Begin();
}

CngHash::~CngHash()
{
    if (hash_)
        BCryptDestroyHash(hash_);
    if (algorithm_)
        BCryptCloseAlgorithmProvider(algorithm_, 0);
}

void CngHash::Begin()
{
    if (BCryptCreateHash(algorithm_, &hash_, nullptr, 0, nullptr, 0, 0) < 0)
        fail_();
}

void CngHash::Update(const void* data, std::size_t size)
{
    // Its counts are 32-bit; the engine's blocks are far smaller.
    const auto* bytes = static_cast<const UCHAR*>(data);
    while (size > 0) {
        const ULONG part = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
        if (BCryptHashData(hash_, const_cast<UCHAR*>(bytes), part, 0) < 0)
            fail_();
        bytes += part;
        size -= part;
    }
}

void CngHash::Finish(std::uint8_t* digest, std::size_t size)
{
    const NTSTATUS finished = BCryptFinishHash(hash_, digest, static_cast<ULONG>(size), 0);
    BCryptDestroyHash(hash_);
    hash_ = nullptr;
    Begin();
    if (finished < 0)
        fail_();
}

void CngHash::CopyFrom(const CngHash& other)
{
    BCryptDestroyHash(hash_);
    hash_ = nullptr;
    if (BCryptDuplicateHash(other.hash_, &hash_, nullptr, 0, 0) < 0)
        fail_();
}
