// The rules of the platform layer, one table for both sides: the same rows
// run natively and, for the Windows build, under Wine, and every rule gives
// the same answer on both (links followed, names that end in a dot or a
// space, read-only files, the folder lock, loops of links, long paths).
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "naming/naming.h"
#include "test_files.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_names.h"
#else
#include <fcntl.h>
#include <linux/limits.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

using testfiles::TempDir;

#ifdef _WIN32
// Wine makes no link of CreateSymbolicLink's (it answers yes and leaves
// nothing); what it shows as links are the Unix system's, made here by its
// own `ln`, which a Windows program under Wine can start.
bool UnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

std::string UnixPathOfFolder(const std::string& path)
{
    using ToUnix = char*(__cdecl*)(const wchar_t*);
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unix = toUnix != nullptr ? toUnix(testfiles::FsPath(path).c_str()) : nullptr;
    std::string result = unix != nullptr ? unix : "";
    if (unix != nullptr)
        HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

// The Unix path of a name in a folder, by its folder's (Wine resolves the
// whole name, and a loop of links has none).
std::string UnixPathOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of('\\');
    return UnixPathOfFolder(path.substr(0, separator)) + "/" + path.substr(separator + 1);
}
#endif

#ifdef _WIN32
// Runs a Unix shell command under Wine and waits for its end, which a file
// it makes last shows (Wine's handle of a Unix process tells nothing of its
// end, and its listings show no dangling link or loop).
bool RunUnix(const std::string& command, const std::string& besidePath)
{
    const std::string done = besidePath + ".done";
    const std::string shell = "/bin/sh -c \"" + command + " ; touch '" + UnixPathOf(done) + "'\"";
    std::wstring commandLine = platform::Wide(shell);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int waited = 0; waited < 30000; waited += 10) {
        if (platform::KindOf(done) == platform::FileKind::Regular) {
            platform::DeleteFileAt(done);
            return true;
        }
        Sleep(10);
    }
    return false;
}
#endif

// A symbolic link at `link` to `target`, a name in the link's folder.
bool MakeLink(const std::string& target, const std::string& link, bool toFolder = false)
{
#ifdef _WIN32
    if (!UnderWine())
        return CreateSymbolicLinkW(testfiles::FsPath(link).c_str(), platform::Wide(target).c_str(),
                                   (toFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2 /* unprivileged */) != 0;
    return RunUnix("ln -s '" + target + "' '" + UnixPathOf(link) + "'", link);
#else
    (void)toFolder;
    return ::symlink(target.c_str(), link.c_str()) == 0;
#endif
}

// Removes a link as a name. Under Wine by the Unix system's `rm`: Wine's
// own calls follow a link to a folder and remove the folder it leads to.
void RemoveLink(const std::string& link)
{
#ifdef _WIN32
    if (UnderWine()) {
        RunUnix("rm -f '" + UnixPathOf(link) + "'", link);
        return;
    }
#endif
    if (platform::EntryKindOf(link) != platform::EntryKind::Missing)
        platform::DeleteFileAt(link);
}

// The system's error of a loop of links.
unsigned long LoopError()
{
#ifdef _WIN32
    return ERROR_CANT_RESOLVE_FILENAME;
#else
    return ELOOP;
#endif
}

// A file made as the engine makes one: written under a temporary name, then
// given its name.
void MakeFile(const std::string& directory, const std::string& name, const std::string& bytes)
{
    platform::ByteFile file = platform::ByteFile::CreateTemporaryIn(directory);
    file.Write(bytes.data(), bytes.size());
    const std::string temporary = file.Path();
    file.Close();
    platform::MoveReplacing(temporary, JoinPath(directory, name));
}

std::string ReadAll(const std::string& path)
{
    platform::ByteFile file = platform::ByteFile::OpenForReading(path);
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    file.Close();
    return bytes;
}

bool Lists(const std::string& directory, const std::string& name)
{
    for (const std::string& entry : platform::DirectoryEntryNames(directory))
        if (entry == name)
            return true;
    return false;
}

// Whether another program of the machine, of any user or session, finds
// the folder's lock held: natively its own flock(); on Windows the mutex
// of the folder in the machine's namespace.
bool HeldForTheMachine(const std::string& directory)
{
    const std::optional<platform::FileIdentity> identity = platform::IdentityOf(directory);
    if (!identity)
        return false;
#ifdef _WIN32
    const auto hex = [](std::uint64_t value) {
        char digits[16];
        return std::string(digits, std::to_chars(digits, digits + sizeof digits, value, 16).ptr);
    };
    const std::wstring name = platform::Wide("Global\\Talvador-" + hex(identity->volume) + "-" + hex(identity->index));
    // Asked from a thread of its own: the thread that holds a mutex takes it again.
    bool held = false;
    std::thread asker([&] {
        const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
        if (mutex == nullptr)
            return;
        const DWORD waited = WaitForSingleObject(mutex, 0);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
            ReleaseMutex(mutex);
        CloseHandle(mutex);
        held = waited == WAIT_TIMEOUT;
    });
    asker.join();
    return held;
#else
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (fd >= 0)
        ::close(fd);
    return held;
#endif
}

// A folder whose path is longer than the system takes whole in one call:
// natively PATH_MAX (4096), on Windows MAX_PATH (260), made in `base` by
// opening one folder after another. Empty when it cannot be made.
std::string LongFolder(const std::string& base)
{
#ifdef _WIN32
    constexpr std::size_t kLimit = MAX_PATH;
#else
    constexpr std::size_t kLimit = PATH_MAX;
#endif
    const std::string level(200, 'd');
    std::string path = base;
#ifdef _WIN32
    while (path.size() <= kLimit + 100) {
        path = JoinPath(path, level);
        if (!CreateDirectoryW(testfiles::FsPath(path).c_str(), nullptr))
            return "";
    }
#else
    int at = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (at >= 0 && path.size() <= kLimit + 100) {
        path = JoinPath(path, level);
        const int next = ::mkdirat(at, level.c_str(), 0755) == 0
                             ? ::openat(at, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : -1;
        ::close(at);
        at = next;
    }
    if (at < 0)
        return "";
    ::close(at);
#endif
    return path;
}

// A long tree goes natively with `rm -r`, which descends folder by folder,
// and on Windows folder by folder from the deepest, in the "\\?\" form
// (the library's remove_all takes whole paths, and under Wine never ends
// on one it cannot take).
class LongTreeRemover {
public:
    explicit LongTreeRemover(const std::string& base) : base_(base) {}
    ~LongTreeRemover()
    {
#ifdef _WIN32
        if (!folder_.empty() && platform::EntryKindOf(JoinPath(folder_, "v.bin")) != platform::EntryKind::Missing)
            platform::DeleteFileAt(JoinPath(folder_, "v.bin"));
        for (std::string folder = LongFolder(); folder.size() > base_.size(); folder = ExtractFileDir(folder))
            RemoveDirectoryW(testfiles::FsPath(folder).c_str());
#else
        const std::string command = "rm -rf '" + base_ + "'/*";
        [[maybe_unused]] const int ignored = std::system(command.c_str());
#endif
    }
    std::string LongFolder() const
    {
        return folder_;
    }
    void Made(const std::string& folder)
    {
        folder_ = folder;
    }

private:
    std::string base_;
    std::string folder_;
};

// Links go as names before the folder: under Wine the library's remove_all
// never ends on them.
struct LinkRemover {
    const TempDir& dir;
    std::vector<std::string> names;
    ~LinkRemover()
    {
        for (const std::string& name : names)
            RemoveLink(dir / name);
    }
};

struct Rule {
    const char* what;
    std::function<void(const TempDir& dir)> check;
};

TEST(Platform, EveryRuleMeansTheSameOnBothSides)
{
    const Rule rules[] = {
        {"KindOf follows a link to a file, to a folder; a dangling one leads nowhere",
         [](const TempDir& dir) {
             const LinkRemover links{dir, {"to-file", "to-folder", "dangling"}};
             testfiles::Write(dir / "file", "data");
             std::filesystem::create_directory(testfiles::FsPath(dir / "folder"));
             ASSERT_TRUE(MakeLink("file", dir / "to-file"));
             ASSERT_TRUE(MakeLink("folder", dir / "to-folder", true));
             ASSERT_TRUE(MakeLink("nothing", dir / "dangling"));
             EXPECT_EQ(platform::KindOf(dir / "to-file"), platform::FileKind::Regular);
             EXPECT_EQ(platform::KindOf(dir / "to-folder"), platform::FileKind::Directory);
             EXPECT_EQ(platform::KindOf(dir / "dangling"), platform::FileKind::Missing);
             EXPECT_EQ(platform::KindOf(dir / "nothing"), platform::FileKind::Missing);
             EXPECT_EQ(platform::IdentityOf(dir / "to-file"), platform::IdentityOf(dir / "file"));
         }},
        {"a loop of links is said as a loop, not as a missing file",
         [](const TempDir& dir) {
             const LinkRemover links{dir, {"loop"}};
             ASSERT_TRUE(MakeLink("loop", dir / "loop"));
             try {
                 platform::KindOf(dir / "loop");
                 ADD_FAILURE() << "no error for a loop of links";
             } catch (const FileError& error) {
                 EXPECT_EQ(error.Code(), LoopError()) << error.what();
                 EXPECT_EQ(error.Path(), dir / "loop");
                 EXPECT_EQ(error.what(), "No se puede leer \"" + dir / "loop" + "\": " + error.SystemText());
             }
         }},
        {"a name that ends in a dot or a space is that name, beside the one without it",
         [](const TempDir& dir) {
             // Such names go through the layer itself: the library's calls
             // on Windows drop the dot or space (its remove_all then never
             // ends), which is the fault this rule checks.
             struct Remover {
                 const TempDir& dir;
                 ~Remover()
                 {
                     for (const char* name : {"notas.", "notas2 "})
                         if (platform::EntryKindOf(dir / name) != platform::EntryKind::Missing)
                             platform::DeleteFileAt(dir / name);
                 }
             } remover{dir};
             testfiles::Write(dir / "notas", "the file without the dot");
             testfiles::Write(dir / "notas2", "the file without the space");
             MakeFile(dir.Dir(), "notas.", "with a dot");
             MakeFile(dir.Dir(), "notas2 ", "with a space");
             EXPECT_TRUE(Lists(dir.Dir(), "notas."));
             EXPECT_TRUE(Lists(dir.Dir(), "notas2 "));
             EXPECT_EQ(testfiles::Read(dir / "notas"), "the file without the dot");
             EXPECT_EQ(testfiles::Read(dir / "notas2"), "the file without the space");
             EXPECT_EQ(ReadAll(dir / "notas."), "with a dot");
             EXPECT_EQ(platform::KindOf(dir / "notas2 "), platform::FileKind::Regular);
             EXPECT_FALSE(platform::IdentityOf(dir / "notas.") == platform::IdentityOf(dir / "notas"));
             platform::DeleteFileAt(dir / "notas.");
             EXPECT_EQ(platform::KindOf(dir / "notas."), platform::FileKind::Missing);
             EXPECT_EQ(platform::KindOf(dir / "notas"), platform::FileKind::Regular);
         }},
        {"a read-only file is refused as the one to replace, never replaced",
         [](const TempDir& dir) {
             const std::string path = dir / "1video.avi.cut";
             testfiles::Write(path, "kept");
             std::filesystem::permissions(testfiles::FsPath(path),
                                          std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                              std::filesystem::perms::others_write,
                                          std::filesystem::perm_options::remove);
             try {
                 platform::CheckReplaceable(path);
                 ADD_FAILURE() << "a read-only file taken as replaceable";
             } catch (const FileError& error) {
                 EXPECT_EQ(error.what(), "No se puede reemplazar el archivo \"" + path + "\": es de solo lectura");
                 EXPECT_EQ(error.Path(), path);
             }
             std::filesystem::permissions(testfiles::FsPath(path), std::filesystem::perms::owner_write,
                                          std::filesystem::perm_options::add);
             EXPECT_NO_THROW(platform::CheckReplaceable(path));
             EXPECT_EQ(testfiles::Read(path), "kept");
         }},
        {"the folder lock is one for the whole machine",
         [](const TempDir& dir) {
             EXPECT_FALSE(HeldForTheMachine(dir.Dir()));
             {
                 const std::optional<platform::FolderLock> lock = platform::FolderLock::Take(dir.Dir(), 0);
                 ASSERT_TRUE(lock.has_value());
                 EXPECT_TRUE(HeldForTheMachine(dir.Dir()));
             }
             EXPECT_FALSE(HeldForTheMachine(dir.Dir()));
         }},
        {"a folder past the system's path limit is reached, never \"missing\"",
         [](const TempDir& dir) {
             LongTreeRemover remover(dir.Dir());
             const std::string folder = LongFolder(dir.Dir());
             ASSERT_FALSE(folder.empty());
             remover.Made(folder);
             EXPECT_EQ(platform::KindOf(folder), platform::FileKind::Directory);
             EXPECT_TRUE(platform::IsDirectory(folder));
             MakeFile(folder, "v.bin", "five!");
             const std::string path = JoinPath(folder, "v.bin");
             EXPECT_EQ(platform::KindOf(path), platform::FileKind::Regular);
             EXPECT_EQ(platform::EntryKindOf(path), platform::EntryKind::Regular);
             EXPECT_TRUE(platform::IsPresentFile(path));
             EXPECT_TRUE(platform::IdentityOf(path).has_value());
             EXPECT_EQ(platform::DirectoryEntryNames(folder), std::vector<std::string>{"v.bin"});
             EXPECT_EQ(ReadAll(path), "five!");
             EXPECT_NO_THROW(platform::CheckReplaceable(path));
             EXPECT_TRUE(platform::FolderLock::Take(folder, 0).has_value());
             platform::DeleteFileAt(path);
             EXPECT_EQ(platform::KindOf(path), platform::FileKind::Missing);
             // A name longer than any the system allows is said to be too long.
             const std::string tooLong = JoinPath(folder, std::string(300, 'n'));
             try {
                 platform::KindOf(tooLong);
                 ADD_FAILURE() << "no error for a name too long";
             } catch (const FileError& error) {
                 EXPECT_EQ(error.Path(), tooLong);
             }
         }},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.what);
        const TempDir dir;
        rule.check(dir);
    }
}

}  // namespace
