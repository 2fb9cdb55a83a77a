// The console front end's system layer on POSIX (the native build).
#include "console.h"

#include <iconv.h>
#include <langinfo.h>
#include <linux/limits.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/errors.h"
#include "operations/monitor.h"
#include "platform/platform.h"

namespace console {

namespace {

std::atomic<bool> stopSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler may only touch a lock-free flag");

extern "C" void OnStopSignal(int)
{
    stopSignalled.store(true, std::memory_order_relaxed);
    StopRequested.store(true, std::memory_order_relaxed);
}

int Descriptor(Stream stream)
{
    return stream == Stream::Out ? STDOUT_FILENO : STDERR_FILENO;
}

// The program's texts, in UTF-8, to the locale's encoding through iconv,
// with the nearest character (or "?") where the encoding has none;
// unconverted when iconv does not know the locale's encoding.
class OwnTextConverter {
public:
    OwnTextConverter()
    {
        const std::string target = std::string(nl_langinfo(CODESET)) + "//TRANSLIT";
        descriptor_ = iconv_open(target.c_str(), "UTF-8");
    }
    ~OwnTextConverter()
    {
        if (Usable())
            iconv_close(descriptor_);
    }
    OwnTextConverter(const OwnTextConverter&) = delete;
    OwnTextConverter& operator=(const OwnTextConverter&) = delete;

    std::string Convert(const std::string& text)
    {
        if (!Usable() || text.empty())
            return text;
        std::string result;
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        char chunk[256];
        iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            char* out = chunk;
            std::size_t outLeft = sizeof chunk;
            const std::size_t done = iconv(descriptor_, &in, &inLeft, &out, &outLeft);
            result.append(chunk, static_cast<std::size_t>(out - chunk));
            if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
                // Not UTF-8: one byte becomes a "?" and the rest goes on.
                result += '?';
                ++in;
                --inLeft;
            }
        }
        return result;
    }

private:
    bool Usable() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t descriptor_;
};

}  // namespace

std::vector<std::string> Arguments(int argc, char* argv[])
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

void Start()
{
    std::setlocale(LC_ALL, "");
}

namespace {

// The system's error of the first write to stdout that failed, or 0.
int outputError = 0;

}  // namespace

unsigned long OutputError()
{
    return static_cast<unsigned long>(outputError);
}

void Write(Stream stream, const Text& text)
{
    static OwnTextConverter converter;
    std::string bytes;
    for (const Text::Part& part : text.Parts())
        bytes += part.own ? converter.Convert(part.bytes) : part.bytes;
    const int fd = Descriptor(stream);
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // Nowhere left to say it; a result lost on stdout fails the run.
            if (stream == Stream::Out && outputError == 0)
                outputError = written < 0 ? errno : ENOSPC;
            return;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
}

bool IsTerminal(Stream stream)
{
    return ::isatty(Descriptor(stream)) == 1;
}

void InstallStopHandlers()
{
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART: a call that waits (on a network or FUSE file
    // system) is interrupted and fails, and the engine, finding the stop
    // requested, takes its stop path there; a run that waits on nothing
    // stops at its next test of the flag, as it does for the Stop button.
    action.sa_flags = 0;
    // Ctrl+C, a kill, and the terminal closed under the run.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    // A reader gone (the terminal closed, a pipe's end) fails the write,
    // which is ignored, instead of ending the program mid-run.
    ::signal(SIGPIPE, SIG_IGN);
    // A file past the size limit of the run (ulimit -f) fails its write
    // with EFBIG, which names the file and removes the temporary ones,
    // instead of ending the program with them left behind.
    ::signal(SIGXFSZ, SIG_IGN);
}

void RunEnded() {}

bool StopSignalled()
{
    return stopSignalled.load(std::memory_order_relaxed);
}

std::int64_t MonotonicMilliseconds()
{
    // The coarse clock is read without a system call; its few milliseconds
    // of resolution are plenty for redrawing a line.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string AbsolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    std::string directory;
    if (char* current = ::getcwd(nullptr, 0)) {
        directory = current;
        std::free(current);
    }
    return directory + (directory.empty() || directory.back() != '/' ? "/" : "") + path;
}

std::string WhyCannotCreateFilesIn(const std::string& directory)
{
    // Also true of a read-only file system for root, who may write anywhere
    // else. A path that access() cannot take whole (PATH_MAX) is tried as
    // Windows tries every one: by making a file there.
    if (directory.size() >= PATH_MAX) {
        return WhyAFileCannotBeMadeIn(directory);
    }
    if (::access(directory.c_str(), W_OK | X_OK) == 0)
        return "";
    return platform::SystemErrorText(static_cast<unsigned long>(errno));
}

}  // namespace console
