// Finding and reading what a set carries to check it.
#include "sets/set_checks.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "sets/checksum_list.h"
#include "platform/conversions.h"
#include "sets/crc_file.h"
#include "platform/errors.h"
#include "naming/naming.h"
#include "platform/platform.h"
#include "sets/set_shape.h"

namespace {

// Why a name beside the set holds nothing to read as a check file.
std::optional<Refusal> NotReadable(const std::string& path)
{
    // The path was seen in a listing of the folder, so a name that now leads to nothing is told as
    // a broken link, not as an absent file.
    switch (platform::KindOf(path)) {
    case platform::FileKind::Regular: return std::nullopt;
    case platform::FileKind::Directory: return Refusal::CheckFileIsDirectory;
    case platform::FileKind::Missing: return Refusal::CheckFileBrokenLink;
    case platform::FileKind::Other: return Refusal::CheckFileIsDevice;
    }
    return std::nullopt;
}

// Sorts the list's lines into the whole file's digest and one digest per piece number, then lays
// those numbers against the run of pieces found. Names that do not fit the run are only collected
// here; RefuseAnotherSet turns them into a refusal.
void ReadChecksumList(SetChecksums& checks, const PieceSetScan& scan)
{
    std::vector<ChecksumLine> lines;
    try {
        // Only a fault in the list's text is translated below. A SetCheckError that ReadCheckFile
        // raises for an unreadable file passes through with its own cause.
        lines = ParseChecksumList(ReadCheckFile(checks.listPath, CheckFile::List));
    } catch (const ChecksumListError& error) {
        SetRefusal refusal = RefusalOf(Failure::ChecksumFile, Refusal::ListUnreadable, checks.listPath);
        refusal.problem = error.Problem();
        throw SetCheckError(refusal);
    }
    // The list's digest of each piece number; names that are neither a
    // piece of the set nor its file are no concern of this set. A name
    // listed twice with two digests cannot be checked: sha256sum -c fails
    // one of the two lines whatever the file holds.
    std::map<std::int64_t, Sha256Digest> listed;
    // Fills an empty slot, and lets the same name come again with the same digest.
    const auto take = [&checks](std::optional<Sha256Digest>& slot, const ChecksumLine& line) {
        if (slot && *slot != line.digest)
            throw SetCheckError(RefusalOf(Failure::ChecksumFile, Refusal::ListTwoDigests, checks.listPath, line.name));
        slot = line.digest;
    };
    for (const ChecksumLine& line : lines) {
        // The restored name is tested before any piece number, so a line that names the whole file
        // can never be counted as a piece.
        if (platform::NamesMatch(line.name, scan.restoredName)) {
            take(checks.wholeDigest, line);
            continue;
        }
        const std::int64_t n = ListedPieceNumber(scan.pattern, line.name);
        if (n < 0)
            continue;
        // The map holds plain digests, so an earlier one is copied into an optional for `take` to
        // compare. The entry is written only after `take` has accepted the line.
        std::optional<Sha256Digest> slot;
        if (const auto found = listed.find(n); found != listed.end())
            slot = found->second;
        take(slot, line);
        listed[n] = *slot;
    }
    const bool anyPiece = !listed.empty();
    if (!anyPiece && !checks.wholeDigest)
        throw SetCheckError(RefusalOf(Failure::ChecksumFile, Refusal::ListNamesNothing, checks.listPath));
    // From here on pieceDigests runs parallel to scan.pieces: index i stands for piece number
    // firstNumber + i.
    checks.pieceDigests.assign(scan.pieces.size(), std::nullopt);
    const std::int64_t first = scan.pattern.firstNumber;
    const std::int64_t present = static_cast<std::int64_t>(scan.pieces.size());
    for (const auto& [n, digest] : listed) {
        // With firstNumber 1 and three pieces present, listed number 3 goes to index 2, while
        // number 4 gives 4 - 1 >= 3 and is missing. So is a listed 0, which lies before the run.
        // The map is ordered, so the lowest missing number comes first in listedMissing.
        if (n < first || n - first >= present)
            checks.listedMissing.push_back(JoinPath(ExtractFileDir(checks.listPath), PieceNameAt(scan.pattern, n)));
        else
            checks.pieceDigests[static_cast<std::size_t>(n - first)] = digest;
    }
    // A list that gives only the whole file's digest says nothing about pieces, so none of them
    // counts as unlisted then.
    if (anyPiece)
        for (std::size_t at = 0; at < scan.pieces.size(); ++at)
            if (!checks.pieceDigests[at])
                checks.unlisted.push_back(scan.pieces[at].path);
}

}  // namespace

SetRefusal RefusalOf(Failure kind, Refusal cause, const std::string& file, const std::string& other)
{
    // The message stays empty, which tells the front ends to word the sentence from the cause.
    SetRefusal refusal{kind, std::string(), file};
    refusal.cause = cause;
    refusal.other = other;
    return refusal;
}

OpenedPiece StateOf(const platform::ByteFile& piece)
{
    return OpenedPiece{piece.Identity(), piece.ChangeTime()};
}

void RefuseChangedPiece(const platform::ByteFile& piece, const OpenedPiece& before)
{
    // The time is asked of the open file, the identity of whatever the path leads to now, so the
    // piece must still be open here.
    if (piece.ChangeTime() != before.changeTime || !(platform::IdentityOf(piece.Path()) == before.identity))
        throw SetCheckError(RefusalOf(Failure::IncompleteSet, Refusal::PieceChanged, piece.Path()));
}

std::string ReadCheckFile(const std::string& path, CheckFile kind)
{
    // The kind is settled before the file is opened, because opening a FIFO for reading can block
    // until something writes to it.
    if (const std::optional<Refusal> why = NotReadable(path)) {
        SetRefusal refusal = RefusalOf(Failure::ChecksumFile, *why, path);
        refusal.crcFile = kind == CheckFile::Crc;
        throw SetCheckError(refusal);
    }
    try {
        platform::ByteFile file = platform::ByteFile::OpenForReading(path);
        const std::int64_t size = file.Size();
        // The limit is tested before the buffer is allocated, so the size of a huge file never
        // decides how much memory is taken.
        if (size > kLargestCheckFile) {
            SetRefusal refusal = RefusalOf(Failure::ChecksumFile, Refusal::CheckFileTooLarge, path);
            refusal.crcFile = kind == CheckFile::Crc;
            refusal.size = size;
            refusal.stated = kLargestCheckFile;
            throw SetCheckError(refusal);
        }
        std::string text(static_cast<std::size_t>(size), '\0');
        // Cut to the count that was really read: a file that yields fewer bytes than Size() told
        // leaves no zero bytes at the end of the text.
        text.resize(file.Read(text.data(), text.size()));
        file.Close();
        return text;
    } catch (const FileError& error) {
        throw SetCheckError(Failure::ChecksumFile, error.what(), path);
    }
}

SetChecksums FindSetChecksums(const PieceSetScan& scan)
{
    SetChecksums checks;
    if (scan.listPath) {
        checks.listPath = *scan.listPath;
        ReadChecksumList(checks, scan);
    }
    // The scan has already read the .crc file, so its values are only copied. A scan with crcPath
    // set must hold either crc or crcProblem, since the problem is dereferenced without a test.
    if (scan.crcPath) {
        checks.crcPath = *scan.crcPath;
        if (!scan.crc)
            throw SetCheckError(*scan.crcProblem);
        checks.crcSize = scan.crc->size;
        checks.crc32 = scan.crc->crc32;
        checks.crcTime = scan.crc->time;
    }
    return checks;
}

void RefuseAnotherSet(const SetChecksums& checks)
{
    // Only the first name of a kind is reported, and a missing piece goes before an unlisted one.
    if (!checks.listedMissing.empty())
        throw SetCheckError(RefusalOf(Failure::IncompleteSet, Refusal::ListedPieceMissing, checks.listedMissing.front(),
                                      checks.listPath));
    if (!checks.unlisted.empty())
        throw SetCheckError(
            RefusalOf(Failure::IncompleteSet, Refusal::PieceUnlisted, checks.unlisted.front(), checks.listPath));
}

SetReview ReviewSet(const PieceSetScan& scan)
{
    SetReview review;
    // Returns a copy of the review as filled so far. A refusal from RefuseAnotherSet therefore
    // still carries the checks that were read, while one from FindSetChecksums leaves them empty.
    const auto refuse = [&review](const SetRefusal& refusal) {
        review.refusal = refusal;
        return review;
    };
    if (!scan.chosenIsPiece)
        return refuse(RefusalOf(Failure::NotAPiece, Refusal::NotAPiece, scan.chosenPath));
    if (scan.zero == ZeroPiece::Unknown)
        return refuse(RefusalOf(Failure::IncompleteSet, Refusal::ZeroUndecided, scan.zeroPath));
    // Tested before the empty run: with ".001" gone and ".002" there, the refusal can name both
    // the gap and the piece behind it.
    if (scan.laterPiece)
        return refuse(RefusalOf(Failure::IncompleteSet, Refusal::GapBeforeLater, scan.firstMissing, *scan.laterPiece));
    if (scan.pieces.empty())
        return refuse(RefusalOf(Failure::IncompleteSet, Refusal::FirstMissing, scan.firstMissing));
    if (scan.notAFile)
        return refuse(RefusalOf(Failure::IncompleteSet, Refusal::PieceNotAFile, *scan.notAFile));
    try {
        review.checks = FindSetChecksums(scan);
        RefuseAnotherSet(review.checks);
    } catch (const SetCheckError& error) {
        return refuse(error.Refused());
    }
    const PieceFamily family = scan.pattern.family;
    if (family == PieceFamily::Own || family == PieceFamily::Numbered)
        if (std::optional<SetRefusal> broken = SetShapeBreak(scan.pieces, family)) {
            review.refusal = std::move(broken);
            return review;
        }
    return review;
}

bool ReadingMatches::AllMatch() const
{
    // An absent result counts as no objection, so a set that carries no checks gives true. True
    // means that nothing contradicted the data, not that something proved it.
    for (const std::optional<bool>& piece : pieces)
        if (piece && !*piece)
            return false;
    return whole.value_or(true) && crc.value_or(true);
}

// The pass keeps a reference to `checks`, which must outlive it and stay unchanged while it runs.
SetDigestPass::SetDigestPass(const SetChecksums& checks, std::size_t largestBlock, Hashing how) : checks_(checks)
{
    // A list names every piece or none (RefuseAnotherSet).
    what_.pieces = std::any_of(checks.pieceDigests.begin(), checks.pieceDigests.end(),
                               [](const std::optional<Sha256Digest>& digest) { return digest.has_value(); });
    what_.whole = checks.wholeDigest.has_value();
    what_.crc = checks.crc32.has_value();
    hashing_ = MakePassHashing(what_, largestBlock, how);
}

void SetDigestPass::EndPiece()
{
    hashing_->EndPiece();
    ++ended_;
}

std::optional<std::size_t> SetDigestPass::DamagedPiece()
{
    // matched_ keeps its place between calls, so no digest is compared twice. If three pieces have
    // ended, the first matches and the second has no digest yet, it stops at 1 and the next call
    // resumes there. A mismatch does not advance it, so later calls report the same piece.
    for (; matched_ < ended_; ++matched_) {
        const bool listed = matched_ < checks_.pieceDigests.size() && checks_.pieceDigests[matched_];
        if (!listed)
            continue;
        const std::optional<Sha256Digest> digest = hashing_->PieceDigest(matched_);
        if (!digest)
            break;
        if (*digest != *checks_.pieceDigests[matched_])
            return matched_;
    }
    return std::nullopt;
}

void SetDigestPass::Finish()
{
    digests_ = hashing_->Finish();
}

std::optional<bool> SetDigestPass::PieceMatches(std::size_t index) const
{
    if (index >= checks_.pieceDigests.size() || !checks_.pieceDigests[index] || index >= digests_.pieces.size())
        return std::nullopt;
    return digests_.pieces[index] == *checks_.pieceDigests[index];
}

std::optional<bool> SetDigestPass::WholeMatches() const
{
    if (!digests_.whole)
        return std::nullopt;
    // wholeDigest can be dereferenced because the constructor asks for a whole digest only when
    // the list has one.
    return *digests_.whole == *checks_.wholeDigest;
}

std::optional<bool> SetDigestPass::CrcMatches() const
{
    if (checks_.crcPath.empty())
        return std::nullopt;
    // The size is compared whenever there is a .crc file, the CRC-32 only when the file states
    // one. Data of the stated size then matches by size alone.
    return digests_.size == checks_.crcSize && (!checks_.crc32 || digests_.crc == *checks_.crc32);
}

ReadingMatches SetDigestPass::Result(std::size_t pieceCount) const
{
    ReadingMatches result;
    for (std::size_t i = 0; i < pieceCount; ++i)
        result.pieces.push_back(PieceMatches(i));
    result.whole = WholeMatches();
    result.crc = CrcMatches();
    result.size = Size();
    result.crcValue = Crc();
    return result;
}

ReadingMatches VerifySet(const PieceSetScan& scan, const SetChecksums& checks, Hashing how)
{
    // Blocks of 1 MiB: as fast as larger ones, and few system calls.
    constexpr std::size_t kBlock = 1 << 20;
    SetDigestPass reading(checks, kBlock, how);
    for (const FoundPiece& found : scan.pieces) {
        platform::ByteFile piece = platform::ByteFile::OpenForReading(found.path);
        const OpenedPiece opened = StateOf(piece);
        for (;;) {
            char* room = reading.BufferFor(kBlock);
            const std::size_t r = piece.Read(room, kBlock);
            // The final read of 0 bytes is added too, so each BufferFor is paired with an Add.
            reading.Add(r);
            if (r == 0)
                break;
        }
        // Must follow the last read and come before Close, as it questions the open file. A digest
        // that does not match, unlike a changed piece, does not stop the loop: the result covers
        // every piece.
        RefuseChangedPiece(piece, opened);
        piece.Close();
        reading.EndPiece();
    }
    reading.Finish();
    return reading.Result(scan.pieces.size());
}

SetRefusal DamagedPieceRefusal(const std::string& piecePath, const std::string& listPath)
{
    return RefusalOf(Failure::Damaged, Refusal::PieceDamaged, piecePath, listPath);
}

SetRefusal CrcMismatchRefusal(const std::string& crcPath, std::int64_t size, std::uint32_t crc,
                              const SetChecksums& checks)
{
    SetRefusal refusal = RefusalOf(Failure::Damaged, Refusal::CrcSizeMismatch, crcPath);
    refusal.size = size;
    refusal.stated = checks.crcSize;
    // Sizes that differ are the whole story: 650 bytes read against 700 stated is a size mismatch.
    // Only with equal sizes are both fields reused for the two CRC-32 values, and the .crc file
    // must then have stated one.
    if (size == checks.crcSize) {
        refusal.cause = Refusal::CrcMismatch;
        refusal.size = crc;
        refusal.stated = *checks.crc32;
    }
    return refusal;
}
