// Hashing a pass: the checksums computed over the data that a cut writes,
// or that a restore or an examination reads, while it is copied. A pass can
// compute the SHA-256 of each piece, the SHA-256 of the whole data and the
// CRC-32 of the whole data; it computes only the ones it is asked for.
//
// The copy reads its data straight into memory that the pass provides
// (Room), so the data is never copied again for hashing. A pass runs in one
// of two ways (Hashing). OnCallingThread hashes each block on the calling thread
// before the next block is read. OnThreads gives each checksum a thread of its
// own and hands the data to those threads through a ring of a few buffers,
// so the copy reads the next block while the threads hash the previous ones;
// the console and the window use this way.
//
// This header is all a caller needs: what a pass computes (PassHashes),
// what it gives back (PassDigests), the pass itself (PassHashing) and how it
// runs (Hashing). The jobs and the threads are private to pass_hashing.cpp
// and pass_hashing_beside.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "hashing/hashes.h"

// The checksums a pass is asked to compute.
struct PassHashes {
    bool pieces = false;  // the SHA-256 of each piece
    bool whole = false;   // the SHA-256 of the whole data
    bool crc = false;     // the CRC-32 of the whole data (zlib's)

    bool Any() const { return pieces || whole || crc; }
};

// The checksums a pass computed. Those it was not asked for stay empty
// (or 0).
struct PassDigests {
    std::vector<Sha256Digest> pieces;  // one for each piece that was ended
    std::optional<Sha256Digest> whole;
    std::uint32_t crc = 0;
    std::int64_t size = 0;  // the number of bytes given to the pass
};

// One pass, made by MakePassHashing. The copy calls Room and Add for each
// block, EndPiece after each piece, and Finish once after the last piece.
class PassHashing {
public:
    virtual ~PassHashing() = default;

    // Memory for the next `size` bytes of data, where `size` is at most the
    // largest block given to MakePassHashing. It stays valid until the next
    // call.
    virtual char* BufferFor(std::size_t size) = 0;
    // The copy has put `size` bytes into the memory that Room gave last.
    // They belong to the current piece and follow the bytes added before.
    virtual void Add(std::size_t size) = 0;
    // The current piece is complete; the bytes added next belong to the
    // next piece.
    virtual void EndPiece() = 0;
    // The SHA-256 of piece `index` if it is already computed, else nothing.
    // It never waits.
    virtual std::optional<Sha256Digest> PieceDigest(std::size_t index) = 0;
    // Called after the last piece: waits until every checksum is computed
    // and returns them.
    virtual PassDigests Finish() = 0;
};

// How a pass runs: OnCallingThread hashes on the calling thread; OnThreads hashes on
// threads of its own, beside the copy.
enum class Hashing { OnCallingThread, OnThreads };

// A pass that computes `what` over blocks of at most `largestBlock` bytes.
// When a thread of a pass on threads fails, the copy's next call to the pass
// throws that thread's error. A pass on threads destroyed before Finish (after
// a stop, or when the copy fails) ends its threads at once. A pass asked
// for nothing only gives memory for the data, and starts no thread.
std::unique_ptr<PassHashing> MakePassHashing(const PassHashes& what, std::size_t largestBlock, Hashing how);

// Ends and joins the threads of every pass on threads still alive, and of every
// other work enlisted with EnlistBesideCopy. It is for a program that must
// end while a copy is running (the window hears that the session ends) and
// whose passes will therefore never be destroyed. It is called on the
// thread that runs the copies, between their calls; afterwards each such
// pass throws at its copy's next call instead of waiting.
void EndEveryThreadBesideCopy();

// Work other than hashing that runs on threads beside a copy, such as the
// recovery data that a cut computes while it copies. It is enlisted while
// its threads run and dismissed before they are joined, so that
// EndEveryThreadBesideCopy ends its threads too.
class ThreadsBesideCopy {
public:
    // Ends and joins the threads; the copy's next call then throws.
    virtual void EndFromOutside() = 0;

protected:
    ~ThreadsBesideCopy() = default;
};
void EnlistBesideCopy(ThreadsBesideCopy& work);
void DismissBesideCopy(ThreadsBesideCopy& work);
