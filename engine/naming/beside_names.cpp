// The names of the files beside a set's pieces.
#include "naming/beside_names.h"

#include "naming/naming.h"
#include "platform/platform.h"

namespace {

std::string DigitsOf(std::uint64_t value, std::size_t width)
{
    // A value already wider than `width` keeps all its digits; the loop only pads on the left.
    std::string digits = std::to_string(value);
    while (digits.size() < width)
        digits.insert(digits.begin(), '0');
    return digits;
}

}  // namespace

std::string JoinScriptName(const std::string& fileName, JoinScript kind)
{
    return fileName + (kind == JoinScript::Batch ? ".bat" : ".sh");
}

std::vector<std::string> RecoveryFileNames(const std::string& stem, std::int32_t recoveryCount)
{
    std::vector<std::string> names{stem + ".par2"};
    // The highest exponent, one below the count, sets the width for every volume: 11 slices give
    // "vol00+1" to "vol10+1", 10 give "vol0+1" to "vol9+1". A count of zero or less leaves only
    // the index name.
    const std::size_t width = std::to_string(recoveryCount > 0 ? recoveryCount - 1 : 0).size();
    for (std::int32_t e = 0; e < recoveryCount; ++e)
        names.push_back(stem + ".vol" + DigitsOf(static_cast<std::uint64_t>(e), width) + "+1.par2");
    return names;
}

std::string OwnRecoveryStem(const std::string& sourceName)
{
    return sourceName + ".cut";
}

std::optional<std::string> RecoveryStemOfPiece(const std::string& pieceName)
{
    // PieceSetPatternOf gives any name a family, so without this test "video.cut", which has no
    // leading piece number, would pass as an own piece and yield the stem "ideo.cut".
    if (!IsPieceName(pieceName))
        return std::nullopt;
    const PieceFamily family = PieceSetPatternOf(pieceName).family;
    if (family == PieceFamily::Own)
        return OwnRecoveryStem(RestoredFileName(pieceName));
    if (family == PieceFamily::Numbered)
        return std::string();
    return std::nullopt;
}

bool IsRecoveryFileName(const std::string& name, const std::string& stem)
{
    const std::string index = ".par2";
    // The length test comes first so that the cuts below stay within the name.
    if (name.size() < stem.size() + index.size() || !platform::NamesMatch(name.substr(0, stem.size()), stem))
        return false;
    const std::string rest = name.substr(stem.size());
    if (platform::NamesMatch(rest, index))
        return true;
    // ".volE+C.par2"
    if (rest.size() < 4 + 3 + index.size() || !platform::NamesMatch(rest.substr(0, 4), ".vol") ||
        !platform::NamesMatch(rest.substr(rest.size() - index.size()), index))
        return false;
    // For ".vol07+1.par2" this leaves "07+1".
    const std::string numbers = rest.substr(4, rest.size() - 4 - index.size());
    const std::size_t plus = numbers.find('+');
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    // A second '+' lands in the right part and fails there. The numbers are never converted, so
    // their length cannot overflow anything.
    return plus != std::string::npos && digits(numbers.substr(0, plus)) && digits(numbers.substr(plus + 1));
}
