// Piece-set naming: families are told apart by the chosen piece's extension
// alone, and every name is cut by position, never parsed.
#include "naming.h"

#include "conversions.h"
#include "platform.h"

namespace {

// Sorts a chosen piece's name into a family and derives from it the names of the other pieces and
// of the restored file. FamilyOf decides by the extension; PieceSetPatternOf then cuts the name
// down to a fixed base, and PieceNameAt puts a number back into that base, so both must agree on
// where the number stands. The other functions split and join paths or check names and bytes. No
// state is kept between calls.
const char* const kOwnExtension = ".cut";
const char* const kSandMFirstExtension = ".0001";

// The index just after the last delimiter, 0 when there is none.
std::size_t AfterLastDelimiter(const std::string& path)
{
    // `i` stays one past the character tested, so the unsigned index never drops below zero, even
    // for an empty path.
    for (std::size_t i = path.size(); i > 0; --i)
        if (platform::IsPathDelimiter(path[i - 1]))
            return i;
    return 0;
}

// Drops the last `count` characters; nothing is left when there are fewer.
std::string DropLast(const std::string& text, std::size_t count)
{
    // The comparison comes first because the unsigned subtraction would wrap for a text shorter
    // than `count`.
    return count >= text.size() ? std::string() : text.substr(0, text.size() - count);
}

// The order of the tests matters: ".001" has four characters and would pass for Kfk by its length,
// so the numbered test runs before the switch. ".0001" fails that test through its extra leading
// zero and reaches SandM. Hacha is also the answer for an empty extension, so a family alone does
// not prove that a name is a piece's.
PieceFamily FamilyOf(const std::string& extension)
{
    if (LowerAscii(extension) == kOwnExtension)
        return PieceFamily::Own;
    if (!extension.empty() && NumberedPieceNumber(extension.substr(1)) >= 0)
        return PieceFamily::Numbered;
    switch (extension.size()) {
    case 5: return PieceFamily::SandM;
    case 4: return PieceFamily::Kfk;
    default: return PieceFamily::Hacha;
    }
}

}  // namespace

const char* const kPieceSetFileFilter = "Archivos cortados|*.cut;*.0;*.kk0;*.0001|"
                                        "Archivos talvados(*.cut)|*.cut|"
                                        "Archivos Hacha, Otros (*.0)|*.0|"
                                        "Archivos KFK(*.kk0)|*.kk0|"
                                        "Archivos S&M(*.0001)|*.0001|"
                                        "Archivos divididos (*.001)|*.001";

std::int64_t NumberedPieceNumber(const std::string& digits, std::size_t width)
{
    // Eighteen digits always fit in 64 bits, so the sum below cannot overflow. With width 3, "017"
    // gives 17 and "1000" gives 1000, but "0100" is refused, which leaves each number a single
    // spelling.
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
    // Without the cast, bytes of 0x80 and above would be negative where char is signed, and names
    // with accented letters would be refused as control characters.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string("<>:\"/\\|?*").find(c) != std::string::npos)
            return false;
    // Windows opens a device under these names, whatever follows a dot.
    std::string stem = LowerAscii(name.substr(0, name.find('.')));
    // Spaces before the dot must go first: "con .txt" has the stem "con " and is refused as "con".
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
        if (stem == device)
            return false;
    return !(stem.size() == 4 && (stem.rfind("com", 0) == 0 || stem.rfind("lpt", 0) == 0) && stem[3] >= '1' &&
             stem[3] <= '9');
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
        // C0 and C1 could only begin overlong forms of ASCII; leaving them out here is why
        // two-byte sequences need no least value below.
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
        // E0 80 80 decodes to 0, below 0x800, and is overlong; ED A0 80 gives 0xD800, a surrogate;
        // F4 90 80 80 gives 0x110000, beyond the last code point.
        if ((length > 2 && code < least) || code > 0x10FFFFu || (code >= 0xD800u && code <= 0xDFFFu))
            return false;
        i += length;
    }
    return true;
}

bool IsPieceName(const std::string& name)
{
    const std::string extension = ExtractFileExt(name);
    // Six characters is the shortest own piece: the digit, one character of name and ".cut".
    if (LowerAscii(extension) == kOwnExtension)
        return name.size() > 5 && name[0] >= '1' && name[0] <= '9';
    std::string number = extension.empty() ? std::string() : extension.substr(1);
    if (LowerAscii(number).rfind("kk", 0) == 0)
        number = number.substr(2);
    return !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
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
    // In "dir.d/name" the dot is at 3 and the name starts at 6, so the dot belongs to the folder
    // and there is no extension.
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
    // Bytes outside A to Z stay as they are, so UTF-8 sequences survive and the locale plays no
    // part.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool HasPieceSetExtension(const std::string& path)
{
    const std::string extension = LowerAscii(ExtractFileExt(path));
    for (const char* offered : {kOwnExtension, ".0", ".kk0", kSandMFirstExtension})
        if (extension == offered)
            return true;
    // FamilyOf is asked about numbered pieces only, since its other answers rest on length: ".txt"
    // would count as Kfk.
    return FamilyOf(extension) == PieceFamily::Numbered;
}

std::string CutPieceName(const std::string& sourceName, std::int32_t k)
{
    // PieceSetPatternOf drops exactly one leading character, so the name reads back correctly only
    // while `k` has one digit.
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
        // "2video.avi.cut" has 14 characters, so 9 are kept from the second on: "video.avi".
        return {family, chosenName.substr(1, keep), 1, extension};
    }
    if (family == PieceFamily::Numbered)  // any piece: the base keeps the dot
        return {family, DropLast(chosenName, extension.size() - 1), 1};
    // Only the last digit goes: "a.kk0" becomes "a.kk" counted from 0, and "a.0001" becomes
    // "a.000" counted from 1.
    return {family, DropLast(chosenName, 1), extension == kSandMFirstExtension ? 1 : 0};
}

std::string PieceNameAt(const PieceSetPattern& pattern, std::int64_t n)
{
    if (pattern.family == PieceFamily::Own)
        return IntToStr(n) + pattern.baseName + pattern.ownExtension;
    if (pattern.family == PieceFamily::Numbered) {
        const std::string digits = IntToStr(n);
        const std::size_t width = static_cast<std::size_t>(pattern.digits);
        // With width 3, 17 becomes "017" and 1000 stays as it is; the test keeps the unsigned
        // difference from wrapping for longer numbers.
        return pattern.baseName + std::string(digits.size() < width ? width - digits.size() : 0, '0') + digits;
    }
    return pattern.baseName + IntToStr(n);
}

std::string RestoredFileName(const std::string& chosenName)
{
    // Unlike the pattern's base, the result loses the whole extension, dot included: "a.avi.kk0"
    // gives "a.avi".
    switch (FamilyOf(ExtractFileExt(chosenName))) {
    case PieceFamily::Own: return PieceSetPatternOf(chosenName).baseName;
    case PieceFamily::Hacha: return DropLast(chosenName, 2);
    case PieceFamily::Kfk: return DropLast(chosenName, 4);
    case PieceFamily::SandM: return DropLast(chosenName, 5);
    case PieceFamily::Numbered: return DropLast(chosenName, ExtractFileExt(chosenName).size());
    }
    return std::string();
}
