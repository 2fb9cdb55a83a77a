// The engine's platform layer on POSIX, for the native build and its tests.
#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/limits.h>
#include <linux/magic.h>
#include <signal.h>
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

#include "platform/errors.h"
#include "platform/temporary_files.h"

namespace platform {

const char kDirSeparator = '/';
const bool kNamesIgnoreCase = false;

bool IsPathDelimiter(char c)
{
    return c == '/';
}

namespace {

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
    if (S_ISFIFO(mode))
        return "es una tubería (FIFO), no un archivo";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "es un dispositivo, no un archivo";
    return "no es un archivo normal";
}

// A path as the *at calls take it: a folder and a name in it. A path
// shorter than PATH_MAX is taken by the system as it is (the current
// folder and the whole path); a longer one, which the system refuses
// whole ("File name too long") however short its names, is reached by
// opening its folders a piece of fewer than PATH_MAX bytes at a time, as
// `cd` does, so that every name the system allows (NAME_MAX) is reached.
class AtPath {
public:
    explicit AtPath(const std::string& path) : path_(path)
    {
        if (path.size() < PATH_MAX)
            return;
        std::string folder = path;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        const std::size_t slash = folder.rfind('/');
        name_ = slash == std::string::npos ? folder : folder.substr(slash + 1);
        folder = slash == std::string::npos ? "." : folder.substr(0, slash + 1);
        int at = AT_FDCWD;
        std::size_t from = 0;
        while (from < folder.size()) {
            // The longest run of whole names that the system takes at once.
            std::size_t end = std::min(folder.size(), from + PATH_MAX - 1);
            if (end < folder.size())
                end = folder.rfind('/', end - 1) + 1;
            if (end <= from) {  // one name longer than any path
                error_ = ENAMETOOLONG;
                break;
            }
            const int next = ::openat(at, folder.substr(from, end - from).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (at != AT_FDCWD)
                ::close(at);
            at = next;
            if (next < 0) {
                error_ = errno;
                break;
            }
            from = end;
        }
        folder_ = at;
    }
    ~AtPath()
    {
        if (folder_ >= 0)
            ::close(folder_);
    }
    AtPath(const AtPath&) = delete;
    AtPath& operator=(const AtPath&) = delete;

    // The folder, or AT_FDCWD; -1 when a folder of the path could not be
    // opened (errno then holds why, for the call that takes it to fail).
    int Folder() const
    {
        errno = error_;
        return folder_;
    }
    // The name in the folder ("." for the folder itself).
    const char* Name() const { return folder_ == AT_FDCWD ? path_.c_str() : name_.empty() ? "." : name_.c_str(); }

private:
    const std::string& path_;
    std::string name_;
    int folder_ = AT_FDCWD;
    int error_ = 0;
};

// stat() and lstat() of a path of any length.
int StatAt(const std::string& path, struct stat* info, bool followLinks = true)
{
    const AtPath at(path);
    if (at.Folder() == -1)
        return -1;
    return ::fstatat(at.Folder(), at.Name(), info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW);
}

// open() of a path of any length.
int OpenAt(const std::string& path, int flags, mode_t mode = 0)
{
    const AtPath at(path);
    if (at.Folder() == -1)
        return -1;
    return ::openat(at.Folder(), at.Name(), flags, mode);
}

int UnlinkAt(const std::string& path)
{
    const AtPath at(path);
    if (at.Folder() == -1)
        return -1;
    return ::unlinkat(at.Folder(), at.Name(), 0);
}

// A file without the right to write it, for anyone: what a user makes
// read-only (chmod a-w, and what Windows' read-only attribute is to Wine).
// Root may write it all the same, which is why the bits are read, not
// access().
bool IsReadOnly(const struct stat& info)
{
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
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
    const int fd = OpenAt(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        RaiseErrno("No se puede abrir el archivo", path);
    ByteFile file(fd, path);
    struct stat info;
    if (::fstat(fd, &info) != 0)
        RaiseErrno("No se puede abrir el archivo", path);
    // Linux opens directories for reading; Windows does not, nor does the engine.
    if (S_ISDIR(info.st_mode))
        RaiseErrno("No se puede abrir el archivo", path, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw FileError("No se puede abrir el archivo \"" + path + "\": " + NotRegularReason(info.st_mode), path);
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

FileIdentity ByteFile::Identity() const
{
    struct stat info;
    if (::fstat(AsFd(handle_), &info) != 0)
        RaiseErrno("No se puede leer", ShownPath());
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::int64_t ByteFile::ChangeTime() const
{
    struct stat info;
    if (::fstat(AsFd(handle_), &info) != 0)
        RaiseErrno("No se puede leer", ShownPath());
    return static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
}

std::size_t ByteFile::Read(void* buffer, std::size_t count)
{
    // A read may return fewer bytes than asked before the end (a signal, a
    // network or FUSE file system): the caller gets a short count only there.
    // One interrupted before it read anything (EINTR) fails.
    char* bytes = static_cast<char*>(buffer);
    std::size_t total = 0;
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

// How much is written between two requests to start storing a file.
constexpr std::size_t kWritebackStep = 8 << 20;

void ByteFile::Write(const void* buffer, std::size_t count)
{
    const char* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t put = ::write(AsFd(handle_), bytes, count);
        if (put < 0)
            RaiseErrno("Error al escribir", ShownPath());
        if (put == 0)
            RaiseErrno("Error al escribir", ShownPath(), ENOSPC);
        bytes += put;
        count -= static_cast<std::size_t>(put);
        unsentBytes_ += static_cast<std::size_t>(put);
    }
    // The system is asked every few MiB to start storing what was written,
    // without waiting for it: the flush at the file's end then finds most
    // of it on the disk already, instead of writing it all while the copy
    // waits.
    if (unsentBytes_ >= kWritebackStep && !writtenInPlaces_) {
        ::sync_file_range(AsFd(handle_), 0, 0, SYNC_FILE_RANGE_WRITE);
        unsentBytes_ = 0;
    }
}

void ByteFile::SeekTo(std::int64_t offset)
{
    writtenInPlaces_ = true;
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

void ByteFile::FlushAndClose()
{
    // The room reserved past the data is given back first, so that the
    // flush stores the file as it stays.
    struct stat info;
    if (reserved_ && (::fstat(AsFd(handle_), &info) != 0 || ::ftruncate(AsFd(handle_), info.st_size) != 0))
        RaiseErrno("Error al cerrar", ShownPath());
    reserved_ = false;
    // A file system that cannot flush (EINVAL, ENOTSUP) keeps the data as
    // it keeps it.
    if (::fsync(AsFd(handle_)) != 0 && errno != EINVAL && errno != ENOTSUP)
        RaiseErrno("Error al guardar en el disco", ShownPath());
    Close();
}

bool IsPresentFile(const std::string& path)
{
    struct stat info;
    return StatAt(path, &info) == 0 && !S_ISDIR(info.st_mode);
}

FileKind KindOf(const std::string& path)
{
    struct stat info;
    if (StatAt(path, &info) != 0) {
        // A loop of links (ELOOP), a name too long: said as what they are,
        // never as a missing file.
        if (errno == ENOENT || errno == ENOTDIR)
            return FileKind::Missing;
        RaiseErrno("No se puede leer", path);
    }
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
    return StatAt(path, &info) == 0 && S_ISDIR(info.st_mode);
}

EntryKind EntryKindOf(const std::string& path)
{
    struct stat info;
    if (StatAt(path, &info, false) != 0)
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
    if (StatAt(path, &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<std::int64_t> LastWriteTime(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec);
}

void SetLastWriteTime(const std::string& path, std::int64_t seconds)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = 0;
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        RaiseErrno("No se puede poner la fecha de", path);
}

void DeleteFileAt(const std::string& path)
{
    if (UnlinkAt(path) != 0)
        RaiseErrno("No se puede borrar el archivo", path);
    temporaries::Forget(path);
}

ByteFile ByteFile::CreateTemporaryIn(const std::string& directory)
{
    // Created with O_EXCL, which also refuses a link of that name, whatever
    // it leads to; a name taken (a file of an earlier process of this id) is
    // passed over.
    const std::string prefix = directory.empty() || directory.back() != '/' ? directory + "/" : directory;
    static std::uint64_t serial = 0;
    for (unsigned tries = 0; tries <= 0xFFFFu; ++tries) {
        const std::string path = prefix + TemporaryName(CurrentProcessId(), ++serial);
        const int fd = OpenAt(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temporaries::Remember(path);
            return ByteFile(fd, path);
        }
        if (errno != EEXIST)
            RaiseErrno("No se puede crear un archivo temporal en", directory);
    }
    RaiseErrno("No se puede crear un archivo temporal en", directory, EEXIST);
}

std::vector<std::string> DirectoryEntryNames(const std::string& directory)
{
    const int fd = OpenAt(directory.empty() ? "/" : directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = fd < 0 ? nullptr : ::fdopendir(fd);
    if (listing == nullptr) {
        const int code = errno;
        if (fd >= 0)
            ::close(fd);
        RaiseErrno("No se puede leer el directorio", directory, code);
    }
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (entry == nullptr)
            break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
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
    if (StatAt(path, &info, false) != 0) {
        if (errno == ENOENT)
            return;
        RaiseErrno("No se puede crear el archivo", path);
    }
    if (S_ISDIR(info.st_mode))
        throw FileError("No se puede crear el archivo \"" + path + "\": ya hay un directorio con ese nombre", path);
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        throw FileError("No se puede reemplazar \"" + path + "\": " + NotRegularReason(info.st_mode), path);
    // A file made read-only is one its user keeps: refused as on Windows,
    // where the system refuses it, never silently replaced.
    if (S_ISREG(info.st_mode) && IsReadOnly(info))
        throw FileError("No se puede reemplazar el archivo \"" + path + "\": es de solo lectura", path, EACCES,
                        SystemErrorText(EACCES));
}

void MoveReplacing(const std::string& from, const std::string& to)
{
    const AtPath source(from), target(to);
    if (source.Folder() == -1 || target.Folder() == -1 ||
        ::renameat(source.Folder(), source.Name(), target.Folder(), target.Name()) != 0)
        RaiseErrno("No se puede guardar el archivo", to);
    temporaries::Forget(from);
}

void RemoveTemporaryFiles()
{
    for (const std::string& path : temporaries::TakeAll())
        UnlinkAt(path);
}

std::uint32_t CurrentProcessId()
{
    return static_cast<std::uint32_t>(::getpid());
}

bool ProcessIsAlive(std::uint32_t process)
{
    // Signal 0 only asks; a process of another user refuses it (EPERM).
    if (process == 0 || process > 0x7FFFFFFFu)
        return false;
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

void FlushDirectory(const std::string& directory)
{
    const int fd = OpenAt(directory.empty() ? "/" : directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        RaiseErrno("No se puede leer el directorio", directory);
    // A file system that cannot flush a folder (EINVAL, ENOTSUP) keeps its
    // names as it keeps them.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        const int code = errno;
        ::close(fd);
        RaiseErrno("Error al guardar en el disco", directory, code);
    }
    ::close(fd);
}

bool IsPassingHold(unsigned long)
{
    return false;
}

void Pause(int milliseconds)
{
    const timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    ::nanosleep(&pause, nullptr);
}

std::optional<FolderLock> FolderLock::Take(const std::string& directory, int milliseconds)
{
    const int fd = OpenAt(directory.empty() ? "/" : directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        RaiseErrno("No se puede leer el directorio", directory);
    // Tried every few milliseconds: flock() has no wait of a given length.
    constexpr int kTry = 5;
    for (int waited = 0;; waited += kTry) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return FolderLock(fd);
        const int code = errno;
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
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && point[0] != '\0' ? point[0] : '.';
}

std::string SystemErrorText(unsigned long code)
{
    return std::strerror(static_cast<int>(code));
}

}  // namespace platform
