// The little the engine needs of the operating system: byte files, file
// existence, free physical memory, the locale's decimal separator and the
// system's error texts. platform_win32.cpp and platform_posix.cpp implement it.
//
// Names and texts are UTF-8 on Windows, whatever the system's ANSI code page,
// and reach the system through its wide calls, at any length; natively they
// are the bytes the system gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Separator written between a directory and a name ("\" on Windows, "/" on POSIX).
extern const char kDirSeparator;

// Whether two names that differ only in the case of their letters name the
// same file (Windows), or two files (POSIX).
extern const bool kNamesIgnoreCase;

// True for the characters that end a directory part: "\" and ":" on Windows
// (a drive is written "C:"), "/" on POSIX.
bool IsPathDelimiter(char c);

// One open file read or written in bytes. Every failure raises FileError with
// the file's name and the system's text. Reading and writing share the file
// with other programs, as the splitters it meets expect.
class ByteFile {
public:
    ByteFile() = default;
    ByteFile(ByteFile&& other) noexcept : handle_(other.handle_), path_(std::move(other.path_))
    {
        other.handle_ = kNoHandle;
    }
    ByteFile& operator=(ByteFile&& other) noexcept
    {
        if (this != &other) {
            CloseQuietly();
            handle_ = other.handle_;
            path_ = std::move(other.path_);
            other.handle_ = kNoHandle;
        }
        return *this;
    }
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;
    ~ByteFile() { CloseQuietly(); }  // quietly: a way out that is already failing

    // Refuses, before it can wait on anything, a name that holds no regular
    // file (a FIFO, a device, a directory).
    static ByteFile OpenForReading(const std::string& path);
    // Creates the file empty, replacing a file of the same name; a name
    // that does not exist yet is created without the emptying.
    static ByteFile Create(const std::string& path);

    bool IsOpen() const { return handle_ != kNoHandle; }
    const std::string& Path() const { return path_; }

    std::int64_t Size() const;
    // Up to `count` bytes; fewer, or none, only at the end of the file.
    std::size_t Read(void* buffer, std::size_t count);
    // All `count` bytes, retrying partial writes, or raises: a write that
    // stores nothing is a full disk, never a silent short count.
    void Write(const void* buffer, std::size_t count);
    // Moves the read position to `offset` bytes from the start.
    void SeekTo(std::int64_t offset);
    // Raises when the system reports that the data could not be stored.
    void Close();

    // Creates a new, empty file in `directory` under a name of its own
    // ("tlv", a few hexadecimal digits, ".tmp"), never one that exists.
    static ByteFile CreateTemporaryIn(const std::string& directory);

private:
    static constexpr std::intptr_t kNoHandle = -1;
    ByteFile(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void CloseQuietly() noexcept;

    std::intptr_t handle_ = kNoHandle;
    std::string path_;
};

// A file of that name exists and is not a directory.
bool IsPresentFile(const std::string& path);

// What a name holds, its links followed: nothing (a dangling link too), a
// regular file, a directory, or something else (a FIFO, a device, a socket),
// which the engine never opens for data.
enum class FileKind { Missing, Regular, Directory, Other };
FileKind KindOf(const std::string& path);

// Whether two names in one folder name the same file by the system's own
// rule: byte for byte where names tell case apart (POSIX); with Windows'
// own case folding there (CompareStringOrdinal), so that "CANCIÓN.MP3" is
// "Canción.mp3".
bool NamesMatch(const std::string& a, const std::string& b);

// A directory of that name exists.
bool IsDirectory(const std::string& path);

// A file of that name exists and holds data: not a directory, and on POSIX
// not a device, pipe or socket either. The only kind a cut deletes.
bool IsDataFile(const std::string& path);

// Deletes a file; raises FileError when it cannot.
void DeleteFileAt(const std::string& path);

// The names in a directory, files and directories alike, in no particular
// order and without "." and "..". The empty directory is the root, as
// JoinPath makes it. Raises FileError when the directory cannot be listed.
std::vector<std::string> DirectoryEntryNames(const std::string& directory);

// Raises FileError when no file could be put under `path` now: a directory
// or something other than a plain file has that name, the name is too long,
// its directory is missing, or a file of that name is read-only or held by
// another program against its replacement. Absent or replaceable: returns.
void CheckReplaceable(const std::string& path);

// Puts the file `from` under the name `to` in the same directory, replacing
// a file of that name in one step; raises FileError when it cannot.
void MoveReplacing(const std::string& from, const std::string& to);

// Available physical memory in bytes, held to 32 bits.
std::uint32_t AvailablePhysicalMemory();

// The user's decimal separator, as the system's locale settings give it.
char LocaleDecimalSeparator();

// The system's own message for an error number, in the user's language.
std::string SystemErrorText(unsigned long code);

}  // namespace platform
