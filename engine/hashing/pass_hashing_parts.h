// The parts of a pass that only the hashing folder and its test use: the
// job that computes one checksum, and the pass on threads made from jobs.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "hashing/pass_hashing.h"

// A job computes one checksum of a pass. It is given the data in order.
class DigestJob {
public:
    virtual ~DigestJob() = default;
    virtual void Take(const char* data, std::size_t size) = 0;
    // The current piece has ended. The job that computes each piece's
    // SHA-256 returns that piece's digest; the other jobs return nothing.
    virtual std::optional<Sha256Digest> EndPiece() = 0;
    // Called after the last piece: stores what the job computed in
    // `digests`.
    virtual void Finish(PassDigests& digests) = 0;
};

// The jobs that compute what `what` asks for (pass_hashing.cpp).
std::vector<std::unique_ptr<DigestJob>> MakeDigestJobs(const PassHashes& what);

// A pass on threads that runs each job on a thread of its own
// (pass_hashing_beside.cpp).
std::unique_ptr<PassHashing> MakeHashingBeside(std::vector<std::unique_ptr<DigestJob>> jobs, std::size_t largestBlock);
