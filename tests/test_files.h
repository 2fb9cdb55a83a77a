// Scratch directories and file contents for the engine tests. Paths are
// std::string in UTF-8, as the program holds them (a std::filesystem::path
// made from a std::string would read it in the ANSI code page on Windows).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// After windows.h.
#include <tlhelp32.h>
#else
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace testfiles {

// A long absolute path takes the "\\?\" form on Windows, which lifts the
// limit of MAX_PATH characters from the calls the library makes.
inline std::filesystem::path FsPath(const std::string& utf8)
{
#ifdef _WIN32
    if (utf8.size() >= MAX_PATH - 12 && utf8.size() > 2 && utf8[1] == ':')
        return std::filesystem::u8path("\\\\?\\" + utf8);
#endif
    return std::filesystem::u8path(utf8);
}

// A fresh directory, removed with everything in it at the end of the test.
// Its name is new each time (the shell's folder dialog may still know a
// removed folder), and ends in `leaf` when one is given.
class TempDir {
public:
    explicit TempDir(const std::string& leaf = "")
    {
        static int counter = 0;
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            path_ = base / FsPath("talvador-test-" + std::to_string(Pid()) + "-" + std::to_string(counter++) +
                                  (leaf.empty() ? "" : "-" + leaf));
            if (std::filesystem::create_directory(path_))
                break;
        }
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, as the engine takes it.
    std::string Dir() const { return path_.u8string(); }
    // A path inside it, in the platform's form.
    std::string operator/(const std::string& name) const { return (path_ / FsPath(name)).u8string(); }

private:
    static long Pid()
    {
#ifdef _WIN32
        return static_cast<long>(GetCurrentProcessId());
#else
        return static_cast<long>(::getpid());
#endif
    }
    std::filesystem::path path_;
};

// n bytes that differ from block to block, so that a misplaced block shows.
inline std::string Pattern(std::size_t n, std::uint32_t seed = 1)
{
    std::string bytes(n, '\0');
    std::uint32_t x = seed * 2654435761u + 12345u;
    for (auto& byte : bytes) {
        x = x * 1103515245u + 12345u;
        byte = static_cast<char>(x >> 24);
    }
    return bytes;
}

inline void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Read(const std::string& path)
{
    std::ifstream in(FsPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A path of the build tree as the test program takes it: under Wine the
// Unix root is drive Z:. A path already in the Windows form stays as it is.
inline std::string HostPath(std::string unixPath)
{
#ifdef _WIN32
    for (char& c : unixPath)
        if (c == '/')
            c = '\\';
    if (!unixPath.empty() && unixPath[0] == '\\')
        unixPath = "Z:" + unixPath;
#endif
    return unixPath;
}

inline bool Exists(const std::string& path)
{
    return std::filesystem::exists(FsPath(path));
}

// What a folder holds, entry by entry: a file's bytes, or what else the
// entry is ("<directory>", "<link to TARGET>", "<other>"), links not
// followed. Two snapshots are equal when the folder is as it was.
inline std::map<std::string, std::string> FolderSnapshot(const std::string& dir)
{
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FsPath(dir), error)) {
        const std::string name = entry.path().filename().u8string();
        const auto status = std::filesystem::symlink_status(entry.path(), error);
        if (std::filesystem::is_symlink(status))
            entries[name] = "<link to " + std::filesystem::read_symlink(entry.path(), error).u8string() + ">";
        else if (std::filesystem::is_directory(status))
            entries[name] = "<directory>";
        else if (std::filesystem::is_regular_file(status))
            entries[name] = Read(entry.path().u8string());
        else
            entries[name] = "<other>";
    }
    return entries;
}

// The temporary files in a folder ("talvador-PID-N.tmp"), as full paths.
inline std::vector<std::string> TemporaryFiles(const std::string& dir)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FsPath(dir), error)) {
        const std::string name = entry.path().filename().u8string();
        if (name.rfind("talvador-", 0) == 0 && name.size() > 13 && name.compare(name.size() - 4, 4, ".tmp") == 0)
            found.push_back(entry.path().u8string());
    }
    return found;
}

// Open handles (Windows) or file descriptors (POSIX) of this process.
inline long OpenHandleCount()
{
#ifdef _WIN32
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return static_cast<long>(count);
#else
    long count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
#endif
}

// The threads of this process, as the system lists them.
inline int ThreadCount()
{
    int count = 0;
#ifdef _WIN32
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
#else
    std::error_code error;
    for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
         task.increment(error))
        ++count;
#endif
    return count;
}

// Makes a file present but impossible to open while it lives: under Windows
// another handle holds it without sharing; natively (root opens any file)
// the file becomes a socket.
class Unopenable {
public:
    explicit Unopenable(const std::string& path)
    {
#ifdef _WIN32
        handle_ = CreateFileW(FsPath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ok_ = handle_ != INVALID_HANDLE_VALUE;
#else
        std::filesystem::remove(path);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
#endif
    }
    ~Unopenable()
    {
#ifdef _WIN32
        if (ok_)
            CloseHandle(handle_);
#else
        if (fd_ >= 0)
            ::close(fd_);
#endif
    }
    Unopenable(const Unopenable&) = delete;
    Unopenable& operator=(const Unopenable&) = delete;
    bool Ok() const
    {
        return ok_;
    }

private:
    bool ok_ = false;
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
};

}  // namespace testfiles
