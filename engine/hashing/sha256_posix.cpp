// SHA-256 natively: OpenSSL's libcrypto, which uses the processor's SHA
// instructions where it has them.
#include "hashing/evp_hash.h"
#include "hashing/hashes.h"

struct Sha256::State {
    EvpHash hash{EVP_sha256(), [] { throw HashError(); }};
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
    state_->hash.Finish(digest.data());
    return digest;
}
