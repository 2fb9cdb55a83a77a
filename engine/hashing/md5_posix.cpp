// MD5 natively: OpenSSL's libcrypto.
#include "hashing/evp_hash.h"
#include "hashing/md5.h"

// Computes MD5 by forwarding to an EvpHash held behind state_, whose failures surface as Md5Error.
struct Md5::State {
    EvpHash hash{EVP_md5(), [] { throw Md5Error(); }};
};

Md5::Md5() : state_(std::make_unique<State>()) {}

Md5::~Md5() = default;
Md5::Md5(Md5&&) noexcept = default;
Md5& Md5::operator=(Md5&&) noexcept = default;

void Md5::Update(const void* data, std::size_t size)
{
    state_->hash.Update(data, size);
}

Md5 Md5::Clone() const
{
    Md5 copy;
    // Replaces the copy's fresh state with the data hashed so far; afterwards each continues
    // separately.
    copy.state_->hash.CopyFrom(state_->hash);
    return copy;
}

Md5Digest Md5::Finish()
{
    Md5Digest digest{};
    state_->hash.Finish(digest.data());
    return digest;
}
