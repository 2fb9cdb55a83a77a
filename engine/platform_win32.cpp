// The engine's platform layer on the Win32 API: the wide ("W") calls, with
// every name in UTF-8 on the engine's side and UTF-16 on the system's; the
// two meet here and nowhere else in the engine.
#include "platform.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "errors.h"
#include "temporary_files.h"
#include "wide_names.h"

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

// Paths this long and longer go to the system in the "\\?\" form, which
// lifts the limit of MAX_PATH (260) characters; 12 are left for the name
// of a file the system may make in a folder of a path just short of it.
constexpr std::size_t kLongPath = MAX_PATH - 12;

// A path as the wide calls take it, of any length: a long one made full and
// given the "\\?\" prefix ("\\?\UNC\" for a share), under which the
// system no longer resolves "." and "..", which making it full has done.
std::wstring SystemPath(const std::string& path)
{
    std::wstring wide = Wide(path);
    if (wide.size() < kLongPath || wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = size > 0 ? GetFullPathNameW(wide.c_str(), size, full.data(), nullptr) : 0;
    if (length == 0 || length >= size)
        return wide;
    full.resize(length);
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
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

bool IsPresentFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

FileKind KindOf(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FileKind::Missing;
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
    // Names of its own ("tlv", four hexadecimal digits, ".tmp"), each made
    // new or refused: GetTempFileName would do the same in folders of
    // paths shorter than MAX_PATH only.
    static unsigned counter = GetTickCount();
    DWORD code = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 0x10000 && (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS); ++attempt) {
        char name[16];
        std::snprintf(name, sizeof name, "tlv%04X.tmp", ++counter & 0xFFFF);
        const std::string path = (directory.empty() || directory.back() != '\\' ? directory + "\\" : directory) + name;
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
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        SetLastError(ERROR_ACCESS_DENIED);
        RaiseLastError("No se puede reemplazar el archivo", path);
    }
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
    const std::wstring name = Wide("Local\\Talvador-" + hex(identity->volume) + "-" + hex(identity->index));
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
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
