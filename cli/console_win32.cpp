// The console front end's system layer on Win32.
#include "console.h"

#include <windows.h>

#include <atomic>

#include "platform/errors.h"
#include "operations/monitor.h"
#include "platform/platform.h"
#include "platform/wide_names.h"

namespace console {

namespace {

std::atomic<bool> stopSignalled{false};
// Set when the run has ended and cleaned up.
HANDLE runEnded = nullptr;
// The thread that runs the engine.
HANDLE engineThread = nullptr;

// How long a closing console waits for the run; the system gives a handler
// about five seconds before it ends the program anyway.
constexpr DWORD kCloseWait = 4500;

// The stop request, and the end of a read or write that the engine's thread
// waits for (a network share that does not answer): it fails, and the
// engine, finding the stop requested, takes its stop path there.
void RequestStop()
{
    stopSignalled.store(true, std::memory_order_relaxed);
    StopRequested.store(true, std::memory_order_relaxed);
    if (engineThread)
        CancelSynchronousIo(engineThread);
}

// Runs on a thread of its own that the system starts for the event. When
// the console is closing (its window closed, a logoff, a shutdown), the
// system ends the program as soon as this returns: it waits until the run
// has stopped and removed its temporary files, or deletes them itself when
// the run does not end in time.
BOOL WINAPI OnConsoleControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: RequestStop(); return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        RequestStop();
        if (WaitForSingleObject(runEnded, kCloseWait) != WAIT_OBJECT_0)
            platform::RemoveTemporaryFiles();
        return TRUE;
    default: return FALSE;
    }
}

HANDLE Handle(Stream stream)
{
    return GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// The system's error of the first write to stdout that failed, or 0.
DWORD outputError = 0;

// False when the bytes could not all be written, the system's error then
// being the last error.
bool WriteAll(HANDLE handle, const std::string& bytes)
{
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, next, static_cast<DWORD>(left), &written, nullptr))
            return false;  // nowhere left to say it
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

}  // namespace

std::vector<std::string> Arguments(int, char*[])
{
    return platform::CommandLineArguments();
}

void Start() {}

// A console takes the text as UTF-16. A file or pipe gets UTF-8, the one
// encoding that holds every name, with lines ending in CR LF.
void Write(Stream stream, const Text& text)
{
    const HANDLE handle = Handle(stream);
    if (IsConsole(handle)) {
        std::string all;
        for (const Text::Part& part : text.Parts())
            all += part.bytes;
        const std::wstring wide = platform::Wide(all);
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::string bytes;
    for (const Text::Part& part : text.Parts()) {
        if (!part.own) {
            bytes += part.bytes;
            continue;
        }
        for (const char c : part.bytes) {
            if (c == '\n')
                bytes += '\r';
            bytes += c;
        }
    }
    if (!WriteAll(handle, bytes) && stream == Stream::Out && outputError == 0)
        outputError = GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT;
}

unsigned long OutputError()
{
    return outputError;
}

bool IsTerminal(Stream stream)
{
    return IsConsole(Handle(stream));
}

void InstallStopHandlers()
{
    runEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &engineThread, THREAD_TERMINATE,
                    FALSE, 0);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void RunEnded()
{
    if (runEnded)
        SetEvent(runEnded);
}

bool StopSignalled()
{
    return stopSignalled.load(std::memory_order_relaxed);
}

std::int64_t MonotonicMilliseconds()
{
    // Read from memory that the system keeps up to date: no system call.
    return static_cast<std::int64_t>(GetTickCount64());
}

std::string AbsolutePath(const std::string& path)
{
    const std::wstring given = platform::Wide(path);
    const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return path;
    return platform::Utf8(full.data(), length);
}

// Windows has no test of the right to create a file short of creating one.
std::string WhyCannotCreateFilesIn(const std::string& directory)
{
    return WhyAFileCannotBeMadeIn(directory);
}

}  // namespace console
