// talvador-cli on Windows writes to a console through WriteConsoleW: names
// of every script and the program's own texts reach its screen as their
// characters, whatever the console's code page. Into a file or a pipe it
// writes UTF-8 with lines ending in CR LF.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "cli_process.h"
#include "naming/naming.h"
#include "test_files.h"
#include "platform/wide_names.h"

namespace {

using cli_test::Process;
using cli_test::Result;
using cli_test::RunCli;

// The screen of the console that the test shares with the program.
class Screen {
public:
    Screen()
        : handle_(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr))
    {
    }
    ~Screen() { CloseHandle(handle_); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    HANDLE Handle() const { return handle_; }

private:
    HANDLE handle_;
};

// The console's screen, cleared: the cursor at its top left.
void ClearScreen()
{
    const Screen console;
    const HANDLE screen = console.Handle();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen, &info);
    DWORD written = 0;
    FillConsoleOutputCharacterW(screen, L' ', static_cast<DWORD>(info.dwSize.X) * info.dwSize.Y, {0, 0}, &written);
    SetConsoleCursorPosition(screen, {0, 0});
}

// The lines of the console's screen above its cursor, without the blanks
// that fill each line, in UTF-8.
std::string ScreenText()
{
    const Screen console;
    const HANDLE screen = console.Handle();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen, &info);
    std::string text;
    std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT row = 0; row < info.dwCursorPosition.Y; ++row) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, line.data(), info.dwSize.X, {0, row}, &read);
        const std::size_t end = line.find_last_not_of(L' ', read);
        text += platform::Utf8(line.data(), end == std::wstring::npos ? 0 : end + 1) + "\n";
    }
    return text;
}

TEST(Console, NamesAndTextsReachTheScreenAsCharacters)
{
    cli_test::ShareAConsoleWithChildren();
    for (const std::string name : {"表ソ予 ビデオ.mp4", "Видео отпуск.avi", "Διακοπές ñ€.mkv"}) {
        SCOPED_TRACE(name);
        const testfiles::TempDir dir;
        testfiles::Write(dir / name, testfiles::Pattern(3000));
        ASSERT_EQ(RunCli({"cortar", name, "-n", "2", "-q"}, dir.Dir()).exitCode, 0);

        ClearScreen();
        Process examine({"examinar", "1" + name + ".cut"}, dir.Dir(), cli_test::Console::SharedForOutput);
        ASSERT_TRUE(examine.Started());
        ASSERT_EQ(examine.Wait().exitCode, 0);
        const std::string screen = ScreenText();
        EXPECT_NE(screen.find("Archivo restaurado: " + name + "\n"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Tamaño restaurado: 2 KB"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Parte 2: 2" + name + ".cut (2000 bytes): correcta\n"), std::string::npos) << screen;
    }
}

TEST(Console, RedirectedOutputIsUtf8WithCrLf)
{
    const testfiles::TempDir dir;
    const std::string name = "表ソ予 ñ.bin";
    testfiles::Write(dir / name, testfiles::Pattern(3000));
    ASSERT_EQ(RunCli({"cortar", name, "-n", "2", "-q"}, dir.Dir()).exitCode, 0);
    Process examine({"examinar", "1" + name + ".cut"}, dir.Dir());
    ASSERT_EQ(examine.Wait().exitCode, 0);
    const std::string bytes = examine.OutputAsWritten();
    // "表" and "ñ" in UTF-8, each line ended by CR LF, no byte order mark.
    EXPECT_EQ(bytes.rfind("Archivo a restaurar: 1\xE8\xA1\xA8\xE3\x82\xBD\xE4\xBA\x88 \xC3\xB1.bin.cut\r\n", 0), 0u)
        << bytes;
    EXPECT_NE(bytes.find("Tama\xC3\xB1o restaurado: 2 KB"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
}

}  // namespace
