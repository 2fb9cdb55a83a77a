// The console front end's system layer on Win32.
#include "console.h"

#include <windows.h>

#include <atomic>

#include "naming.h"
#include "platform.h"

namespace console {

namespace {

// Windows-1252, the code page of the program's own texts, whatever the
// system's ANSI code page is.
constexpr UINT kOwnCodePage = 1252;

std::atomic<bool> stopSignalled{false};
// Set when the run has ended and cleaned up.
HANDLE runEnded = nullptr;

// How long a closing console waits for the run; the system gives a handler
// about five seconds before it ends the program anyway.
constexpr DWORD kCloseWait = 4500;

// Runs on a thread of its own that the system starts for the event: it
// raises the flag, which the engine's thread reads between blocks. When the
// console is closing (its window closed, a logoff, a shutdown), the system
// ends the program as soon as this returns: it waits until the run has
// stopped and removed its temporary file.
BOOL WINAPI OnConsoleControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: stopSignalled.store(true, std::memory_order_relaxed); return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        stopSignalled.store(true, std::memory_order_relaxed);
        WaitForSingleObject(runEnded, kCloseWait);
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

std::wstring Wide(const std::string& text, UINT codePage)
{
    if (text.empty())
        return std::wstring();
    const int size = static_cast<int>(text.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string Narrow(const std::wstring& text, UINT codePage)
{
    if (text.empty())
        return std::string();
    const int size = static_cast<int>(text.size());
    std::string narrow(
        static_cast<std::size_t>(WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(codePage, 0, text.data(), size, narrow.data(), static_cast<int>(narrow.size()), nullptr,
                        nullptr);
    return narrow;
}

void WriteAll(HANDLE handle, const std::string& bytes)
{
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, next, static_cast<DWORD>(left), &written, nullptr) || written == 0)
            return;  // nowhere left to say it
        next += written;
        left -= written;
    }
}

}  // namespace

void Start() {}

// A console takes the text as UTF-16, from the program's texts in
// Windows-1252 and the names in the ANSI code page that the system gave
// them in. A file or pipe gets the ANSI code page, the encoding of the
// names it holds, which are written unchanged, and lines ending in CR LF.
void Write(Stream stream, const Text& text)
{
    const HANDLE handle = Handle(stream);
    if (IsConsole(handle)) {
        std::wstring wide;
        for (const Text::Part& part : text.Parts())
            wide += Wide(part.bytes, part.own ? kOwnCodePage : CP_ACP);
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    const bool ansiIsOwn = GetACP() == kOwnCodePage;
    std::string bytes;
    for (const Text::Part& part : text.Parts()) {
        if (!part.own) {
            bytes += part.bytes;
            continue;
        }
        // Lines of a Windows text file end in CR LF.
        for (const char c : ansiIsOwn ? part.bytes : Narrow(Wide(part.bytes, kOwnCodePage), CP_ACP)) {
            if (c == '\n')
                bytes += '\r';
            bytes += c;
        }
    }
    WriteAll(handle, bytes);
}

bool IsTerminal(Stream stream)
{
    return IsConsole(Handle(stream));
}

void InstallStopHandlers()
{
    runEnded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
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
    const DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::string full(size, '\0');
    const DWORD length = GetFullPathNameA(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    return full;
}

PathKind KindOf(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::Missing;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::Directory : PathKind::File;
}

// Windows has no test of the right to create a file short of creating
// one: a new file that the system deletes as its handle closes.
std::string WhyCannotCreateFilesIn(const std::string& directory)
{
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
        const std::string probe = JoinPath(directory, ".talvador-cli-" + std::to_string(GetCurrentProcessId()) + "-" +
                                                          std::to_string(attempt));
        const HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return "";
        }
        error = GetLastError();
    }
    return platform::SystemErrorText(error);
}

}  // namespace console
