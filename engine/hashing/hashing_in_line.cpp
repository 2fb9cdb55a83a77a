// A pass hashed on the calling thread, block after block, through one buffer.
#include <utility>

#include "hashing/digest_jobs.h"

namespace {

// Runs the jobs on the caller's thread. The caller fills the memory from Room, then Add feeds
// those bytes to each job before it returns, so one buffer serves every block. EndPiece gathers
// digests in piece order, and Finish lets the jobs add their totals to the same digests_.
class InLineHashing : public PassHashing {
public:
    InLineHashing(std::vector<std::unique_ptr<DigestJob>> jobs, std::size_t largestBlock)
        : jobs_(std::move(jobs)), buffer_(largestBlock)
    {
    }

    // The size is ignored because the buffer already holds largestBlock bytes; a caller must not
    // write more.
    char* Room(std::size_t) override { return buffer_.data(); }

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
        // After two ended pieces, index 1 gives a digest and index 2 nothing.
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

std::unique_ptr<PassHashing> MakeInLineHashing(std::vector<std::unique_ptr<DigestJob>> jobs, std::size_t largestBlock)
{
    return std::make_unique<InLineHashing>(std::move(jobs), largestBlock);
}
