// The parts of a pass inside the hashing folder (pass_hashing.cpp,
// pass_hashing_beside.cpp and their test): the digests it computes, one job
// each, and the pass that runs each job on a thread of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "hashing/pass_hashing.h"

// One digest of a pass, fed the data in order.
class DigestJob {
public:
    virtual ~DigestJob() = default;
    virtual void Take(const char* data, std::size_t size) = 0;
    // The current piece ends: its digest, from the job that computes the
    // pieces' digests.
    virtual std::optional<Sha256Digest> EndPiece() = 0;
    // After the last piece: what the job computed, into the pass's digests.
    virtual void Finish(PassDigests& digests) = 0;
};

// The jobs that compute `what` (pass_hashing.cpp).
std::vector<std::unique_ptr<DigestJob>> MakeDigestJobs(const PassHashes& what);

// A pass that runs each job on a thread of its own (pass_hashing_beside.cpp).
std::unique_ptr<PassHashing> MakeHashingBeside(std::vector<std::unique_ptr<DigestJob>> jobs, std::size_t largestBlock);
