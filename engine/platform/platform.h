// The little the engine needs of the operating system: byte files, file
// existence and identity, renaming and locking in a folder, free physical
// memory, the locale's decimal separator and the system's error texts.
// platform_win32.cpp and platform_posix.cpp implement it.
//
// Names and texts are UTF-8 on Windows, whatever the system's ANSI code page,
// and reach the system through its wide calls, at any length, each name as
// it is written (a name that ends in a dot or a space keeps it, as on
// POSIX); natively they are the bytes the system gives, at any length too
// (past PATH_MAX reached folder by folder). Every rule below means the same
// on both sides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// Which file a name leads to, or an open file is: its device and inode on
// POSIX, its volume's serial number and its file index on Windows. Every name
// of one file (hard links; a link and what it leads to) has the same.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    friend bool operator==(const FileIdentity& a, const FileIdentity& b)
    {
        return a.volume == b.volume && a.index == b.index;
    }
};

// One open file read or written in bytes. Every failure raises FileError with
// the file's name and the system's text. Reading and writing share the file
// with other programs, as the splitters it meets expect. A call that waits
// and is interrupted (a signal on POSIX, the cancel of its input or output
// on Windows) fails: the front ends interrupt a call only to stop the run.
class ByteFile {
public:
    ByteFile() = default;
    ByteFile(ByteFile&& other) noexcept
        : handle_(other.handle_), path_(std::move(other.path_)), shownPath_(std::move(other.shownPath_)),
          reserved_(other.reserved_), unsentBytes_(other.unsentBytes_), writtenInPlaces_(other.writtenInPlaces_)
    {
        other.handle_ = kNoHandle;
    }
    ByteFile& operator=(ByteFile&& other) noexcept
    {
        if (this != &other) {
            CloseQuietly();
            handle_ = other.handle_;
            path_ = std::move(other.path_);
            shownPath_ = std::move(other.shownPath_);
            reserved_ = other.reserved_;
            unsentBytes_ = other.unsentBytes_;
            writtenInPlaces_ = other.writtenInPlaces_;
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

    bool IsOpen() const { return handle_ != kNoHandle; }
    const std::string& Path() const { return path_; }
    // From now on its errors name it `path`: the name that a temporary file
    // is written for.
    void ShowAs(std::string path) { shownPath_ = std::move(path); }

    FileIdentity Identity() const;
    // When the file last changed, its data or its attributes (a write in
    // place included, whatever it leaves of its size and write time), in
    // the system's own units: only compared with another value of the same
    // file. POSIX: the status change time (st_ctim) in nanoseconds; Windows:
    // the change time of its basic information, in 100-nanosecond units.
    std::int64_t ChangeTime() const;
    std::int64_t Size() const;
    // Up to `count` bytes; fewer, or none, only at the end of the file.
    std::size_t Read(void* buffer, std::size_t count);
    // All `count` bytes, retrying partial writes, or raises: a write that
    // stores nothing is a full disk, never a silent short count.
    void Write(const void* buffer, std::size_t count);
    // Moves the read position to `offset` bytes from the start.
    void SeekTo(std::int64_t offset);
    // Takes room on the disk for the file to grow to `size` bytes, without
    // changing its size, so that writing it allocates nothing more (on ext4
    // a new file of 1 GiB is then written a quarter faster; on Windows
    // nothing is done). Only a hint: where the system or the disk cannot
    // reserve the room, the writes say what is wrong. Room left past the
    // end of the data is given back by Close.
    void Reserve(std::int64_t size);
    // Raises when the system reports that the data could not be stored.
    void Close();
    // Stores the file's data on the disk itself, not only in the system's
    // cache (fsync; FlushFileBuffers), then closes it as Close does: a
    // power loss after it returns keeps every byte written.
    void FlushAndClose();

    // Creates a new, empty file in `directory` under a name of its own
    // (TemporaryName: "talvador-", the process id, "-", a serial number,
    // ".tmp"), never one that exists and never through a link. It stays listed for RemoveTemporaryFiles until
    // it is moved to its name (MoveReplacing) or deleted (DeleteFileAt).
    static ByteFile CreateTemporaryIn(const std::string& directory);

private:
    static constexpr std::intptr_t kNoHandle = -1;
    ByteFile(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void CloseQuietly() noexcept;
    // The name its errors give.
    const std::string& ShownPath() const { return shownPath_.empty() ? path_ : shownPath_; }

    std::intptr_t handle_ = kNoHandle;
    std::string path_;
    std::string shownPath_;
    bool reserved_ = false;
    // Bytes written since the system was last asked to start storing the
    // file's data on the disk (natively).
    std::size_t unsentBytes_ = 0;
    // A file written at places it seeks to, some of them again and again
    // (the recovery volumes), is left to the flush at its end: data on its
    // way to the disk would hold up the writes that follow at its place.
    bool writtenInPlaces_ = false;
};

// A file of that name exists and is not a directory.
bool IsPresentFile(const std::string& path);

// What a name holds, its links followed (on both sides): nothing (a dangling
// link too), a regular file, a directory, or something else (a FIFO, a
// device, a socket), which the engine never opens for data. A name that
// leads nowhere for another reason (a loop of links, a name too long)
// raises FileError with the system's reason: it is not a missing file.
enum class FileKind { Missing, Regular, Directory, Other };
FileKind KindOf(const std::string& path);

// Whether two names in one folder name the same file by the system's own
// rule: byte for byte where names tell case apart (POSIX); with Windows'
// own case folding there (CompareStringOrdinal), so that "CANCIÓN.MP3" is
// "Canción.mp3".
bool NamesMatch(const std::string& a, const std::string& b);

// What a name is itself, a link not followed: nothing, a regular file, a
// directory, a link (a symbolic link, a junction or another reparse point
// on Windows), or something else (a FIFO, a device, a socket).
enum class EntryKind { Missing, Regular, Directory, Link, Other };
EntryKind EntryKindOf(const std::string& path);

// The file that a name leads to, its links followed; nothing when it leads
// to none.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// A file's last write time, in whole seconds since 1970-01-01 UTC (earlier
// times negative), its links followed; nothing when it cannot be read.
std::optional<std::int64_t> LastWriteTime(const std::string& path);
// Sets a file's last write time to that second, its last access time left
// as it is; raises FileError when it cannot.
void SetLastWriteTime(const std::string& path, std::int64_t seconds);

// A directory of that name exists.
bool IsDirectory(const std::string& path);

// Deletes a file, or a link as a name (what it leads to stays); raises
// FileError when it cannot.
void DeleteFileAt(const std::string& path);

// The names in a directory, files and directories alike, in no particular
// order and without "." and "..". The empty directory is the root, as
// JoinPath makes it. Raises FileError when the directory cannot be listed.
std::vector<std::string> DirectoryEntryNames(const std::string& directory);

// Raises FileError when no file could be put under `path` now: a directory
// or something other than a plain file has that name, the name is too long,
// its directory is missing, or a file of that name is read-only (on POSIX
// writable by no one: what a user makes read-only; a file its user keeps is
// never silently replaced) or held by another program against its
// replacement. Absent or replaceable: returns.
// A link is replaceable as a name, whatever it leads to, which is never
// looked at.
void CheckReplaceable(const std::string& path);

// Puts the file `from` under the name `to` in the same directory, replacing
// a file of that name in one step, or a link as a name (what it leads to
// stays); raises FileError when it cannot.
void MoveReplacing(const std::string& from, const std::string& to);

// Deletes the temporary files that CreateTemporaryIn made and that were
// neither moved to their names nor deleted since (a cut's pieces, a
// restore's output), for a front end that must end the program at once (the
// session ends, the console closes): each is gone once the program's
// handles on it are closed, at its end at the latest. From any thread.
void RemoveTemporaryFiles();

// The program's temporary names, alike on both sides:
// "talvador-<process id>-<serial>.<extension>", the numbers in decimal.
std::string TemporaryName(std::uint32_t process, std::uint64_t serial, const char* extension = "tmp");
// The process of a name that TemporaryName made with the extension "tmp",
// or nothing for any other name.
std::optional<std::uint32_t> TemporaryNameProcess(const std::string& name);

// This program's process id.
std::uint32_t CurrentProcessId();
// Whether a process of that id runs now (one the system will not let this
// program see counts as running).
bool ProcessIsAlive(std::uint32_t process);

// Stores a directory's names on the disk (fsync of the folder on POSIX; on
// Windows nothing is done: NTFS logs every change of a name in its journal
// before the change is made).
void FlushDirectory(const std::string& directory);

// Whether a system error number is a hold that passes: a file that another
// program has open against the operation for a moment (Windows' sharing and
// lock violations). Never on POSIX, where nothing holds a file so.
bool IsPassingHold(unsigned long code);

// Waits that long on the calling thread.
void Pause(int milliseconds);

// The lock of a folder's names, held by one program at a time from Take to
// its destruction, and let go by the system when the program ends, however
// it ends; it leaves no file behind. It is one lock for the whole machine,
// whatever user or session takes it: on POSIX the folder's own lock
// (flock); on Windows a named mutex of the folder (its volume and file
// index) in the machine's namespace ("Global\").
class FolderLock {
public:
    // Waits up to `milliseconds` while another program holds it, then gives
    // nothing; raises FileError when the folder cannot be locked.
    static std::optional<FolderLock> Take(const std::string& directory, int milliseconds);

    FolderLock(FolderLock&& other) noexcept : handle_(other.handle_) { other.handle_ = kNoHandle; }
    // The lock held before goes with `other`.
    FolderLock& operator=(FolderLock&& other) noexcept
    {
        std::swap(handle_, other.handle_);
        return *this;
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    static constexpr std::intptr_t kNoHandle = -1;
    explicit FolderLock(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_ = kNoHandle;
};

// Available physical memory in bytes, the machine's whole, past 4 GiB too.
std::uint64_t AvailablePhysicalMemory();

// The user's decimal separator, as the system's locale settings give it.
char LocaleDecimalSeparator();

// The system's own message for an error number, in the user's language.
std::string SystemErrorText(unsigned long code);

}  // namespace platform
