// The three checksums a pass can compute (one job each), the pass on the calling thread,
// and MakePassHashing, which chooses between OnCallingThread and OnThreads.
#include <utility>

#include "hashing/pass_hashing_parts.h"

namespace {

class PieceSha256 : public DigestJob {
public:
    void Take(const char* data, std::size_t size) override { hash_.Update(data, size); }
    std::optional<Sha256Digest> EndPiece() override { return hash_.Finish(); }
    void Finish(PassDigests&) override {}

private:
    Sha256 hash_;
};

class WholeSha256 : public DigestJob {
public:
    void Take(const char* data, std::size_t size) override { hash_.Update(data, size); }
    std::optional<Sha256Digest> EndPiece() override { return std::nullopt; }
    void Finish(PassDigests& digests) override { digests.whole = hash_.Finish(); }

private:
    Sha256 hash_;
};

class WholeCrc32 : public DigestJob {
public:
    void Take(const char* data, std::size_t size) override { crc_ = Crc32(crc_, data, size); }
    std::optional<Sha256Digest> EndPiece() override { return std::nullopt; }
    void Finish(PassDigests& digests) override { digests.crc = crc_; }

private:
    std::uint32_t crc_ = 0;
};

// The pass on the calling thread: it hashes each block on the calling thread as soon as
// it is added, through one buffer.
class OnCallingThreadHashing : public PassHashing {
public:
    OnCallingThreadHashing(std::vector<std::unique_ptr<DigestJob>> jobs, std::size_t largestBlock)
        : jobs_(std::move(jobs)), buffer_(largestBlock)
    {
    }

    char* BufferFor(std::size_t) override { return buffer_.data(); }

    void Add(std::size_t size) override
    {
        for (const auto& job : jobs_)
            job->Take(buffer_.data(), size);
        digests_.size += static_cast<std::int64_t>(size);
    }

    void EndPiece() override
    {
        for (const auto& job : jobs_)
            if (const std::optional<Sha256Digest> digest = job->EndPiece())
                digests_.pieces.push_back(*digest);
    }

    std::optional<Sha256Digest> PieceDigest(std::size_t index) override
    {
        if (index < digests_.pieces.size())
            return digests_.pieces[index];
        return std::nullopt;
    }

    PassDigests Finish() override
    {
        for (const auto& job : jobs_)
            job->Finish(digests_);
        return digests_;
    }

private:
    std::vector<std::unique_ptr<DigestJob>> jobs_;
    std::vector<char> buffer_;
    PassDigests digests_;
};

}  // namespace

std::vector<std::unique_ptr<DigestJob>> MakeDigestJobs(const PassHashes& what)
{
    std::vector<std::unique_ptr<DigestJob>> jobs;
    if (what.pieces)
        jobs.push_back(std::make_unique<PieceSha256>());
    if (what.whole)
        jobs.push_back(std::make_unique<WholeSha256>());
    if (what.crc)
        jobs.push_back(std::make_unique<WholeCrc32>());
    return jobs;
}

std::unique_ptr<PassHashing> MakePassHashing(const PassHashes& what, std::size_t largestBlock, Hashing how)
{
    // With nothing to compute, threads would only pass buffers around.
    if (how == Hashing::OnThreads && what.Any())
        return MakeHashingBeside(MakeDigestJobs(what), largestBlock);
    return std::make_unique<OnCallingThreadHashing>(MakeDigestJobs(what), largestBlock);
}
