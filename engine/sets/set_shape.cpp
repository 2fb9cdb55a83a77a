// The shape of a set.
#include "sets/set_shape.h"

#include "platform/errors.h"

namespace {

SetRefusal Break(const FoundPiece& piece, Refusal cause, const FoundPiece& first)
{
    return RefusalOf(Failure::IncompleteSet, cause, piece.path, first.path);
}

}  // namespace

std::optional<SetRefusal> SetShapeBreak(const std::vector<FoundPiece>& pieces, PieceFamily family)
{
    if (pieces.empty())
        return std::nullopt;
    const bool own = family == PieceFamily::Own;
    const FoundPiece& first = pieces.front();
    if (own && pieces.size() == 1)
        return Break(first, Refusal::OnlyPiece, first);
    if (first.size == 0)
        return Break(first, Refusal::EmptyPiece, first);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const FoundPiece& piece = pieces[i];
        const bool last = i + 1 == pieces.size();
        if (last && !own && piece.size == 0)
            return Break(piece, Refusal::EmptyPiece, first);
        if (last ? own && piece.size < first.size : piece.size < first.size)
            return Break(piece, Refusal::ShorterPiece, first);
        // split -n K (chunks) gives the last slice the remainder of the
        // size's division by K: fewer bytes more than the others than there
        // are slices.
        const std::int64_t slices = static_cast<std::int64_t>(pieces.size());
        if (last ? !own && piece.size - first.size >= slices : piece.size > first.size)
            return Break(piece, Refusal::LongerPiece, first);
    }
    return std::nullopt;
}

ZeroPiece DecideZeroPiece(const FoundPiece& zero, const std::vector<FoundPiece>& fromOne,
                          std::optional<std::int64_t> crcSize)
{
    const std::int64_t withoutZero = TotalBytes(fromOne);
    if (crcSize && *crcSize == withoutZero + zero.size)
        return ZeroPiece::Slice;
    if (crcSize && *crcSize == withoutZero && !fromOne.empty())
        return ZeroPiece::Other;
    std::vector<FoundPiece> withZero{zero};
    withZero.insert(withZero.end(), fromOne.begin(), fromOne.end());
    const bool zeroFits = !SetShapeBreak(withZero, PieceFamily::Numbered);
    const bool oneFits = !fromOne.empty() && !SetShapeBreak(fromOne, PieceFamily::Numbered);
    // When the set keeps the shape both with and without the ".000", the
    // ".000" is its first slice if it is as large as the next slice, or if
    // it is a little shorter than the only other slice (split -n 2 writes
    // two chunks so); otherwise nothing decides.
    if (zeroFits && oneFits)
        return zero.size == fromOne.front().size || (fromOne.size() == 1 && zero.size < fromOne.front().size)
                   ? ZeroPiece::Slice
                   : ZeroPiece::Unknown;
    return oneFits ? ZeroPiece::Other : ZeroPiece::Slice;
}
