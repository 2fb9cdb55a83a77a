// Reading and writing sha256sum's lists.
#include "sets/checksum_list.h"

#include "platform/conversions.h"
#include "sets/text_lines.h"

namespace {

constexpr std::size_t kHexDigits = 64;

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

// How the untagged lines of one list separate digest and name, as
// sha256sum -c decides it on the first such line and holds to it: a blank
// or tab, then " " (text) or "*" (binary) before the name; or, where the
// first line has neither, the name right after the blank (BSD's reversed
// form), and then every later line too.
enum class Separation { Undecided, Standard, Reversed };

// "./name" and ".//name" name the file beside the list, as "name" does.
std::string BesideTheList(std::string name)
{
    while (name.size() > 2 && name.compare(0, 2, "./") == 0) {
        name.erase(0, 2);
        while (name.size() > 1 && name[0] == '/')
            name.erase(0, 1);
    }
    return name;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The tagged form: "SHA256 (name) = hash", the blanks around "(" and "="
// optional as sha256sum reads them.
bool ParseTagged(const std::string& line, std::string& name, Sha256Digest& digest)
{
    const std::string tag = "SHA256";
    if (line.compare(0, tag.size(), tag) != 0)
        return false;
    std::size_t at = tag.size();
    if (at < line.size() && line[at] == ' ')
        ++at;
    if (at >= line.size() || line[at] != '(')
        return false;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close <= at)
        return false;
    std::size_t value = close + 1;
    while (value < line.size() && IsBlank(line[value]))
        ++value;
    if (value >= line.size() || line[value] != '=')
        return false;
    ++value;
    while (value < line.size() && IsBlank(line[value]))
        ++value;
    name = line.substr(at + 1, close - at - 1);
    return ReadDigest(line.substr(value), digest);
}

// One line without its end, its leading blanks gone; false when it is no
// entry.
bool ParseLine(std::string line, ChecksumLine& entry, Separation& separation)
{
    const bool escaped = !line.empty() && line[0] == '\\';
    if (escaped)
        line.erase(0, 1);
    std::string name;
    if (!ParseTagged(line, name, entry.digest)) {
        if (line.size() < kHexDigits + 2 || !IsBlank(line[kHexDigits]) ||
            !ReadDigest(line.substr(0, kHexDigits), entry.digest))
            return false;
        std::size_t at = kHexDigits + 1;
        const bool marked = line.size() - at > 1 && (line[at] == ' ' || line[at] == '*');
        if (!marked || separation == Separation::Reversed) {
            if (separation == Separation::Standard)
                return false;
            separation = Separation::Reversed;
        } else {
            separation = Separation::Standard;
            ++at;
        }
        name = line.substr(at);
    }
    if (escaped && !Unescape(name, entry.name))
        return false;
    if (!escaped)
        entry.name = name;
    entry.name = BesideTheList(entry.name);
    // A name of blanks alone names no file sha256sum -c could open.
    return entry.name.find_first_not_of(" \t") != std::string::npos;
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
        text += (escaped ? "\\" : "") + HexOf(line.digest) + "  " + name + "\n";
    }
    return text;
}

std::vector<ChecksumLine> ParseChecksumList(const std::string& text)
{
    std::vector<ChecksumLine> lines;
    Separation separation = Separation::Undecided;
    const std::vector<std::string> fileLines = TextLines(text);
    for (std::size_t index = 0; index < fileLines.size(); ++index) {
        const std::string& line = fileLines[index];
        const std::int64_t number = static_cast<std::int64_t>(index) + 1;
        const std::size_t start = line.find_first_not_of(" \t");
        // Blank lines and "#" comments are skipped, as sha256sum -c does.
        if (start == std::string::npos || line[start] == '#')
            continue;
        ChecksumLine entry;
        if (line.find('\0') != std::string::npos || !ParseLine(line.substr(start), entry, separation))
            throw ChecksumListError(CheckFileProblem{CheckFileFault::NotDigestAndName, number});
        lines.push_back(std::move(entry));
    }
    return lines;
}
