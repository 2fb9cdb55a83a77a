// The progress line on a real terminal (a pseudo-terminal on stderr): drawn
// while the operation runs, never once per block, erased before the
// outcome; -q and a stderr that is no terminal get none.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_process.h"
#include "test_files.h"

namespace {

struct TerminalRun {
    int exitCode = -1;
    std::string terminal;  // what reached the terminal (stderr)
    std::string out;       // stdout, a file
};

TerminalRun RunOnTerminal(std::vector<std::string> arguments, const std::string& workingDirectory)
{
    TerminalRun run;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return run;
    const testfiles::TempDir files;
    const std::string outPath = files / "out.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, master);
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    arguments.insert(arguments.begin(), cli_test::ProgramPath());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string locale = "LC_ALL=C.UTF-8";
    char* envp[] = {locale.data(), nullptr};
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(slave);
    if (!started) {
        ::close(master);
        return run;
    }
    // The terminal is read while the program runs: a full terminal would
    // hold it up. The end of the last writer reads as an error.
    char chunk[4096];
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 120000) <= 0)
            break;
        const ssize_t got = ::read(master, chunk, sizeof chunk);
        if (got <= 0)
            break;
        run.terminal.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = testfiles::Read(outPath);
    return run;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(Terminal, ProgressWhileCuttingAndRestoring)
{
    const testfiles::TempDir dir;
    testfiles::Write(dir / "video.avi", testfiles::Pattern(3000000));
    // 300,000 blocks of 10 bytes.
    const TerminalRun cut = RunOnTerminal({"cortar", "video.avi", "-n", "3", "-b", "10"}, dir.Dir());
    EXPECT_EQ(cut.exitCode, 0) << cut.terminal;
    EXPECT_EQ(cut.out, "Archivo talvado con exito\n");
    EXPECT_EQ(cut.terminal.rfind("\rCorte 1   [", 0), 0u) << cut.terminal;
    const std::size_t drawings = Count(cut.terminal, "\rCorte ");
    EXPECT_GE(drawings, 1u);
    EXPECT_LE(drawings, 300000u / 100) << "redrawn for every block or nearly";
    EXPECT_NE(cut.terminal.find("%  "), std::string::npos);
    // Erased at the end: the last thing written is blanks between returns.
    const std::size_t lastReturn = cut.terminal.find_last_of('\r', cut.terminal.size() - 2);
    ASSERT_NE(lastReturn, std::string::npos);
    const std::string erase = cut.terminal.substr(lastReturn);
    EXPECT_EQ(erase, "\r" + std::string(erase.size() - 2, ' ') + "\r");

    const TerminalRun restore = RunOnTerminal({"restaurar", "1video.avi.cut", "-o", "."}, dir.Dir());
    EXPECT_EQ(restore.exitCode, 0) << restore.terminal;
    EXPECT_EQ(restore.out, "Restaurado con éxito\n");
    EXPECT_NE(restore.terminal.find("\rParte "), std::string::npos) << restore.terminal;
}

TEST(Terminal, QuietAndComplaintsOnly)
{
    const testfiles::TempDir dir;
    testfiles::Write(dir / "video.avi", testfiles::Pattern(300000));
    const TerminalRun quiet = RunOnTerminal({"cortar", "video.avi", "-q", "-b", "10"}, dir.Dir());
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.terminal, "");
    EXPECT_EQ(quiet.out, "Archivo talvado con exito\n");

    // A complaint on a terminal is the same one line, with the terminal's line end.
    const TerminalRun missing = RunOnTerminal({"restaurar", "nada.cut"}, dir.Dir());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.terminal, "talvador-cli: nada.cut: no existe\r\n");
}

}  // namespace
