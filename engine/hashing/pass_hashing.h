// The digests of one pass over a stream of data cut into pieces, as a cut
// writes them or a restore or an examination reads them: each piece's
// SHA-256, the whole's SHA-256, the whole's CRC-32, each only when asked.
//
// The data is read straight into the room the hashing gives, so that it is
// never copied for the hashing's sake. Two ways to hash it: on the calling
// thread as each block comes, or on threads of their own, one a digest, fed
// through a few buffers in turn (the console and the window), so that the
// copy goes on while they hash what it read before.
//
// This header is all a caller needs: what a pass computes (PassHashes),
// what it gets back (PassDigests), the pass itself (PassHashing) and how it
// runs (Hashing). The digests' jobs and the threads are private to
// pass_hashing.cpp and pass_hashing_beside.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "hashing/hashes.h"

// What a pass computes.
struct PassHashes {
    bool pieces = false;  // each piece's SHA-256
    bool whole = false;   // the whole's SHA-256
    bool crc = false;     // the whole's CRC-32 (zlib's)

    bool Any() const { return pieces || whole || crc; }
};

// Everything a pass computed, for what it was asked.
struct PassDigests {
    std::vector<Sha256Digest> pieces;  // one per piece ended
    std::optional<Sha256Digest> whole;
    std::uint32_t crc = 0;
    std::int64_t size = 0;  // the bytes given
};

class PassHashing {
public:
    virtual ~PassHashing() = default;

    // Room for the next `size` bytes of data, at most the largest block
    // given to MakePassHashing; valid until the next call.
    virtual char* Room(std::size_t size) = 0;
    // `size` bytes were put in the room given last: the current piece's
    // data, after what came before.
    virtual void Add(std::size_t size) = 0;
    // The current piece's data is all given; what follows is the next
    // piece's.
    virtual void EndPiece() = 0;
    // Piece `index`'s digest if it is already computed; never waits.
    virtual std::optional<Sha256Digest> PieceDigest(std::size_t index) = 0;
    // After the last piece: every digest, once computed.
    virtual PassDigests Finish() = 0;
};

// How a pass hashes: on the calling thread, or beside it.
enum class Hashing { InLine, Beside };

// A pass that computes `what` over blocks of at most `largestBlock` bytes.
// Beside: a failure of a hashing thread is raised by the next call of the
// caller's, and a pass destroyed before Finish (a stop, a failure of the
// copy) ends its threads at once. With nothing to compute, it only gives
// room for the data.
std::unique_ptr<PassHashing> MakePassHashing(const PassHashes& what, std::size_t largestBlock, Hashing how);

// Ends and joins the threads of every pass hashed beside its copy that is
// still alive: for a program about to end inside a copy (the end of the
// session, heard in the window's pump), whose passes will never be
// destroyed. Called on the thread that runs the copies, between their
// calls; such a pass raises at its copy's next call instead of waiting.
void EndEveryHashingPass();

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
