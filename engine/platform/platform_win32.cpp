// The engine's platform layer on the Win32 API: the wide ("W") calls, with
// every name in UTF-8 on the engine's side and UTF-16 on the system's; the
// two meet here and nowhere else in the engine.
#include "platform/platform.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/errors.h"
#include "platform/temporary_files.h"
#include "platform/wide_names.h"

namespace platform {

const char kDirSeparator = '\\';
const bool kNamesIgnoreCase = true;

bool IsPathDelimiter(char c)
{
    return c == '\\' || c == ':';
}

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string Utf8(const wchar_t* wide, std::size_t length)
{
    if (length == 0)
        return std::string();
    const int size = static_cast<int>(length);
    std::string utf8(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, size, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

std::string Utf8(const std::wstring& wide)
{
    return Utf8(wide.data(), wide.size());
}

std::vector<std::string> CommandLineArguments()
{
    int count = 0;
    wchar_t** const arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    if (!arguments)
        return utf8;
    for (int i = 1; i < count; ++i)
        utf8.push_back(Utf8(arguments[i], wcslen(arguments[i])));
    LocalFree(arguments);
    return utf8;
}

namespace {

// A path made absolute against the current folder, separators as "\".
std::wstring AbsoluteWide(std::wstring wide)
{
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    const bool drive = wide.size() >= 2 && wide[1] == L':';
    if ((drive && wide.size() >= 3 && wide[2] == L'\\') || wide.rfind(L"\\\\", 0) == 0)
        return wide;
    if (drive) {
        // "C:name", relative to that drive's own current folder, which only
        // the system knows: made full as the system makes it.
        const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
        std::wstring full(size, L'\0');
        const DWORD length = size > 0 ? GetFullPathNameW(wide.c_str(), size, full.data(), nullptr) : 0;
        return length > 0 && length < size ? full.substr(0, length) : wide;
    }
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring current(size, L'\0');
    const DWORD length = size > 0 ? GetCurrentDirectoryW(size, current.data()) : 0;
    current.resize(length < size ? length : 0);
    if (current.rfind(L"\\\\?\\", 0) == 0)
        current.erase(0, 4);
    if (!wide.empty() && wide[0] == L'\\')  // "\name": the current drive's root
        return current.substr(0, 2) + wide;
    return current + (current.empty() || current.back() == L'\\' ? L"" : L"\\") + wide;
}

}  // namespace

// Every path goes to the system in the "\\?\" form, whatever its length:
// it lifts the limit of MAX_PATH (260) characters, and under it the system
// takes each name as it is written. Without it the system drops the dots
// and spaces that end a name ("notas." is "notas"), which would make a name
// that POSIX keeps lead to another file, and only in paths short enough.
// "." and ".." are resolved here, as the system no longer does; a path
// already in the "\\?\" or "\\.\" form (a device, a pipe) stays as it is.
std::wstring SystemPath(const std::string& path)
{
    std::wstring wide = Wide(path);
    if (wide.empty() || wide.rfind(L"\\\\?\\", 0) == 0 || wide.rfind(L"\\\\.\\", 0) == 0)
        return wide;
    wide = AbsoluteWide(std::move(wide));
    std::wstring root;
    std::size_t at = 0;
    if (wide.rfind(L"\\\\", 0) == 0) {
        // "\\server\share": both kept as the root.
        const std::size_t server = wide.find(L'\\', 2);
        const std::size_t share = server == std::wstring::npos ? server : wide.find(L'\\', server + 1);
        root = L"\\\\?\\UNC\\" + wide.substr(2, share == std::wstring::npos ? share : share - 2);
        at = share == std::wstring::npos ? wide.size() : share + 1;
    } else if (wide.size() >= 2 && wide[1] == L':') {
        root = L"\\\\?\\" + wide.substr(0, 2);
        at = std::min<std::size_t>(3, wide.size());
    } else {
        return wide;  // no form the system could read better
    }
    std::vector<std::wstring> parts;
    while (at <= wide.size()) {
        std::size_t end = wide.find(L'\\', at);
        if (end == std::wstring::npos)
            end = wide.size();
        const std::wstring part = wide.substr(at, end - at);
        if (part == L"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::wstring full = root;
    for (const std::wstring& part : parts)
        full += L"\\" + part;
    // A drive's root keeps its separator: "\\?\C:" is the volume itself.
    return parts.empty() ? full + L"\\" : full;
}

namespace {

HANDLE AsHandle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

[[noreturn]] void RaiseLastError(const std::string& what, const std::string& path)
{
    const DWORD code = GetLastError();
    const std::string systemText = SystemErrorText(code);
    throw FileError(what + " \"" + path + "\": " + systemText, path, code, systemText);
}

// ReadFile and WriteFile take 32-bit counts; the engine's blocks are far smaller.
DWORD Count32(std::size_t count)
{
    return static_cast<DWORD>(std::min<std::size_t>(count, 0x40000000));
}

}  // namespace

void ByteFile::CloseQuietly() noexcept
{
    if (handle_ != kNoHandle)
        CloseHandle(AsHandle(handle_));
    handle_ = kNoHandle;
}

ByteFile ByteFile::OpenForReading(const std::string& path)
{
    HANDLE h = CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        RaiseLastError("No se puede abrir el archivo", path);
    ByteFile file(reinterpret_cast<std::intptr_t>(h), path);
    // A pipe or a device ("CON", "\\.\pipe\...") is never read as data.
    if (GetFileType(h) != FILE_TYPE_DISK)
        throw FileError("No se puede abrir el archivo \"" + path + "\": no es un archivo en disco", path);
    return file;
}

std::int64_t ByteFile::Size() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(AsHandle(handle_), &size))
        RaiseLastError("No se puede leer el tamaño de", ShownPath());
    return size.QuadPart;
}

namespace {

std::optional<FileIdentity> IdentityOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

// A file or folder opened for its attributes only, links followed: no data
// is read, and nothing of it waits.
HANDLE OpenForAttributes(const std::string& path)
{
    return CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

FileIdentity ByteFile::Identity() const
{
    const std::optional<FileIdentity> identity = IdentityOfHandle(AsHandle(handle_));
    if (!identity)
        RaiseLastError("No se puede leer", ShownPath());
    return *identity;
}

std::int64_t ByteFile::ChangeTime() const
{
    FILE_BASIC_INFO information{};
    if (!GetFileInformationByHandleEx(AsHandle(handle_), FileBasicInfo, &information, sizeof information))
        RaiseLastError("No se puede leer", ShownPath());
    return information.ChangeTime.QuadPart;
}

std::size_t ByteFile::Read(void* buffer, std::size_t count)
{
    // ReadFile may return fewer bytes than asked before the end (a pipe, a
    // network share): the caller gets a short count only there.
    char* bytes = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < count) {
        DWORD got = 0;
        if (!ReadFile(AsHandle(handle_), bytes + total, Count32(count - total), &got, nullptr))
            RaiseLastError("Error al leer", ShownPath());
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

void ByteFile::Write(const void* buffer, std::size_t count)
{
    const char* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        DWORD put = 0;
        if (!WriteFile(AsHandle(handle_), bytes, Count32(count), &put, nullptr))
            RaiseLastError("Error al escribir", ShownPath());
        if (put == 0) {
            SetLastError(ERROR_DISK_FULL);
            RaiseLastError("Error al escribir", ShownPath());
        }
        bytes += put;
        count -= put;
    }
}

void ByteFile::SeekTo(std::int64_t offset)
{
    LARGE_INTEGER to;
    to.QuadPart = offset;
    if (!SetFilePointerEx(AsHandle(handle_), to, nullptr, FILE_BEGIN))
        RaiseLastError("Error al leer", ShownPath());
}

void ByteFile::Reserve(std::int64_t) {}

void ByteFile::Close()
{
    HANDLE h = AsHandle(handle_);
    handle_ = kNoHandle;
    if (!CloseHandle(h))
        RaiseLastError("Error al cerrar", ShownPath());
}

void ByteFile::FlushAndClose()
{
    // A file system that cannot flush (ERROR_INVALID_FUNCTION: some
    // network redirectors) keeps the data as it keeps it.
    if (!FlushFileBuffers(AsHandle(handle_)) && GetLastError() != ERROR_INVALID_FUNCTION)
        RaiseLastError("Error al guardar en el disco", ShownPath());
    Close();
}

bool IsPresentFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// The errors of a name that leads to nothing: the file, a folder of its
// path, its share or its drive is not there. A name the system cannot take
// (ERROR_INVALID_NAME: too long, or with a character no name holds) is
// no missing file.
bool IsAbsence(DWORD code)
{
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_BAD_NETPATH ||
           code == ERROR_BAD_NET_NAME || code == ERROR_INVALID_DRIVE || code == ERROR_NOT_READY ||
           code == ERROR_DIRECTORY;
}

}  // namespace

namespace {

// Whether a part of the path is longer than any name a volume holds (255
// UTF-16 units, MAX_PATH less its end): a name too long, not a missing one.
bool HasNameTooLong(const std::wstring& name)
{
    std::size_t part = 0;
    for (const wchar_t c : name) {
        part = c == L'\\' ? 0 : part + 1;
        if (part > MAX_PATH - 5)
            return true;
    }
    return false;
}

}  // namespace

FileKind KindOf(const std::string& path)
{
    const std::wstring name = SystemPath(path);
    if (HasNameTooLong(name)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        RaiseLastError("No se puede leer", path);
    }
    DWORD attributes = GetFileAttributesW(name.c_str());
    // GetFileAttributes answers for a link itself: what it leads to is
    // opened, as POSIX's stat() follows it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        const HANDLE h = OpenForAttributes(path);
        BY_HANDLE_FILE_INFORMATION information{};
        const bool read = h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &information);
        const DWORD code = GetLastError();
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        SetLastError(code);
        attributes = read ? information.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
    }
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A loop of links (ERROR_CANT_RESOLVE_FILENAME), a name too long:
        // said as what they are, never as a missing file.
        if (IsAbsence(GetLastError()))
            return FileKind::Missing;
        RaiseLastError("No se puede leer", path);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileKind::Directory;
    return attributes & FILE_ATTRIBUTE_DEVICE ? FileKind::Other : FileKind::Regular;
}

bool NamesMatch(const std::string& a, const std::string& b)
{
    const std::wstring wideA = Wide(a), wideB = Wide(b);
    return CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
                                static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

bool IsDirectory(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

EntryKind EntryKindOf(const std::string& path)
{
    // GetFileAttributes answers for a link itself, not for what it leads to.
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? EntryKind::Missing : EntryKind::Other;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EntryKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EntryKind::Directory;
    return attributes & FILE_ATTRIBUTE_DEVICE ? EntryKind::Other : EntryKind::Regular;
}

namespace {

// FILETIME counts 100 ns from 1601-01-01 UTC; these seconds from 1970.
constexpr std::int64_t kFileTimeUnitsPerSecond = 10000000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;

}  // namespace

std::optional<std::int64_t> LastWriteTime(const std::string& path)
{
    const HANDLE h = OpenForAttributes(path);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    FILETIME written;
    const BOOL read = GetFileTime(h, nullptr, nullptr, &written);
    CloseHandle(h);
    if (!read)
        return std::nullopt;
    const std::int64_t units =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime);
    return units / kFileTimeUnitsPerSecond - kSecondsFrom1601To1970;
}

void SetLastWriteTime(const std::string& path, std::int64_t seconds)
{
    const HANDLE h = CreateFileW(SystemPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        RaiseLastError("No se puede poner la fecha de", path);
    const std::uint64_t units =
        static_cast<std::uint64_t>((seconds + kSecondsFrom1601To1970) * kFileTimeUnitsPerSecond);
    FILETIME written;
    written.dwLowDateTime = static_cast<DWORD>(units & 0xFFFFFFFFu);
    written.dwHighDateTime = static_cast<DWORD>(units >> 32);
    if (!SetFileTime(h, nullptr, nullptr, &written)) {
        const DWORD code = GetLastError();
        CloseHandle(h);
        SetLastError(code);
        RaiseLastError("No se puede poner la fecha de", path);
    }
    CloseHandle(h);
}

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    const HANDLE h = OpenForAttributes(path);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileIdentity> identity = IdentityOfHandle(h);
    CloseHandle(h);
    return identity;
}

namespace {

// A link to a folder (a directory symbolic link, a junction): a name that
// RemoveDirectory takes away and that nothing replaces in one step.
bool IsFolderLink(const std::wstring& name)
{
    const DWORD attributes = GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void DeleteFileAt(const std::string& path)
{
    const std::wstring name = SystemPath(path);
    if (!(IsFolderLink(name) ? RemoveDirectoryW(name.c_str()) : DeleteFileW(name.c_str())))
        RaiseLastError("No se puede borrar el archivo", path);
    temporaries::Forget(path);
}

ByteFile ByteFile::CreateTemporaryIn(const std::string& directory)
{
    // Each name made new or refused; a name taken (a file of an earlier
    // process of this id) is passed over. GetTempFileName would do the same
    // in folders of paths shorter than MAX_PATH only.
    static std::uint64_t serial = 0;
    DWORD code = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 0x10000 && (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS); ++attempt) {
        const std::string path = (directory.empty() || directory.back() != '\\' ? directory + "\\" : directory) +
                                 TemporaryName(CurrentProcessId(), ++serial);
        // Its deletion shared: RemoveTemporaryFiles may delete it while it is open.
        HANDLE h =
            CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            temporaries::Remember(path);
            return ByteFile(reinterpret_cast<std::intptr_t>(h), path);
        }
        code = GetLastError();
    }
    SetLastError(code);
    RaiseLastError("No se puede crear un archivo temporal en", directory);
}

std::vector<std::string> DirectoryEntryNames(const std::string& directory)
{
    std::string pattern = directory;
    if (pattern.empty() || pattern.back() != '\\')
        pattern += '\\';
    pattern += '*';
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(SystemPath(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND)  // an empty drive root
            return names;
        RaiseLastError("No se puede leer el directorio", directory);
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(Utf8(name));
    } while (FindNextFileW(search, &found));
    const DWORD code = GetLastError();
    FindClose(search);
    if (code != ERROR_NO_MORE_FILES) {
        SetLastError(code);
        RaiseLastError("No se puede leer el directorio", directory);
    }
    return names;
}

void CheckReplaceable(const std::string& path)
{
    const std::wstring name = SystemPath(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return;
        RaiseLastError("No se puede crear el archivo", path);
    }
    // A link is replaced as a name: what it leads to is never opened.
    const bool link = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !link)
        throw FileError("No se puede crear el archivo \"" + path + "\": ya hay un directorio con ese nombre", path);
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        throw FileError("No se puede reemplazar \"" + path + "\": es un dispositivo, no un archivo", path);
    // A file made read-only is one its user keeps: refused, as on POSIX.
    if ((attributes & FILE_ATTRIBUTE_READONLY) && !link)
        throw FileError("No se puede reemplazar el archivo \"" + path + "\": es de solo lectura", path,
                        ERROR_ACCESS_DENIED, SystemErrorText(ERROR_ACCESS_DENIED));
    // The replacement deletes the file: a program that holds it without
    // sharing its deletion would make it fail at the very end.
    HANDLE h = CreateFileW(name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        RaiseLastError("No se puede reemplazar el archivo", path);
    CloseHandle(h);
}

void MoveReplacing(const std::string& from, const std::string& to)
{
    // MoveFileEx replaces a file, or a link to one, but no folder: a link
    // to a folder goes first, as a name.
    const std::wstring target = SystemPath(to);
    if (IsFolderLink(target) && !RemoveDirectoryW(target.c_str()))
        RaiseLastError("No se puede guardar el archivo", to);
    if (!MoveFileExW(SystemPath(from).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        RaiseLastError("No se puede guardar el archivo", to);
    temporaries::Forget(from);
}

void RemoveTemporaryFiles()
{
    for (const std::string& path : temporaries::TakeAll())
        DeleteFileW(SystemPath(path).c_str());
}

std::uint32_t CurrentProcessId()
{
    return GetCurrentProcessId();
}

bool ProcessIsAlive(std::uint32_t process)
{
    const HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED;  // another user's
    DWORD code = 0;
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
}

void FlushDirectory(const std::string&) {}

bool IsPassingHold(unsigned long code)
{
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

void Pause(int milliseconds)
{
    Sleep(static_cast<DWORD>(milliseconds));
}

std::optional<FolderLock> FolderLock::Take(const std::string& directory, int milliseconds)
{
    const HANDLE folder = OpenForAttributes(directory);
    if (folder == INVALID_HANDLE_VALUE)
        RaiseLastError("No se puede leer el directorio", directory);
    const std::optional<FileIdentity> identity = IdentityOfHandle(folder);
    CloseHandle(folder);
    if (!identity)
        RaiseLastError("No se puede leer el directorio", directory);
    // Named after what the folder is, not how the path spells it.
    const auto hex = [](std::uint64_t value) {
        char digits[16];
        return std::string(digits, std::to_chars(digits, digits + sizeof digits, value, 16).ptr);
    };
    // In the machine's namespace, not the session's: a cut in another
    // user's session (or a service's) waits for it too, as every program of
    // the machine waits for POSIX's flock(). Its access list is empty of
    // rules (a null DACL), so that every user may open it: it guards no
    // data, only the order in which two programs give names.
    const std::wstring name = Wide("Global\\Talvador-" + hex(identity->volume) + "-" + hex(identity->index));
    SECURITY_DESCRIPTOR openToAll;
    InitializeSecurityDescriptor(&openToAll, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&openToAll, TRUE, nullptr, FALSE);
    SECURITY_ATTRIBUTES security{sizeof security, &openToAll, FALSE};
    const HANDLE mutex = CreateMutexW(&security, FALSE, name.c_str());
    if (!mutex)
        RaiseLastError("No se puede bloquear el directorio", directory);
    // An owner that ended without letting go (WAIT_ABANDONED) left nothing held.
    const DWORD waited = WaitForSingleObject(mutex, static_cast<DWORD>(milliseconds));
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        return FolderLock(reinterpret_cast<std::intptr_t>(mutex));
    CloseHandle(mutex);
    return std::nullopt;
}

FolderLock::~FolderLock()
{
    if (handle_ != kNoHandle) {
        ReleaseMutex(AsHandle(handle_));
        CloseHandle(AsHandle(handle_));
    }
}

std::uint64_t AvailablePhysicalMemory()
{
    // The 64-bit call: GlobalMemoryStatus's count is a SIZE_T, clipped to
    // 2 GiB for a 32-bit program.
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return 0;
    return status.ullAvailPhys;
}

char LocaleDecimalSeparator()
{
    // One character, and the engine's numbers hold a byte: a separator
    // outside ASCII (none of the usual ones is) is written as ".".
    wchar_t separator[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) < 2 || separator[0] >= 128)
        return '.';
    return static_cast<char>(separator[0]);
}

std::string SystemErrorText(unsigned long code)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? Utf8(text, length) : "Error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

}  // namespace platform
