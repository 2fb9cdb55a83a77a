// Piece-set naming: families are told apart by the chosen piece's extension
// and, where the name alone cannot tell, by the names beside it (given as a
// question, never looked up here); the foreign families' names are cut by
// position, the numbered runs' tails read and written as GNU split and
// 7-Zip number them.
#include "naming/naming.h"

#include <optional>

#include "operations/limits.h"
#include "platform/conversions.h"
#include "platform/platform.h"

namespace {

const char* const kOwnExtension = ".cut";
const char* const kSandMFirstExtension = ".0001";
const char* const kListExtension = ".sha256";

// The index just after the last delimiter, 0 when there is none.
std::size_t AfterLastDelimiter(const std::string& path)
{
    for (std::size_t i = path.size(); i > 0; --i)
        if (platform::IsPathDelimiter(path[i - 1]))
            return i;
    return 0;
}

// Drops the last `count` characters; nothing is left when there are fewer.
std::string DropLast(const std::string& text, std::size_t count)
{
    return count >= text.size() ? std::string() : text.substr(0, text.size() - count);
}

// A decimal number as the foreign families write it: no leading zero ("0"
// itself aside), few enough digits to fit.
bool IsPlainNumber(const std::string& text)
{
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos &&
           (text.size() == 1 || text[0] != '0');
}

bool AllDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool AllLetters(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
}

// The symbols of a numbered run: ten digits or 26 lower-case letters.
struct Alphabet {
    explicit Alphabet(bool letters) : first(letters ? 'a' : '0'), size(letters ? 26 : 10) {}
    char Symbol(std::int64_t value) const { return static_cast<char>(first + value); }
    std::int64_t Value(char symbol) const { return symbol - first; }
    bool Holds(char symbol) const { return symbol >= first && symbol < first + size; }
    char first;
    std::int64_t size;
};

// The count of names of `places` symbols whose first is not the last
// symbol; past what a run can reach, a count no number exceeds.
std::int64_t GroupSize(const Alphabet& alphabet, std::size_t places)
{
    constexpr std::int64_t kPastAnyRun = std::int64_t(1) << 60;
    std::int64_t count = alphabet.size - 1;
    for (std::size_t i = 1; i < places; ++i) {
        if (count > kPastAnyRun / alphabet.size)
            return kPastAnyRun;
        count *= alphabet.size;
    }
    return count;
}

// The value of symbols read as a number in the alphabet's base; -1 when one
// is not of it or the number would not fit.
std::int64_t ValueOf(const std::string& symbols, const Alphabet& alphabet)
{
    std::int64_t value = 0;
    for (const char c : symbols) {
        if (!alphabet.Holds(c) || value > (std::int64_t(1) << 58) / alphabet.size)
            return -1;
        value = value * alphabet.size + alphabet.Value(c);
    }
    return value;
}

// The pieces past 9 of the foreign families, which number without padding
// after the name's last dot: ".12" (Hacha), ".kk12" (KFK), ".00012" (S&M,
// whose pieces are ".000" and the number). Nothing for other names.
std::optional<PieceSetPattern> ForeignPastNine(const std::string& chosenName, const std::string& extension)
{
    const std::string tail = extension.empty() ? std::string() : extension.substr(1);
    if (tail.size() >= 2 && IsPlainNumber(tail))
        return PieceSetPattern{PieceFamily::Hacha, DropLast(chosenName, tail.size()), 0};
    if (tail.size() >= 4 && LowerAscii(tail.substr(0, 2)) == "kk" && IsPlainNumber(tail.substr(2)))
        return PieceSetPattern{PieceFamily::Kfk, DropLast(chosenName, tail.size() - 2), 0};
    if (tail.size() >= 5 && tail.compare(0, 3, "000") == 0 && tail[3] != '0' && IsPlainNumber(tail.substr(3)))
        return PieceSetPattern{PieceFamily::SandM, DropLast(chosenName, tail.size() - 3), 1};
    return std::nullopt;
}

// What an extension makes of a file by its name alone.
enum class ExtensionKind {
    Other,     // no piece number: "f.iso", "f.ab"
    Own,       // ".cut", in any letter case
    Numbered,  // a numbered slice's number: ".000", ".001", ".1000"
    Foreign,   // a foreign piece's number, digits after an optional "kk": ".0", ".12", ".kk0", ".0001"
};

ExtensionKind KindOfExtension(const std::string& extension)
{
    if (LowerAscii(extension) == kOwnExtension)
        return ExtensionKind::Own;
    if (extension.empty())
        return ExtensionKind::Other;
    std::string number = extension.substr(1);
    if (NumberedPieceNumber(number) >= 0)
        return ExtensionKind::Numbered;
    if (LowerAscii(number).rfind("kk", 0) == 0)
        number = number.substr(2);
    return AllDigits(number) ? ExtensionKind::Foreign : ExtensionKind::Other;
}

// The family of a piece with this extension. An extension that is neither
// ".cut" nor a numbered slice's is taken as a foreign family's by its
// length: five characters S&M's (".0001"), four KFK's (".kk0"), any other
// Hacha's (".0").
PieceFamily FamilyOf(const std::string& extension)
{
    switch (KindOfExtension(extension)) {
    case ExtensionKind::Own: return PieceFamily::Own;
    case ExtensionKind::Numbered: return PieceFamily::Numbered;
    case ExtensionKind::Foreign:
    case ExtensionKind::Other: break;
    }
    switch (extension.size()) {
    case 5: return PieceFamily::SandM;
    case 4: return PieceFamily::Kfk;
    default: return PieceFamily::Hacha;
    }
}

}  // namespace

std::int64_t NumberedPieceNumber(const std::string& digits, std::size_t width)
{
    if (digits.size() < width || digits.size() > 18 || (digits.size() > width && digits[0] == '0'))
        return -1;
    std::int64_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ')
        return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string("<>:\"/\\|?*").find(c) != std::string::npos)
            return false;
    // Windows opens a device under these names, whatever follows a dot.
    std::string stem = LowerAscii(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
        if (stem == device)
            return false;
    if (stem.size() < 4 || (stem.rfind("com", 0) != 0 && stem.rfind("lpt", 0) != 0))
        return true;
    // COM1 to COM9 and LPT1 to LPT9, and with the superscript digits one,
    // two and three (U+00B9, U+00B2, U+00B3 in UTF-8), devices too.
    const std::string number = stem.substr(3);
    for (const char* device : {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"})
        if (number == device)
            return false;
    return !(number.size() == 1 && number[0] >= '1' && number[0] <= '9');
}

bool IsValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        const std::uint32_t least = length == 3 ? 0x800u : 0x10000u;
        if ((length > 2 && code < least) || code > 0x10FFFFu || (code >= 0xD800u && code <= 0xDFFFu))
            return false;
        i += length;
    }
    return true;
}

bool IsPieceName(const std::string& name)
{
    switch (KindOfExtension(ExtractFileExt(name))) {
    case ExtensionKind::Own: return name.size() > 5 && name[0] >= '1' && name[0] <= '9';
    case ExtensionKind::Numbered:
    case ExtensionKind::Foreign: return true;
    case ExtensionKind::Other: return false;
    }
    return false;
}

std::string ExtractFileName(const std::string& path)
{
    return path.substr(AfterLastDelimiter(path));
}

std::string ExtractFileDir(const std::string& path)
{
    std::string dir = path.substr(0, AfterLastDelimiter(path));
    // A final separator goes, unless it is a root's: "C:\" or a lone "\".
    if (dir.size() >= 2 && dir.back() == platform::kDirSeparator && !platform::IsPathDelimiter(dir[dir.size() - 2]))
        dir.pop_back();
    return dir;
}

std::string ExtractFileExt(const std::string& path)
{
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < AfterLastDelimiter(path))
        return std::string();
    return path.substr(dot);
}

std::string JoinPath(const std::string& directory, const std::string& name)
{
    if (!directory.empty() && directory.back() == platform::kDirSeparator)
        return directory + name;
    return directory + platform::kDirSeparator + name;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool StartsARestoreByName(const std::string& path)
{
    const std::string extension = LowerAscii(ExtractFileExt(path));
    const ExtensionKind kind = KindOfExtension(extension);
    if (kind == ExtensionKind::Own || kind == ExtensionKind::Numbered)
        return true;
    for (const char* first : {".0", ".kk0", kSandMFirstExtension, ".00", ".aa"})
        if (extension == first)
            return true;
    return false;
}

std::string CutPieceName(const std::string& sourceName, std::int32_t k)
{
    return IntToStr(k) + sourceName + kOwnExtension;
}

std::string NumberedCutPieceName(const std::string& sourceName, std::int64_t n)
{
    return PieceNameAt(PieceSetPattern{PieceFamily::Numbered, sourceName + ".", 1}, n);
}

PieceSetPattern PieceSetPatternOf(const std::string& chosenName)
{
    const std::string extension = ExtractFileExt(chosenName);
    const PieceFamily family = FamilyOf(extension);
    if (family == PieceFamily::Own) {
        // Keep L - 5 characters from the second: drop the digit and ".cut".
        const std::size_t keep = chosenName.size() > 5 ? chosenName.size() - 5 : 0;
        return {family, chosenName.substr(1, keep), 1, extension};
    }
    if (family == PieceFamily::Numbered)  // any piece: the base keeps the dot
        return {family, DropLast(chosenName, extension.size() - 1), 1};
    if (const std::optional<PieceSetPattern> pastNine = ForeignPastNine(chosenName, extension))
        return *pastNine;
    return {family, DropLast(chosenName, 1), extension == kSandMFirstExtension ? 1 : 0};
}

std::string NumberedTail(std::int64_t n, std::size_t width, bool letters, bool widens)
{
    const Alphabet alphabet(letters);
    std::string prefix;
    std::size_t places = width;
    if (widens) {
        for (std::int64_t group = GroupSize(alphabet, places); n >= group; group = GroupSize(alphabet, places)) {
            n -= group;
            prefix += alphabet.Symbol(alphabet.size - 1);
            ++places;
        }
    }
    std::string symbols;
    do {
        symbols.insert(symbols.begin(), alphabet.Symbol(n % alphabet.size));
        n /= alphabet.size;
    } while (n > 0);
    if (symbols.size() < places)
        symbols.insert(0, places - symbols.size(), alphabet.first);
    return prefix + symbols;
}

std::int64_t NumberedTailNumber(const std::string& tail, std::size_t width, bool letters, bool widens)
{
    const Alphabet alphabet(letters);
    if (tail.size() < width || (!letters && tail.size() > 18) || (letters && tail.size() > 12))
        return -1;
    if (!widens) {
        if (tail.size() > width && tail[0] == alphabet.first)
            return -1;
        return ValueOf(tail, alphabet);
    }
    // The last symbols in front, one for each widening, and then as many
    // places as the run had, plus one for each.
    const char last = alphabet.Symbol(alphabet.size - 1);
    std::size_t widenings = 0;
    while (widenings < tail.size() && tail[widenings] == last)
        ++widenings;
    if (tail.size() != width + 2 * widenings)
        return -1;
    const std::int64_t within = ValueOf(tail.substr(widenings), alphabet);
    if (within < 0)
        return -1;
    std::int64_t before = 0;
    for (std::size_t k = 0; k < widenings; ++k)
        before += GroupSize(alphabet, width + k);
    return before + within;
}

std::int64_t PieceNumberIn(const PieceSetPattern& pattern, const std::string& name)
{
    const std::string& base = pattern.baseName;
    if (pattern.family == PieceFamily::Own) {
        const std::string rest = base + pattern.ownExtension;
        if (name.size() == rest.size() + 1 && name[0] >= '1' && name[0] <= '9' &&
            platform::NamesMatch(name.substr(1), rest))
            return name[0] - '0';
        return -1;
    }
    // An S&M set's base ends in "000": a four-digit name past 9 (".0010")
    // is of the world's four-digit set that the folder would have shown,
    // had its ".0010" been there; behind S&M's ninth piece it is a later
    // piece all the same.
    const std::size_t stem = base.size() >= 3 ? base.size() - 3 : 0;
    if (pattern.family == PieceFamily::SandM && base.size() >= 3 && base.compare(stem, 3, "000") == 0 &&
        name.size() == stem + 4 && platform::NamesMatch(name.substr(0, stem), base.substr(0, stem))) {
        const std::int64_t number = NumberedPieceNumber(name.substr(stem), 4);
        if (number >= 10)
            return number;
    }
    if (name.size() <= base.size() || !platform::NamesMatch(name.substr(0, base.size()), base))
        return -1;
    const std::string tail = name.substr(base.size());
    if (pattern.family != PieceFamily::Numbered)
        return IsPlainNumber(tail) ? NumberedPieceNumber(tail, 1) : -1;
    const std::size_t width = static_cast<std::size_t>(pattern.digits);
    const std::int64_t number = NumberedTailNumber(tail, width, pattern.letters, pattern.widens);
    if (number >= 0 || width != 2)
        return number;
    return NumberedTailNumber(tail, width, pattern.letters, !pattern.widens);
}

PieceSetPattern PieceSetPatternAmong(const std::string& chosenName, const std::vector<std::string>& names,
                                     const HoldsName& holds)
{
    const PieceSetPattern byName = PieceSetPatternOf(chosenName);
    const std::string extension = ExtractFileExt(chosenName);
    if (byName.family == PieceFamily::Own || extension.size() < 3)
        return byName;
    const std::string tail = extension.substr(1);
    const std::string base = DropLast(chosenName, tail.size());  // keeps the dot
    const auto numbered = [&base](std::size_t width, bool letters, bool widens) {
        PieceSetPattern pattern{PieceFamily::Numbered, base, letters ? 0 : 1};
        pattern.digits = static_cast<std::int32_t>(width);
        pattern.letters = letters;
        pattern.widens = widens;
        return pattern;
    };
    if (AllLetters(tail)) {
        const PieceSetPattern two = numbered(2, true, !holds(base + "za"));
        if (holds(base + "aa") && NumberedTailNumber(tail, 2, true, two.widens) >= 0)
            return two;
        if (tail.size() > 2 && holds(base + std::string(tail.size(), 'a')))
            return numbered(tail.size(), true, false);
        return byName;
    }
    if (!AllDigits(tail))
        return byName;
    PieceSetPattern two = numbered(2, false, !holds(base + "90"));
    if (holds(base + "00") && NumberedTailNumber(tail, 2, false, two.widens) >= 0)
        return two;
    two.widens = false;
    if (tail.size() == 2 && holds(base + "01"))
        return two;
    if (IsPlainNumber(tail) && holds(base + "0") && !holds(base + "00") && !holds(base + "000") && !holds(base + "001"))
        return PieceSetPattern{PieceFamily::Hacha, base, 0};
    if (byName.family == PieceFamily::Numbered || tail.size() < 4)
        return byName;
    const PieceSetPattern wide = numbered(tail.size(), false, false);
    if (holds(PieceNameAt(wide, 0)))
        return wide;
    if (holds(PieceNameAt(wide, 1))) {
        if (NumberedPieceNumber(tail, tail.size()) >= 10 || holds(PieceNameAt(wide, 10)))
            return wide;
        if (byName.family == PieceFamily::SandM && tail.size() == 4) {
            const PieceSetPattern sandM{PieceFamily::SandM, DropLast(chosenName, 1), 1};
            // Beside a four-digit name past 9 (".0011") it is the world's
            // four-digit set that lost its ".0010", and its gap shows.
            for (const std::string& name : names)
                if (name.size() == chosenName.size() && PieceNumberIn(sandM, name) >= 10)
                    return wide;
            return sandM;
        }
    }
    return byName;
}

std::string RestoredNameOfSet(const PieceSetPattern& pattern, const std::string& chosenName)
{
    if (pattern.family != PieceFamily::Numbered)
        return RestoredFileName(chosenName);
    const std::string& base = pattern.baseName;
    return !base.empty() && base.back() == '.' ? base.substr(0, base.size() - 1) : base;
}

std::string PieceNameAt(const PieceSetPattern& pattern, std::int64_t n)
{
    if (pattern.family == PieceFamily::Own)
        return IntToStr(n) + pattern.baseName + pattern.ownExtension;
    if (pattern.family == PieceFamily::Numbered)
        return pattern.baseName +
               NumberedTail(n, static_cast<std::size_t>(pattern.digits), pattern.letters, pattern.widens);
    return pattern.baseName + IntToStr(n);
}

std::string RestoredFileName(const std::string& chosenName)
{
    // A foreign piece past 9: its name without the number and its dot.
    if (ForeignPastNine(chosenName, ExtractFileExt(chosenName)))
        return DropLast(chosenName, ExtractFileExt(chosenName).size());
    switch (FamilyOf(ExtractFileExt(chosenName))) {
    case PieceFamily::Own: return PieceSetPatternOf(chosenName).baseName;
    case PieceFamily::Hacha: return DropLast(chosenName, 2);
    case PieceFamily::Kfk: return DropLast(chosenName, 4);
    case PieceFamily::SandM: return DropLast(chosenName, 5);
    case PieceFamily::Numbered: return DropLast(chosenName, ExtractFileExt(chosenName).size());
    }
    return std::string();
}

std::int64_t ListedPieceNumber(const PieceSetPattern& pattern, const std::string& name)
{
    if (pattern.family != PieceFamily::Numbered) {
        for (std::int64_t n = 1; n <= kMostPieces; ++n)
            if (platform::NamesMatch(name, PieceNameAt(pattern, n)))
                return n;
        return -1;
    }
    const std::string& base = pattern.baseName;
    if (name.size() <= base.size() || !platform::NamesMatch(name.substr(0, base.size()), base))
        return -1;
    return NumberedPieceNumber(name.substr(base.size()), static_cast<std::size_t>(pattern.digits));
}

std::string ChecksumListName(const std::string& fileName)
{
    return fileName + kOwnExtension + kListExtension;
}

std::string NumberedListName(const std::string& fileName)
{
    return fileName + kListExtension;
}

std::string CrcFileName(const std::string& fileName)
{
    return fileName + ".crc";
}
