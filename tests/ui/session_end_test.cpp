// talvador.exe from outside when Windows ends the session (a logoff, a
// shutdown) during a cut and during a restore: asked (WM_QUERYENDSESSION),
// then told (WM_ENDSESSION), and then ended, as the system ends a program
// once it has answered. The run ends as Stop ends it: the folder holds what
// it held before, the earlier set or file, and no temporary file.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "naming/naming.h"
#include "remote_window.h"
#include "test_files.h"

namespace {

// What the system does: the question, which the program answers, then the
// end, then the program ended if it has not ended by then.
void EndTheSession(const remote::Running& running)
{
    DWORD_PTR answer = 0;
    ASSERT_TRUE(
        SendMessageTimeoutW(running.window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000, &answer));
    EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE)) << "the program refused the end of the session";
    SendMessageTimeoutW(running.window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000, &answer);
    if (WaitForSingleObject(running.process.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(running.process.hProcess, 1);
    WaitForSingleObject(running.process.hProcess, 30000);
}

std::string Bytes(std::size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 13 + i / 509 + static_cast<std::size_t>(seed)) & 0xFF);
    return bytes;
}

TEST(SessionEnd, DuringACutKeepsTheEarlierSet)
{
    const testfiles::TempDir folder("session-cut");
    const std::string dir = folder.Dir();
    // The set of an earlier lento.bin, and the new one, cut in blocks of one
    // byte: long enough to end the session during it.
    for (int n = 1; n <= 4; ++n)
        testfiles::Write(folder / (std::to_string(n) + "lento.bin.cut"), Bytes(5000, n));
    testfiles::Write(folder / "lento.bin", Bytes(300000, 9));
    const auto before = testfiles::FolderSnapshot(dir);

    remote::Running running;
    ASSERT_TRUE(remote::StartWithPage(running, 0, dir, folder / "lento.bin"));
    const HWND w = running.window;
    ASSERT_TRUE(remote::ChooseOneByteBlocks(w));
    ASSERT_TRUE(remote::StartOperation(w, 0));
    ASSERT_TRUE(remote::WaitFor([&] { return !testfiles::TemporaryFiles(dir).empty(); }));

    EndTheSession(running);
    EXPECT_TRUE(testfiles::FolderSnapshot(dir) == before);
}

TEST(SessionEnd, DuringARestoreKeepsTheEarlierFile)
{
    const testfiles::TempDir folder("session-restore");
    const std::string out = folder / "salida";
    CreateDirectoryW(platform::Wide(out).c_str(), nullptr);
    // Two pieces of 40 MB: thousands of 10,000-byte blocks, time enough to
    // end the session during them; an earlier grande.bin where it goes.
    for (int n = 1; n <= 2; ++n)
        testfiles::Write(folder / (std::to_string(n) + "grande.bin.cut"), Bytes(40 << 20, n));
    testfiles::Write(JoinPath(out, "grande.bin"), "an earlier grande.bin");
    const auto before = testfiles::FolderSnapshot(out);

    remote::Running running;
    ASSERT_TRUE(remote::StartWithPage(running, 1, out, folder / "1grande.bin.cut"));
    const HWND w = running.window;
    ASSERT_TRUE(remote::StartOperation(w, 1));
    ASSERT_TRUE(remote::WaitFor([&] { return !testfiles::TemporaryFiles(out).empty(); }));

    EndTheSession(running);
    EXPECT_TRUE(testfiles::FolderSnapshot(out) == before);
}

}  // namespace
