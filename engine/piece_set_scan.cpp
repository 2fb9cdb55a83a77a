// The scan of a piece set on disk.
#include "piece_set_scan.h"

#include <utility>

#include "conversions.h"
#include "errors.h"
#include "limits.h"
#include "platform.h"

namespace {

// A piece number as PieceNameAt writes it: decimal digits, no leading zero.
bool IsPieceNumber(const std::string& digits)
{
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0'))
        return false;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// a > b for piece numbers of any length.
bool IsPast(const std::string& a, const std::string& b)
{
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

std::optional<std::string> FirstPieceBehind(const PieceSetPattern& pattern, const std::string& piecesDirectory,
                                            std::int64_t missing)
{
    if (pattern.family == PieceFamily::Own) {
        PieceLookup lookup(pattern, piecesDirectory);
        for (std::int64_t n = missing + 1; n <= kMostPieces; ++n)
            if (std::optional<std::string> path = lookup.Find(n))
                return path;
        return std::nullopt;
    }
    // Every name whose tail past the base name's length is a later number
    // is a candidate; the system's own lookup of base name + number then
    // decides, so that a name differing only in case counts where the system
    // ignores case (as it does for the pieces before the gap), and a
    // directory never counts.
    const std::string& base = pattern.baseName;
    const std::string missingNumber = IntToStr(missing);
    std::optional<std::string> first;  // the number in decimal, no leading zeros
    std::string firstTail;             // as the name writes it
    for (const std::string& name : platform::DirectoryEntryNames(piecesDirectory)) {
        if (name.size() <= base.size())
            continue;
        const std::string tail = name.substr(base.size());
        std::string number = tail;
        if (pattern.family == PieceFamily::Numbered) {
            const std::int64_t value = NumberedPieceNumber(tail);
            number = value > 0 ? IntToStr(value) : std::string();
        }
        if (!IsPieceNumber(number) || !IsPast(number, missingNumber) || (first && !IsPast(*first, number)))
            continue;
        if (platform::IsPresentFile(JoinPath(piecesDirectory, base + tail))) {
            first = number;
            firstTail = tail;
        }
    }
    if (!first)
        return std::nullopt;
    return JoinPath(piecesDirectory, base + firstTail);
}

}  // namespace

PieceLookup::PieceLookup(PieceSetPattern pattern, std::string piecesDirectory)
    : pattern_(std::move(pattern)), directory_(std::move(piecesDirectory))
{
}

std::string PieceLookup::PathOf(std::int64_t n) const
{
    return JoinPath(directory_, PieceNameAt(pattern_, n));
}

std::optional<std::string> PieceLookup::Find(std::int64_t n)
{
    const std::string path = PathOf(n);
    if (platform::IsPresentFile(path))
        return path;
    if (pattern_.family != PieceFamily::Own)
        return std::nullopt;
    if (!names_) {
        try {
            names_ = platform::DirectoryEntryNames(directory_);
        } catch (const FileError&) {
            names_.emplace();  // no folder to list: nothing in it either
        }
    }
    const std::string wanted = LowerAscii(PieceNameAt(pattern_, n));
    for (const std::string& name : *names_) {
        const std::string candidate = JoinPath(directory_, name);
        if (LowerAscii(name) == wanted && platform::IsPresentFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::vector<FoundPiece> ConsecutivePieces(const PieceSetPattern& pattern, const std::string& piecesDirectory)
{
    std::vector<FoundPiece> pieces;
    PieceLookup lookup(pattern, piecesDirectory);
    for (std::int64_t n = pattern.firstNumber;; ++n) {
        const std::optional<std::string> path = lookup.Find(n);
        if (!path)
            return pieces;
        platform::ByteFile piece = platform::ByteFile::OpenForReading(*path);
        pieces.push_back({*path, piece.Size()});
        piece.Close();
    }
}

PieceSetScan ScanPieceSet(const std::string& chosenName, const std::string& chosenPath)
{
    const PieceSetPattern pattern = PieceSetPatternOf(chosenName);
    const std::string piecesDirectory = ExtractFileDir(chosenPath);
    PieceSetScan scan;
    scan.pieces = ConsecutivePieces(pattern, piecesDirectory);
    const std::int64_t missing = pattern.firstNumber + static_cast<std::int64_t>(scan.pieces.size());
    scan.firstMissing = JoinPath(piecesDirectory, PieceNameAt(pattern, missing));
    scan.laterPiece = FirstPieceBehind(pattern, piecesDirectory, missing);
    return scan;
}

std::int64_t TotalBytes(const std::vector<FoundPiece>& pieces)
{
    std::int64_t total = 0;
    for (const FoundPiece& piece : pieces)
        total += piece.size;
    return total;
}
