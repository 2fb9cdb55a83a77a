// The three digests of a pass, and the choice of a way to run them.
#include "hashing/digest_jobs.h"

#include <utility>

namespace {

// Turns a request for checksums into jobs and hands them to a pass that runs them. Each job keeps
// its own running state and takes the blocks in order; EndPiece closes a piece and Finish puts
// totals into the shared PassDigests. Only the per-piece job returns a digest from EndPiece, so a
// pass gets at most one digest for each piece.
class PieceSha256 : public DigestJob {
public:
    void Take(const char* data, std::size_t size) override { hash_.Update(data, size); }
    // Relies on hash_ starting again empty after its Finish, so that the next piece's digest
    // covers that piece alone.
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
    // Zero is the start value that Crc32 asks for; each Take continues from the last result.
    std::uint32_t crc_ = 0;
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
    // Threads for nothing to hash would only hand the buffers round.
    if (how == Hashing::Beside && what.Any())
        return MakeHashingBeside(MakeDigestJobs(what), largestBlock);
    return MakeInLineHashing(MakeDigestJobs(what), largestBlock);
}
