// talvador-cli run as a process, as a shell or a script runs it: its
// arguments, a working directory, stdout and stderr through files (under
// Wine a pipe would stay open after the program ends), its exit code, and
// Ctrl+C sent the way the system sends it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_names.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace cli_test {

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The program under test, built beside this test.
inline std::string ProgramPath()
{
    return testfiles::HostPath(TALVADOR_CLI_PATH);
}

// The lines of a Windows text file end in CR LF; compared here as LF.
inline std::string WithoutCarriageReturns(std::string text)
{
    std::string result;
    for (const char c : text)
        if (c != '\r')
            result += c;
    return result;
}

#ifdef _WIN32
// One argument of a Windows command line, quoted so that the program's
// runtime reads it back unchanged.
inline std::string Quote(const std::string& argument)
{
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

inline BOOL WINAPI LetControlEventPass(DWORD)
{
    return TRUE;
}

// Ctrl+C reaches every process of a console; a test that sends it gets a
// console of its own for its children to share, and lets the event pass.
// Under Wine that console is a window on the display, over the window that
// the window tests drive: only the test that sends Ctrl+C makes it, and
// holds the display's lock as they do.
inline void ShareAConsoleWithChildren()
{
    static const bool done = [] {
        FreeConsole();
        AllocConsole();
        SetConsoleCtrlHandler(LetControlEventPass, TRUE);
        return true;
    }();
    (void)done;
}
#endif

// Where the program's console comes from: the test's own, or one that the
// test makes to share with it, for Ctrl+C or, on Windows, for its screen to
// show the program's standard output.
enum class Console { Inherited, SharedForInterrupt, SharedForOutput };

class Process {
public:
    // `environment`: variables that the program gets in place of the test's
    // (natively LC_ALL, C.UTF-8 unless given here, and LOCPATH).
    Process(const std::vector<std::string>& arguments, const std::string& workingDirectory = "",
            [[maybe_unused]] Console console = Console::Inherited,
            [[maybe_unused]] const std::vector<std::string>& environment = {}, const std::string& outputTo = "")
    {
        // `outputTo`: a file of the system's that stdout goes to instead (a
        // full disk, /dev/full), whose writes are not collected.
        const std::string outPath = outputTo.empty() ? files_ / "out.txt" : outputTo;
        const std::string errPath = files_ / "err.txt";
#ifdef _WIN32
        if (console != Console::Inherited)
            ShareAConsoleWithChildren();
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const auto open = [&](const std::string& path, DWORD access, DWORD disposition) {
            return CreateFileW(testfiles::FsPath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        };
        const HANDLE in = open("NUL", GENERIC_READ, OPEN_EXISTING);
        const HANDLE out = console == Console::SharedForOutput
                               ? open("CONOUT$", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING)
                               : open(outPath, GENERIC_WRITE, outputTo.empty() ? CREATE_ALWAYS : OPEN_EXISTING);
        const HANDLE err = open(errPath, GENERIC_WRITE, CREATE_ALWAYS);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = err;
        std::string commandLine = Quote(ProgramPath());
        for (const std::string& argument : arguments)
            commandLine += " " + Quote(argument);
        std::wstring wideCommandLine = platform::Wide(commandLine);
        started_ = CreateProcessW(
            testfiles::FsPath(ProgramPath()).c_str(), wideCommandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
            workingDirectory.empty() ? nullptr : testfiles::FsPath(workingDirectory).c_str(), &startup, &process_);
        CloseHandle(in);
        CloseHandle(out);
        CloseHandle(err);
#else
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                         outputTo.empty() ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!workingDirectory.empty())
            posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
        const std::string program = ProgramPath();
        std::vector<std::string> all{program};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // The user's locale is the terminal's UTF-8 unless the test says
        // otherwise; the program's messages are then UTF-8 and its decimal
        // separator ".".
        std::map<std::string, std::string> values;
        const auto set = [&](const std::string& variable) {
            const std::size_t equals = variable.find('=');
            values[variable.substr(0, equals)] = variable.substr(equals + 1);
        };
        for (char** variable = environ; *variable != nullptr; ++variable)
            set(*variable);
        set("LC_ALL=C.UTF-8");
        for (const std::string& variable : environment)
            set(variable);
        std::vector<std::string> variables;
        for (const auto& [name, value] : values)
            variables.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        started_ = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
#endif
    }

    ~Process()
    {
        if (started_ && !ended_)
            Kill();
#ifdef _WIN32
        if (started_) {
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
#endif
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Started() const
    {
        return started_;
    }

    // Ctrl+C: natively SIGINT (or another signal), under Wine the console's
    // control event, which Wine also makes of a SIGINT.
    void Interrupt([[maybe_unused]] int signal = 0)
    {
#ifdef _WIN32
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
#else
        ::kill(pid_, signal == 0 ? SIGINT : signal);
#endif
    }

    // The console closed under the program: natively the terminal hangs up
    // (SIGHUP); on Windows the system runs the program's control handlers
    // for CTRL_CLOSE_EVENT on a thread it starts at CtrlRoutine, and ends
    // the program as soon as that thread returns, which is done here too.
    void CloseConsole()
    {
#ifdef _WIN32
        const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
        const HANDLE thread = CreateRemoteThread(process_.hProcess, nullptr, 0, routine,
                                                 reinterpret_cast<LPVOID>(CTRL_CLOSE_EVENT), 0, nullptr);
        if (thread) {
            WaitForSingleObject(thread, 10000);
            CloseHandle(thread);
        }
        TerminateProcess(process_.hProcess, 0xC000013A);  // STATUS_CONTROL_C_EXIT, as the system ends it
#else
        ::kill(pid_, SIGHUP);
#endif
    }

    // Waits for the end (two minutes at most: a hung program fails the
    // test instead of hanging it) and collects the output.
    // The standard output's bytes as the program wrote them, once it ended.
    std::string OutputAsWritten() const
    {
        return testfiles::Read(files_ / "out.txt");
    }

    // What the program has written on stderr so far, while it runs.
    std::string ErrorsSoFar() const
    {
        return WithoutCarriageReturns(testfiles::Read(files_ / "err.txt"));
    }

    Result Wait()
    {
        Result result;
        if (!started_)
            return result;
#ifdef _WIN32
        if (WaitForSingleObject(process_.hProcess, 120000) != WAIT_OBJECT_0) {
            Kill();
            return result;
        }
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        result.exitCode = static_cast<int>(code);
#else
        int status = 0;
        for (int waited = 0; ::waitpid(pid_, &status, WNOHANG) == 0; waited += 10) {
            if (waited > 120000) {
                Kill();
                return result;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
        ended_ = true;
        result.out = WithoutCarriageReturns(testfiles::Read(files_ / "out.txt"));
        result.err = WithoutCarriageReturns(testfiles::Read(files_ / "err.txt"));
        return result;
    }

private:
    void Kill()
    {
#ifdef _WIN32
        TerminateProcess(process_.hProcess, 99);
        WaitForSingleObject(process_.hProcess, 10000);
#else
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
#endif
        ended_ = true;
    }

    testfiles::TempDir files_;
    bool started_ = false;
    bool ended_ = false;
#ifdef _WIN32
    PROCESS_INFORMATION process_{};
#else
    pid_t pid_ = -1;
#endif
};

inline Result RunCli(const std::vector<std::string>& arguments, const std::string& workingDirectory = "")
{
    Process process(arguments, workingDirectory);
    EXPECT_TRUE(process.Started()) << "cannot start " << ProgramPath();
    return process.Wait();
}

// A complaint as the program writes it: one line on stderr.
inline std::string Complaint(const std::string& text)
{
    return "talvador-cli: " + text + "\n";
}

// A usage complaint: the line ends with the pointer to --help.
inline std::string UsageComplaint(const std::string& text)
{
    return Complaint(text + "; pruebe 'talvador-cli --help'");
}

// Waits for a state with a generous bound, so that a broken program fails
// the test instead of hanging it.
template <typename Condition>
bool WaitFor(Condition reached, int milliseconds = 60000)
{
    for (int waited = 0; waited < milliseconds; waited += 5) {
        if (reached())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return reached();
}

}  // namespace cli_test
