// Reading and writing sha256sum's lists.
#include "checksum_list.h"

#include "conversions.h"
#include "text_lines.h"

namespace {

constexpr std::size_t kHexDigits = 64;

// Gives -1 for any other character, which ReadDigest tells from a digit by its sign.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ReadDigest(const std::string& hex, Sha256Digest& digest)
{
    // The length is settled first, so that the pairs read below stay inside the text. A bad digit
    // further on leaves `digest` partly filled; the caller then gives up the entry.
    if (hex.size() != kHexDigits)
        return false;
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = HexValue(hex[2 * i]), low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        digest[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

// GNU's escapes undone: "\\", "\n", "\r"; false on any other.
bool Unescape(const std::string& escaped, std::string& name)
{
    name.clear();
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            name += escaped[i];
            continue;
        }
        // A backslash at the very end has nothing to escape.
        if (++i == escaped.size())
            return false;
        switch (escaped[i]) {
        case '\\': name += '\\'; break;
        case 'n': name += '\n'; break;
        case 'r': name += '\r'; break;
        default: return false;
        }
    }
    return true;
}

// One line without its end; false when it is no entry.
bool ParseLine(std::string line, ChecksumLine& entry)
{
    // The mark stands before the whole line in both forms, so it is taken off before the form is
    // told.
    const bool escaped = !line.empty() && line[0] == '\\';
    if (escaped)
        line.erase(0, 1);
    std::string name;
    const std::string tag = "SHA256 (";
    if (line.compare(0, tag.size(), tag) == 0) {
        // The last ") = " is the one that counts, as a name may hold it too: "SHA256 (a) = b) =
        // ..." names "a) = b".
        const std::size_t close = line.rfind(") = ");
        if (close == std::string::npos || close < tag.size() || !ReadDigest(line.substr(close + 4), entry.digest))
            return false;
        name = line.substr(tag.size(), close - tag.size());
    } else {
        // At least the digest, a space, the mode character and one character of name: 67 in all.
        // This test goes first because the next ones index characters 64 and 65.
        if (line.size() < kHexDigits + 3 || line[kHexDigits] != ' ' ||
            (line[kHexDigits + 1] != ' ' && line[kHexDigits + 1] != '*') ||
            !ReadDigest(line.substr(0, kHexDigits), entry.digest))
            return false;
        name = line.substr(kHexDigits + 2);
    }
    // Without the mark, a backslash in the name is an ordinary character and stays.
    if (escaped)
        return Unescape(name, entry.name) && !entry.name.empty();
    entry.name = name;
    return !name.empty();
}

}  // namespace

std::string FormatChecksumList(const std::vector<ChecksumLine>& lines)
{
    std::string text;
    for (const ChecksumLine& line : lines) {
        std::string name;
        bool escaped = false;
        for (const char c : line.name) {
            switch (c) {
            case '\\':
                name += "\\\\";
                escaped = true;
                break;
            case '\n':
                name += "\\n";
                escaped = true;
                break;
            case '\r':
                name += "\\r";
                escaped = true;
                break;
            default: name += c;
            }
        }
        // The mark goes before the digest but is known only once the whole name has been gone
        // through. The name a\b is written as a\\b, on a line that begins with a backslash.
        text += (escaped ? "\\" : "") + HexOf(line.digest) + "  " + name + "\n";
    }
    return text;
}

std::vector<ChecksumLine> ParseChecksumList(const std::string& text)
{
    std::vector<ChecksumLine> lines;
    const std::vector<std::string> fileLines = TextLines(text);
    for (std::size_t index = 0; index < fileLines.size(); ++index) {
        const std::string& line = fileLines[index];
        // Blank lines count too, so the number in the error is the line's place in the text.
        const std::int64_t number = static_cast<std::int64_t>(index) + 1;
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        ChecksumLine entry;
        // A NUL would otherwise pass into the name unnoticed. One bad line ends the reading, and
        // the entries before it are not returned.
        if (line.find('\0') != std::string::npos || !ParseLine(line, entry))
            throw ChecksumListError("la línea " + IntToStr(number) + " no es una suma SHA-256 y un nombre");
        lines.push_back(std::move(entry));
    }
    return lines;
}
