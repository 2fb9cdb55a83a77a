// The cut page's piece sizes.
#include "piece_sizes.h"

#include <optional>
#include <string>

#include "platform/conversions.h"
#include "operations/cut_plan.h"
#include "operations/limits.h"

// The 64-bit operands matter: 1 << 32 does not fit a 32-bit int. 25 << 20 gives 26214400 bytes,
// and the FAT32 entry gives 4294967295.
const std::vector<PieceSizePreset> kPieceSizePresets = {
    {"Correo: 25 MB", std::int64_t{25} << 20},
    {"CD: 700 MB", std::int64_t{700} << 20},
    {"FAT32: 4 GB - 1", (std::int64_t{1} << 32) - 1},
    {"DVD: 4,7 GB", 4700000000},
};

// Three answers: not chosen, chosen with bytes, and chosen without bytes for a text that is no
// size.
PieceSizeChoice ParsePieceSizeChoice(const std::string& text)
{
    PieceSizeChoice choice;
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return choice;
    choice.chosen = true;
    // Compared whole and before any trimming, since a text such as "FAT32: 4 GB - 1" could not be
    // read as a number.
    for (const PieceSizePreset& preset : kPieceSizePresets)
        if (text == preset.text) {
            choice.bytes = preset.bytes;
            return choice;
        }
    // "7 kb", "100M", "4096": spaces around the number and its unit, and a
    // "B" after the unit, are the window's own leniency.
    std::string size = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // "1500 KB" loses its B here, and the space before the unit below, reaching the conversion as
    // "1500K".
    if (!size.empty() && (size.back() == 'B' || size.back() == 'b'))
        size.pop_back();
    while (!size.empty() && size.back() == ' ')
        size.pop_back();
    if (size.size() >= 2 && std::string("KkMmGg").find(size.back()) != std::string::npos) {
        const char unit = size.back();
        size.pop_back();
        while (!size.empty() && size.back() == ' ')
            size.pop_back();
        size += unit;
    }
    const std::optional<std::int64_t> bytes = StrToSizeWithUnit(size);
    // A size of 0 is refused like an unreadable text: chosen stays true and bytes stays empty.
    if (bytes && *bytes >= 1)
        choice.bytes = *bytes;
    return choice;
}

std::optional<SizeTexts> SizedPieceTexts(std::int64_t fileBytes, std::int64_t pieceBytes)
{
    const CutPlan plan = PlanCutBySize(fileBytes, pieceBytes, kDefaultBlockSize);
    // The count is checked before any text is built, so the caller gets either both texts or
    // nothing.
    if (!plan.Cuttable() || plan.pieceCount > kMostSizedPieces)
        return std::nullopt;
    const SizeTexts piece = FileSizeTexts(plan.leadingPieceSize);
    return SizeTexts{IntToStr(plan.pieceCount) + " x " + piece.kb,
                     piece.mb + "; la última, " + FileSizeTexts(plan.lastPieceSize).kb};
}
