// Reading a ".crc" file.
#include "crc_file.h"

#include <charconv>

#include "conversions.h"
#include "naming.h"
#include "text_lines.h"

namespace {

[[noreturn]] void Malformed(const std::string& why)
{
    throw CrcFileError(why);
}

}  // namespace

CrcFile ParseCrcFile(const std::string& text)
{
    CrcFile file;
    std::string name, nameUtf8;
    bool haveSize = false, haveCrc = false;
    const std::vector<std::string> fileLines = TextLines(text);
    for (std::size_t index = 0; index < fileLines.size(); ++index) {
        const std::string& line = fileLines[index];
        const std::int64_t number = static_cast<std::int64_t>(index) + 1;
        // Only a line without any character is skipped; one of blanks has no "=" and is malformed.
        if (line.empty())
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || line.find('\0') != std::string::npos)
            Malformed("la línea " + IntToStr(number) + " no es \"clave=valor\"");
        // The first "=" divides the line, so a value may hold more of them: "filename=a=b.txt"
        // names "a=b.txt". Keys match in either case, and unknown ones are passed over.
        const std::string key = LowerAscii(line.substr(0, equals)), value = line.substr(equals + 1);
        if (key == "filename") {
            name = value;
        } else if (key == "filenameutf8") {
            nameUtf8 = value;
        } else if (key == "size") {
            const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), file.size);
            // from_chars stops quietly at the first character it cannot use and accepts a minus,
            // so "12 KB" and "-5" need their own tests.
            if (value.empty() || error != std::errc() || stop != value.data() + value.size() || file.size < 0)
                Malformed("el tamaño \"" + value + "\" no es un número de bytes");
            haveSize = true;
        } else if (key == "crc32") {
            std::uint32_t crc = 0;
            const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), crc, 16);
            // Leading zeros are required, and eight digits cannot exceed 32 bits.
            if (value.size() != 8 || error != std::errc() || stop != value.data() + value.size())
                Malformed("la suma \"" + value + "\" no tiene 8 cifras hexadecimales");
            if (crc != 0)
                file.crc32 = crc;
            // Set for a zero too: the line is present, there is just no sum to compare.
            haveCrc = true;
        }
    }
    if (!haveSize || !haveCrc)
        Malformed(haveSize ? "le falta crc32=" : "le falta size=");
    // Chosen after the last line, so the order of the two keys does not matter. With neither
    // present the name is empty, which is no error here.
    file.fileName = nameUtf8.empty() ? name : nameUtf8;
    return file;
}
