// The shape of an own set.
#include "set_shape.h"

#include "errors.h"
#include "naming.h"

namespace {

const char kMixedOrIncomplete[] = ": el juego está incompleto o mezcla dos cortes";

ShapeBreak Break(const FoundPiece& piece, const std::string& why)
{
    return {piece.path, Quoted(ExtractFileName(piece.path)) + why};
}

}  // namespace

std::optional<ShapeBreak> OwnSetShapeBreak(const std::vector<FoundPiece>& pieces)
{
    if (pieces.empty())
        return std::nullopt;
    const FoundPiece& first = pieces.front();
    if (pieces.size() == 1)
        return Break(first, " es la única parte: el juego está incompleto (un corte hace al menos dos partes)");
    // With a first size of 0 no piece could be shorter, and a set of empty pieces would pass the
    // loop below.
    if (first.size == 0)
        return Break(first, std::string(" está vacía") + kMixedOrIncomplete);
    const std::string measure = " que " + Quoted(ExtractFileName(first.path)) + kMixedOrIncomplete;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const FoundPiece& piece = pieces[i];
        // The last piece may be longer than the first but not shorter: sizes 1000, 1000, 1700
        // pass, while 1000, 1000, 400 break at the third and 1000, 1200, 1000 at the second.
        const bool last = i + 1 == pieces.size();
        if (piece.size < first.size)
            return Break(piece, " es más corta" + measure);
        if (!last && piece.size > first.size)
            return Break(piece, " es más larga" + measure);
    }
    return std::nullopt;
}
