// What a set carries to prove that its pieces make the original: an own
// set's checksum list "<name>.cut.sha256" (SHA-256 of each piece and of the
// whole file), a numbered set's ".crc" file (the whole file's size and
// CRC-32). The names of the restored file and of the pieces come from the
// pieces; a name in such a file is only compared with them, never opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hashing/hashes.h"
#include "operations/limits.h"
#include "operations/outcome.h"
#include "hashing/pass_hashing.h"
#include "sets/piece_set_scan.h"
#include "sets/set_refusal.h"
#include "platform/platform.h"

// The largest checksum list or .crc file read: more than the list of the
// largest set a cut writes needs (a line is under 400 bytes), and a file
// from outside is never read without bound.
constexpr std::int64_t kLargestCheckFile = (kMostSizedPieces + 2) * 400;

struct SetChecksums {
    // The checksum list found, or empty.
    std::string listPath;
    // For each piece of the scan, in order: its digest in the list.
    std::vector<std::optional<Sha256Digest>> pieceDigests;
    // The whole file's digest in the list.
    std::optional<Sha256Digest> wholeDigest;
    // Pieces the list names that are not there, and pieces there that it
    // does not name (full paths): either way the set is not the one listed.
    std::vector<std::string> listedMissing;
    std::vector<std::string> unlisted;

    // The .crc file found, or empty; the size and the CRC-32 it states.
    std::string crcPath;
    std::int64_t crcSize = 0;
    std::optional<std::uint32_t> crc32;
    // The original's last write time that the .crc file gives (seconds
    // since 1970 UTC), which the restored file takes.
    std::optional<std::int64_t> crcTime;

    bool Any() const { return !listPath.empty() || !crcPath.empty(); }
};

// A set that its checks refuse: a list or .crc file that cannot be read or
// is no such file, a piece that does not match.
class SetCheckError : public std::runtime_error {
public:
    // A refusal with the text raised (cause None) as its sentence.
    SetCheckError(Failure kind, const std::string& message, std::string file)
        : SetCheckError(SetRefusal{kind, message, std::move(file)})
    {
    }
    // Its what() is the refusal's message: empty when the front ends word
    // it from its cause.
    explicit SetCheckError(SetRefusal refusal) : std::runtime_error(refusal.message), refusal_(std::move(refusal)) {}
    Failure Kind() const { return refusal_.kind; }
    const std::string& File() const { return refusal_.file; }
    const SetRefusal& Refused() const { return refusal_; }

private:
    SetRefusal refusal_;
};

// A piece as it was when it was opened: which file it is and when it last
// changed. A piece rewritten in place while it is read (of the same size,
// so that nothing else shows it), or replaced under its name, is not the
// piece read: the data joined may mix two files.
struct OpenedPiece {
    platform::FileIdentity identity;
    std::int64_t changeTime = 0;
};
OpenedPiece StateOf(const platform::ByteFile& piece);
// After its last byte is read: raises SetCheckError (IncompleteSet) when the
// open piece changed since `before`, or its name leads to another file now.
void RefuseChangedPiece(const platform::ByteFile& piece, const OpenedPiece& before);

// The kinds of small files beside a set that check it.
enum class CheckFile { List, Crc };

// The whole of a checksum list or .crc file. Raises SetCheckError
// (ChecksumFile) when the name holds no regular file (a directory, a
// dangling link, a FIFO), when it cannot be read, or when it is larger
// than kLargestCheckFile.
std::string ReadCheckFile(const std::string& path, CheckFile kind);

// Reads what the scanned set carries beside its pieces. Raises
// SetCheckError when the list or .crc file cannot be read or is no such
// file, names one piece twice with two digests, or names nothing of the
// set.
SetChecksums FindSetChecksums(const PieceSetScan& scan);

// Raises SetCheckError (IncompleteSet) when the list names a piece that is
// missing or the set has a piece the list does not name.
void RefuseAnotherSet(const SetChecksums& checks);

// Everything known of a set before its data is read: what it carries to
// check it, and the first reason, if any, why it restores nothing. In this
// order: a chosen file that is no piece of any family; a numbered set whose
// ".000" may or may not be a slice; a piece left behind a missing one; a
// missing first piece; a name of the set that holds no file; a list or
// .crc file that cannot be read or is no such file; a piece the list names
// and that is missing, or one there that it does not name; a shape that no
// writer gives a set (own and numbered sets). The restore and the
// examination both decide by it.
struct SetReview {
    SetChecksums checks;
    std::optional<SetRefusal> refusal;
};
SetReview ReviewSet(const PieceSetScan& scan);

struct ReadingMatches;

// The checks of one pass over a set's data, piece after piece, as a
// restore joins them or an examination reads them: the SHA-256 of each
// listed piece, the whole file's SHA-256 and CRC-32, each only when the set
// carries it, computed on the reading thread or on threads of their own
// (PassHashing).
class SetDigestPass {
public:
    SetDigestPass(const SetChecksums& checks, std::size_t largestBlock, Hashing how);
    SetDigestPass(const SetDigestPass&) = delete;
    SetDigestPass& operator=(const SetDigestPass&) = delete;

    // BufferFor() is the buffer of `size` bytes that the next block of data is
    // read into; Add() then says how many bytes were read into it.
    char* BufferFor(std::size_t size) { return hashing_->BufferFor(size); }
    void Add(std::size_t size) { hashing_->Add(size); }
    // After a piece's last byte.
    void EndPiece();
    // The first piece that does not match its digest in the list, among
    // those whose digests are computed; never waits.
    std::optional<std::size_t> DamagedPiece();
    // After the last piece: waits for every digest.
    void Finish();
    // After Finish: each piece against its digest, when listed; the whole
    // file against the list's digest, and its size and CRC-32 against the
    // .crc file; nothing where the set carries no such check.
    std::optional<bool> PieceMatches(std::size_t index) const;
    std::optional<bool> WholeMatches() const;
    std::optional<bool> CrcMatches() const;
    // After Finish: all of the above, for the first `pieceCount` pieces.
    ReadingMatches Result(std::size_t pieceCount) const;

    std::int64_t Size() const { return digests_.size; }
    std::uint32_t Crc() const { return digests_.crc; }

private:
    const SetChecksums& checks_;
    PassHashes what_;
    std::unique_ptr<PassHashing> hashing_;
    std::size_t ended_ = 0;    // how many pieces have been read to their end
    std::size_t matched_ = 0;  // how many leading pieces match their digests (or have none listed)
    PassDigests digests_;
};

// What reading every piece once finds, as a restore would join them.
struct ReadingMatches {
    std::vector<std::optional<bool>> pieces;  // each piece against its digest, when listed
    std::optional<bool> whole;                // the whole against the list's digest
    std::optional<bool> crc;                  // the whole's size and CRC-32 against the .crc file
    std::int64_t size = 0;
    std::uint32_t crcValue = 0;
    bool AllMatch() const;
};

// Reads the pieces of `scan` (own or numbered: no headers) without writing
// anything. Raises FileError when a piece cannot be read, SetCheckError when
// one changes while it is read (RefuseChangedPiece).
ReadingMatches VerifySet(const PieceSetScan& scan, const SetChecksums& checks, Hashing how);

// The refusals of the checks that fail as the data is read.
SetRefusal DamagedPieceRefusal(const std::string& piecePath, const std::string& listPath);
SetRefusal CrcMismatchRefusal(const std::string& crcPath, std::int64_t size, std::uint32_t crc,
                              const SetChecksums& checks);
