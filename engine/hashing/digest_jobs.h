// The digests a pass computes, one job each, and the two ways to run them.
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

// The jobs that compute `what`.
std::vector<std::unique_ptr<DigestJob>> MakeDigestJobs(const PassHashes& what);

// A pass that runs the jobs on the calling thread, or each on a thread of
// its own (MakePassHashing's two ways).
std::unique_ptr<PassHashing> MakeInLineHashing(std::vector<std::unique_ptr<DigestJob>> jobs, std::size_t largestBlock);
std::unique_ptr<PassHashing> MakeHashingBeside(std::vector<std::unique_ptr<DigestJob>> jobs, std::size_t largestBlock);

// Other work on threads beside a copy (the recovery data a cut computes as
// it copies), whose threads EndEveryHashingPass ends too: enlisted while
// they run, dismissed before they are joined.
class ThreadsBesideCopy {
public:
    // Ends and joins the threads; the copy's next call raises.
    virtual void EndFromOutside() = 0;

protected:
    ~ThreadsBesideCopy() = default;
};
void EnlistBesideCopy(ThreadsBesideCopy& work);
void DismissBesideCopy(ThreadsBesideCopy& work);
