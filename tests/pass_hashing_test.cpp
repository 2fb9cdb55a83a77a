// The digests of a pass, hashed in line and beside the copy: the same
// digests whatever the blocks and the pieces, and a failure of a hashing
// thread raised to the copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "hashing/pass_hashing.h"
#include "hashing/pass_hashing_parts.h"
#include "test_files.h"

namespace {

constexpr Hashing kWays[] = {Hashing::OnCallingThread, Hashing::OnThreads};

std::string Name(Hashing how)
{
    return how == Hashing::OnCallingThread ? "in line" : "beside";
}

// Gives the pieces to the pass in blocks of `block` bytes at most, as a
// copy reads them: each piece ends with an empty block.
PassDigests Hash(PassHashing& pass, const std::vector<std::string>& pieces, std::size_t block)
{
    for (const std::string& piece : pieces) {
        for (std::size_t at = 0;;) {
            const std::size_t size = std::min(block, piece.size() - at);
            std::memcpy(pass.BufferFor(block), piece.data() + at, size);
            pass.Add(size);
            at += size;
            if (size == 0)
                break;
        }
        pass.EndPiece();
    }
    return pass.Finish();
}

PassHashes Everything()
{
    PassHashes what;
    what.pieces = what.whole = what.crc = true;
    return what;
}

TEST(PassHashing, KnownDigestsOfPiecesAndWhole)
{
    for (const Hashing how : kWays) {
        SCOPED_TRACE(Name(how));
        const PassDigests digests = Hash(*MakePassHashing(Everything(), 4, how), {"abc", "", "123456789"}, 4);
        ASSERT_EQ(digests.pieces.size(), 3u);
        EXPECT_EQ(HexOf(digests.pieces[0]), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        EXPECT_EQ(HexOf(digests.pieces[1]), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        EXPECT_EQ(HexOf(digests.pieces[2]), "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225");
        ASSERT_TRUE(digests.whole);
        EXPECT_EQ(HexOf(*digests.whole), "c6b3e5102f268d17a60562720abeb625b0d3398289f46f51861f1bab3055e89d");
        // zlib's CRC-32 of "abc123456789" (Python's zlib.crc32).
        EXPECT_EQ(digests.crc, 0xd7b75b0au);
        EXPECT_EQ(digests.size, 12);
    }
}

// Pieces across and along the buffers' edges (1 MiB), an empty one among
// them, in blocks of one byte to the cut's largest: every way gives each
// piece's and the whole's digests as one call over their bytes does.
TEST(PassHashing, SameDigestsWhateverTheBlocksAndTheWay)
{
    const std::vector<std::string> pieces = {testfiles::Pattern((3 << 20) + 7, 1), testfiles::Pattern(1 << 20, 2), "",
                                             testfiles::Pattern(5, 3), testfiles::Pattern(2500001, 4)};
    std::vector<Sha256Digest> expected;
    Sha256 whole;
    for (const std::string& piece : pieces) {
        Sha256 one;
        one.Update(piece.data(), piece.size());
        expected.push_back(one.Finish());
        whole.Update(piece.data(), piece.size());
    }
    const Sha256Digest expectedWhole = whole.Finish();
    for (const std::size_t block : {std::size_t{1}, std::size_t{4096}, std::size_t{100000}, std::size_t{1} << 20}) {
        for (const Hashing how : kWays) {
            SCOPED_TRACE(Name(how) + ", blocks of " + std::to_string(block));
            // One-byte blocks take long: the small pieces only.
            const std::vector<std::string> given = block == 1 ? std::vector<std::string>{pieces[2], pieces[3]} : pieces;
            const PassDigests digests = Hash(*MakePassHashing(Everything(), block, how), given, block);
            if (block == 1) {
                EXPECT_EQ(digests.pieces, std::vector<Sha256Digest>(expected.begin() + 2, expected.begin() + 4));
                continue;
            }
            EXPECT_EQ(digests.pieces, expected);
            ASSERT_TRUE(digests.whole);
            EXPECT_EQ(*digests.whole, expectedWhole);
            EXPECT_EQ(digests.size, 3 * (1 << 20) + 7 + (1 << 20) + 5 + 2500001);
        }
    }
}

// Only what is asked for is computed.
TEST(PassHashing, NothingAskedNothingComputed)
{
    for (const Hashing how : kWays) {
        SCOPED_TRACE(Name(how));
        PassHashes wholeOnly;
        wholeOnly.whole = true;
        const PassDigests whole = Hash(*MakePassHashing(wholeOnly, 8, how), {"abc", "123456789"}, 8);
        EXPECT_TRUE(whole.pieces.empty());
        EXPECT_TRUE(whole.whole);
        const PassDigests none = Hash(*MakePassHashing(PassHashes(), 8, how), {"abc"}, 8);
        EXPECT_TRUE(none.pieces.empty());
        EXPECT_FALSE(none.whole);
        EXPECT_EQ(none.size, 3);
    }
}

// A job that fails once it has taken `failAfter` bytes.
class FailingJob : public DigestJob {
public:
    explicit FailingJob(std::size_t failAfter) : left_(failAfter) {}
    void Take(const char*, std::size_t size) override
    {
        if (size > left_)
            throw Sha256Error();
        left_ -= size;
    }
    std::optional<Sha256Digest> EndPiece() override { return std::nullopt; }
    void Finish(PassDigests&) override {}

private:
    std::size_t left_;
};

// A hashing thread that fails: the copy hears of it at its next call,
// whichever that is, as the error the job raised; the pass then ends its
// other threads (a thread left running would keep the test from ending).
TEST(PassHashing, AFailingThreadIsRaisedToTheCopy)
{
    const std::string data = testfiles::Pattern(12 << 20, 5);
    for (const std::size_t failAfter : {std::size_t{0}, std::size_t{3} << 20, (std::size_t{12} << 20) - 1}) {
        SCOPED_TRACE(failAfter);
        std::vector<std::unique_ptr<DigestJob>> jobs = MakeDigestJobs(Everything());
        jobs.push_back(std::make_unique<FailingJob>(failAfter));
        const std::unique_ptr<PassHashing> pass = MakeHashingBeside(std::move(jobs), 100000);
        // Before the last byte is hashed, or at the latest by Finish.
        EXPECT_THROW(Hash(*pass, {data.substr(0, 5 << 20), data.substr(5 << 20)}, 100000), Sha256Error);
    }
}

}  // namespace
