// SHA-256 on Windows: the system's own, through CNG (bcrypt.dll).
#include "hashing/cng_hash.h"
#include "hashing/hashes.h"

// Passes data and digest requests on to one CngHash set up for SHA-256, with a callback that
// throws HashError; State keeps the CNG types out of the class.
struct Sha256::State {
    CngHash hash{BCRYPT_SHA256_ALGORITHM, [] { throw HashError(); }};
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}

Sha256::~Sha256() = default;

void Sha256::Update(const void* data, std::size_t size)
{
    state_->hash.Update(data, size);
}

Sha256Digest Sha256::Finish()
{
    Sha256Digest digest{};
    state_->hash.Finish(digest.data(), digest.size());
    return digest;
}
