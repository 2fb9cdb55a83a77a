// The engine's platform layer on the Win32 API (narrow "A" calls).
#include "platform.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "errors.h"

namespace platform {

const char kDirSeparator = '\\';
const bool kNamesIgnoreCase = true;

bool IsPathDelimiter(char c)
{
    return c == '\\' || c == ':';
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
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        RaiseLastError("No se puede abrir el archivo", path);
    return ByteFile(reinterpret_cast<std::intptr_t>(h), path);
}

ByteFile ByteFile::Create(const std::string& path)
{
    // A new name is created as new: replacing (CREATE_ALWAYS) empties the
    // file first, and under Wine that truncate makes ext4 flush the whole
    // file when it is closed, a third of a large cut's time. Only a name
    // that exists is replaced.
    const auto create = [&](DWORD disposition) {
        return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE h = create(CREATE_NEW);
    if (h == INVALID_HANDLE_VALUE && (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS))
        h = create(CREATE_ALWAYS);
    if (h == INVALID_HANDLE_VALUE)
        RaiseLastError("No se puede crear el archivo", path);
    return ByteFile(reinterpret_cast<std::intptr_t>(h), path);
}

std::int64_t ByteFile::Size() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(AsHandle(handle_), &size))
        RaiseLastError("No se puede leer el tama\xF1o de", path_);
    return size.QuadPart;
}

std::size_t ByteFile::Read(void* buffer, std::size_t count)
{
    DWORD got = 0;
    if (!ReadFile(AsHandle(handle_), buffer, Count32(count), &got, nullptr))
        RaiseLastError("Error al leer", path_);
    return got;
}

void ByteFile::Write(const void* buffer, std::size_t count)
{
    const char* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        DWORD put = 0;
        if (!WriteFile(AsHandle(handle_), bytes, Count32(count), &put, nullptr))
            RaiseLastError("Error al escribir", path_);
        if (put == 0) {
            SetLastError(ERROR_DISK_FULL);
            RaiseLastError("Error al escribir", path_);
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
        RaiseLastError("Error al leer", path_);
}

void ByteFile::Close()
{
    HANDLE h = AsHandle(handle_);
    handle_ = kNoHandle;
    if (!CloseHandle(h))
        RaiseLastError("Error al cerrar", path_);
}

bool IsPresentFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDataFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT));
}

void DeleteFileAt(const std::string& path)
{
    if (!DeleteFileA(path.c_str()))
        RaiseLastError("No se puede borrar el archivo", path);
}

ByteFile ByteFile::CreateTemporaryIn(const std::string& directory)
{
    // GetTempFileNameA makes the name and creates the file with CREATE_NEW.
    char name[MAX_PATH];
    if (GetTempFileNameA(directory.c_str(), "tlv", 0, name) == 0)
        RaiseLastError("No se puede crear un archivo temporal en", directory);
    HANDLE h = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        DeleteFileA(name);
        SetLastError(code);
        RaiseLastError("No se puede abrir el archivo temporal", name);
    }
    return ByteFile(reinterpret_cast<std::intptr_t>(h), name);
}

std::vector<std::string> DirectoryEntryNames(const std::string& directory)
{
    std::string pattern = directory;
    if (pattern.empty() || pattern.back() != '\\')
        pattern += '\\';
    pattern += '*';
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND)  // an empty drive root
            return names;
        RaiseLastError("No se puede leer el directorio", directory);
    }
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(search, &found));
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
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return;
        RaiseLastError("No se puede crear el archivo", path);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw FileError("No se puede crear el archivo \"" + path + "\": ya hay un directorio con ese nombre", path);
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        SetLastError(ERROR_ACCESS_DENIED);
        RaiseLastError("No se puede reemplazar el archivo", path);
    }
    // The replacement deletes the file: a program that holds it without
    // sharing its deletion would make it fail at the very end.
    HANDLE h = CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        RaiseLastError("No se puede reemplazar el archivo", path);
    CloseHandle(h);
}

void MoveReplacing(const std::string& from, const std::string& to)
{
    if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
        RaiseLastError("No se puede guardar el archivo", to);
}

std::uint32_t AvailablePhysicalMemory()
{
    MEMORYSTATUS status;
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    return static_cast<std::uint32_t>(std::min<SIZE_T>(status.dwAvailPhys, 0xFFFFFFFFu));
}

char LocaleDecimalSeparator()
{
    char separator[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) < 2)
        return '.';
    return separator[0];
}

std::string NameAsUtf8(const std::string& name)
{
    // Names arrive in the ANSI code page.
    if (name.empty())
        return name;
    const int size = static_cast<int>(name.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, name.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), size, wide.data(), static_cast<int>(wide.size()));
    const int wideSize = static_cast<int>(wide.size());
    std::string utf8(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, utf8.data(), static_cast<int>(utf8.size()), nullptr,
                        nullptr);
    return utf8;
}

std::string SystemErrorText(unsigned long code)
{
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "Error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

}  // namespace platform
