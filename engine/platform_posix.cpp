// The engine's platform layer on POSIX, for the native build and its tests.
#include "platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <vector>

#include "errors.h"
#include "temporary_files.h"

namespace platform {

const char kDirSeparator = '/';
// NamesMatch below has to agree with this: here "A.txt" and "a.txt" are two files.
const bool kNamesIgnoreCase = false;

bool IsPathDelimiter(char c)
{
    return c == '/';
}

namespace {

// The default argument is evaluated at each call, so it takes errno as the caller left it. A
// caller passes the code itself where another call may have changed errno since, or where no
// system call failed, as with EISDIR for a directory that opened without error.
[[noreturn]] void RaiseErrno(const std::string& what, const std::string& path, int code = errno)
{
    const std::string systemText = SystemErrorText(code);
    throw FileError(what + " \"" + path + "\": " + systemText, path, code, systemText);
}

int AsFd(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

// What a name that is no regular file holds, said.
std::string NotRegularReason(mode_t mode)
{
    // Both callers refuse directories before asking, so the last text is left for sockets and
    // other rare kinds.
    if (S_ISFIFO(mode))
        return "es una tubería (FIFO), no un archivo";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "es un dispositivo, no un archivo";
    return "no es un archivo normal";
}

}  // namespace

void ByteFile::CloseQuietly() noexcept
{
    if (handle_ != kNoHandle)
        ::close(AsFd(handle_));
    handle_ = kNoHandle;
}

ByteFile ByteFile::OpenForReading(const std::string& path)
{
    // Opened without waiting, so that a FIFO (whose open waits for a writer)
    // or a device is refused here rather than read; a regular file then
    // reads as usual.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        RaiseErrno("No se puede abrir el archivo", path);
    ByteFile file(fd, path);
    struct stat info;
    // Asked of the descriptor, not the path, so the answer is about the very file that was opened,
    // even if the name has been given to another one since.
    if (::fstat(fd, &info) != 0)
        RaiseErrno("No se puede abrir el archivo", path);
    // Linux opens directories for reading; Windows does not, nor does the engine.
    if (S_ISDIR(info.st_mode))
        RaiseErrno("No se puede abrir el archivo", path, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw FileError("No se puede abrir el archivo \"" + path + "\": " + NotRegularReason(info.st_mode), path);
    // Only O_NONBLOCK is cleared; the other status flags are read first and set again as they
    // were.
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        RaiseErrno("No se puede abrir el archivo", path);
    return file;
}

std::int64_t ByteFile::Size() const
{
    struct stat info;
    if (::fstat(AsFd(handle_), &info) != 0)
        RaiseErrno("No se puede leer el tamaño de", ShownPath());
    return info.st_size;
}

// Device and inode together name a file: two paths that reach it through hard or symbolic links
// give the same pair, while an inode number alone may recur on another device.
FileIdentity ByteFile::Identity() const
{
    struct stat info;
    if (::fstat(AsFd(handle_), &info) != 0)
        RaiseErrno("No se puede leer", ShownPath());
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::size_t ByteFile::Read(void* buffer, std::size_t count)
{
    // A read may return fewer bytes than asked before the end (a signal, a
    // network or FUSE file system): the caller gets a short count only there.
    // One interrupted before it read anything (EINTR) fails.
    char* bytes = static_cast<char*>(buffer);
    std::size_t total = 0;
    // With count 10, reads of 4 and 6 bytes return 10; a read of 4 and then one of 0, the end of
    // the file, return 4.
    while (total < count) {
        const ssize_t got = ::read(AsFd(handle_), bytes + total, count - total);
        if (got < 0)
            RaiseErrno("Error al leer", ShownPath());
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

void ByteFile::Write(const void* buffer, std::size_t count)
{
    const char* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t put = ::write(AsFd(handle_), bytes, count);
        if (put < 0)
            RaiseErrno("Error al escribir", ShownPath());
        // A write that takes nothing sets no errno and would keep this loop turning for ever, so
        // it is reported as a full disk.
        if (put == 0)
            RaiseErrno("Error al escribir", ShownPath(), ENOSPC);
        bytes += put;
        count -= static_cast<std::size_t>(put);
    }
}

void ByteFile::SeekTo(std::int64_t offset)
{
    if (::lseek(AsFd(handle_), static_cast<off_t>(offset), SEEK_SET) < 0)
        RaiseErrno("Error al leer", ShownPath());
}

void ByteFile::Reserve(std::int64_t size)
{
    // tmpfs would fill the room with zeroed memory, which the writes then
    // copy over: a third slower than not reserving at all.
    struct statfs system;
    if (::fstatfs(AsFd(handle_), &system) == 0 && system.f_type == TMPFS_MAGIC)
        return;
    // A file system that cannot reserve, or has not the room, refuses: its
    // writes will tell.
    if (::fallocate(AsFd(handle_), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0)
        reserved_ = true;
}

void ByteFile::Close()
{
    const int fd = AsFd(handle_);
    handle_ = kNoHandle;
    // Truncating a file to its own size gives back the blocks reserved past it.
    struct stat info;
    if (reserved_ && (::fstat(fd, &info) != 0 || ::ftruncate(fd, info.st_size) != 0)) {
        const int code = errno;
        ::close(fd);
        RaiseErrno("Error al cerrar", ShownPath(), code);
    }
    if (::close(fd) != 0)
        RaiseErrno("Error al cerrar", ShownPath());
}

bool IsPresentFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Links are followed, and every failure of stat counts as Missing: a link that leads nowhere, but
// also a folder that may not be searched. EntryKindOf tells these apart.
FileKind KindOf(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return FileKind::Missing;
    if (S_ISREG(info.st_mode))
        return FileKind::Regular;
    return S_ISDIR(info.st_mode) ? FileKind::Directory : FileKind::Other;
}

bool NamesMatch(const std::string& a, const std::string& b)
{
    return a == b;
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

EntryKind EntryKindOf(const std::string& path)
{
    struct stat info;
    // The name itself is examined, so a dangling link is a Link. Missing is answered only when the
    // name cannot exist (ENOTDIR: a part of the path before it is no directory); a refusal such as
    // EACCES gives Other.
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? EntryKind::Missing : EntryKind::Other;
    if (S_ISREG(info.st_mode))
        return EntryKind::Regular;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Directory;
    return S_ISLNK(info.st_mode) ? EntryKind::Link : EntryKind::Other;
}

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

void DeleteFileAt(const std::string& path)
{
    if (::unlink(path.c_str()) != 0)
        RaiseErrno("No se puede borrar el archivo", path);
    // Reached only once the name is gone; after a failure the path stays as it was in the list
    // that RemoveTemporaryFiles works through.
    temporaries::Forget(path);
}

ByteFile ByteFile::CreateTemporaryIn(const std::string& directory)
{
    // Names as GetTempFileNameA makes them on Windows, created with O_EXCL.
    const std::string prefix = directory.empty() || directory.back() != '/' ? directory + "/" : directory;
    static unsigned serial = 0;
    // As many tries as there are 16-bit numbers, so consecutive serials go through each name once
    // before giving up.
    for (unsigned tries = 0; tries <= 0xFFFFu; ++tries) {
        char name[16];
        // For process 0x1234 the first name is tlv1235.tmp, the next tlv1236.tmp; after FFFF the
        // mask wraps to tlv0.tmp. The longest name takes 12 bytes with its terminator.
        std::snprintf(name, sizeof name, "tlv%X.tmp", (static_cast<unsigned>(::getpid()) + ++serial) & 0xFFFFu);
        const std::string path = prefix + name;
        // O_EXCL also refuses a link of that name, whatever it leads to.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temporaries::Remember(path);
            return ByteFile(fd, path);
        }
        // Only a taken name is worth another try; a missing folder or a denied permission would
        // fail the same way each time.
        if (errno != EEXIST)
            RaiseErrno("No se puede crear un archivo temporal en", directory);
    }
    RaiseErrno("No se puede crear un archivo temporal en", directory, EEXIST);
}

std::vector<std::string> DirectoryEntryNames(const std::string& directory)
{
    DIR* listing = ::opendir(directory.empty() ? "/" : directory.c_str());
    if (listing == nullptr)
        RaiseErrno("No se puede leer el directorio", directory);
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells which. It is
        // reset on each pass because the work on the previous name may have changed it.
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (entry == nullptr)
            break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    // Kept before closedir, which may set errno itself.
    const int code = errno;
    ::closedir(listing);
    if (code != 0)
        RaiseErrno("No se puede leer el directorio", directory, code);
    return names;
}

void CheckReplaceable(const std::string& path)
{
    // The name itself: rename() replaces a link, never what it leads to.
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        // A free name is fine, since the file will be new.
        if (errno == ENOENT)
            return;
        RaiseErrno("No se puede crear el archivo", path);
    }
    if (S_ISDIR(info.st_mode))
        throw FileError("No se puede crear el archivo \"" + path + "\": ya hay un directorio con ese nombre", path);
    // Links pass whatever they lead to, even a directory.
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        throw FileError("No se puede reemplazar \"" + path + "\": " + NotRegularReason(info.st_mode), path);
}

void MoveReplacing(const std::string& from, const std::string& to)
{
    // rename swaps the name in one step, so others see the old file or the new one, never a part.
    // It cannot cross file systems, so the temporary file belongs in the target's own folder.
    if (::rename(from.c_str(), to.c_str()) != 0)
        RaiseErrno("No se puede guardar el archivo", to);
    temporaries::Forget(from);
}

void RemoveTemporaryFiles()
{
    // Results are ignored: a file already gone needs nothing more.
    for (const std::string& path : temporaries::TakeAll())
        ::unlink(path.c_str());
}

std::optional<FolderLock> FolderLock::Take(const std::string& directory, int milliseconds)
{
    const int fd = ::open(directory.empty() ? "/" : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        RaiseErrno("No se puede leer el directorio", directory);
    // Tried every few milliseconds: flock() has no wait of a given length.
    constexpr int kTry = 5;
    // The pauses are counted, not the clock. With milliseconds at 12, tries come at 0, 5, 10 and
    // 15, and the last gives up; with 0 there is a single try.
    for (int waited = 0;; waited += kTry) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return FolderLock(fd);
        const int code = errno;
        // A lock held elsewhere or an interrupted call is worth waiting for and ends in nullopt;
        // any other error is raised at once.
        if ((code != EWOULDBLOCK && code != EINTR) || waited >= milliseconds) {
            ::close(fd);
            if (code == EWOULDBLOCK || code == EINTR)
                return std::nullopt;
            RaiseErrno("No se puede bloquear el directorio", directory, code);
        }
        const timespec pause{0, kTry * 1000000L};
        ::nanosleep(&pause, nullptr);
    }
}

FolderLock::~FolderLock()
{
    // Closing the folder lets its lock go.
    if (handle_ != kNoHandle)
        ::close(AsFd(handle_));
}

std::uint64_t AvailablePhysicalMemory()
{
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages < 0 || pageSize < 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

char LocaleDecimalSeparator()
{
    // Follows the C locale set in the process, which is "C", with a point, until setlocale changes
    // it.
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && point[0] != '\0' ? point[0] : '.';
}

std::string SystemErrorText(unsigned long code)
{
    // Copied into a string at once, as a later strerror may reuse its buffer.
    return std::strerror(static_cast<int>(code));
}

}  // namespace platform
