// The join scripts' texts.
#include "operations/join_scripts.h"

#include "platform/conversions.h"

namespace {

// A name between double quotes in a batch file: "%" doubled, as cmd reads
// it in a batch file; the other characters that cmd treats apart (&, |, <,
// >, ^) are plain text inside the quotes, and no Windows name holds a quote.
std::string BatchQuoted(const std::string& name)
{
    std::string quoted = "\"";
    for (const char c : name)
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    return quoted + "\"";
}

// A name between single quotes for sh: a quote inside it ends the quoting,
// is written escaped, and the quoting starts again.
std::string ShellQuoted(const std::string& name)
{
    std::string quoted = "'";
    for (const char c : name)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Room for a line of cmd's, which takes 8191 characters.
constexpr std::size_t kBatchLine = 8000;
// Pieces per "cat": far within any system's argument limit.
constexpr std::size_t kShellGroup = 500;

}  // namespace

std::string BatchJoinScript(const std::string& fileName, const std::vector<std::string>& pieceNames, std::int64_t size)
{
    const std::string file = BatchQuoted(fileName);
    const std::string bytes = IntToStr(size);
    std::string text = "@echo off\r\n"
                       "chcp 65001 >nul\r\n"
                       "rem Une las " +
                       IntToStr(static_cast<std::int64_t>(pieceNames.size())) + " piezas de " + file +
                       " (talvador-cli) y comprueba su tamaño.\r\n"
                       "cd /d \"%~dp0\"\r\n";
    std::size_t next = 0;
    bool first = true;
    while (next < pieceNames.size()) {
        // The first line writes the file from its first pieces; each later
        // one appends to it, "copy /b" reading the file as its first source.
        std::string line = "copy /y /b " + (first ? std::string() : file + "+");
        std::size_t inLine = 0;
        while (next < pieceNames.size()) {
            const std::string piece = BatchQuoted(pieceNames[next]);
            if (inLine > 0 && line.size() + piece.size() + file.size() + 16 > kBatchLine)
                break;
            line += (inLine > 0 ? "+" : "") + piece;
            ++inLine;
            ++next;
        }
        text += line + " " + file + " >nul\r\nif errorlevel 1 goto fallo\r\n";
        first = false;
    }
    text += "for %%A in (" + file + ") do if not \"%%~zA\"==\"" + bytes + "\" goto fallo\r\n" + "echo " + file + ": " +
            bytes +
            " bytes, restaurado.\r\n"
            "exit /b 0\r\n"
            ":fallo\r\n"
            "echo No se pudo restaurar " +
            file + " con sus " + bytes +
            " bytes.\r\n"
            "exit /b 1\r\n";
    return text;
}

std::string ShellJoinScript(const std::string& fileName, const std::vector<std::string>& pieceNames,
                            const std::string& listName, std::int64_t size)
{
    const std::string file = ShellQuoted(fileName);
    std::string text = "#!/bin/sh\n"
                       "# Une las " +
                       IntToStr(static_cast<std::int64_t>(pieceNames.size())) + " piezas de " + file +
                       " (talvador-cli) y las comprueba.\n"
                       "cd \"$(dirname \"$0\")\" || exit 1\n";
    for (std::size_t group = 0; group < pieceNames.size(); group += kShellGroup) {
        std::string line = "cat";
        for (std::size_t i = group; i < pieceNames.size() && i < group + kShellGroup; ++i)
            line += " " + ShellQuoted(pieceNames[i]);
        text += line + (group == 0 ? " > " : " >> ") + file + " || exit 1\n";
    }
    if (!listName.empty())
        text += "sha256sum -c " + ShellQuoted(listName) + "\n";
    else
        text += "test \"$(wc -c < " + file + ")\" -eq " + IntToStr(size) +
                " || { printf 'No se pudo restaurar %s con sus " + IntToStr(size) + " bytes.\\n' " + file +
                " >&2; exit 1; }\n";
    return text;
}
