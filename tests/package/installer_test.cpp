// The Windows installer as it is run, in a prefix made for this test alone:
// silently, as a user without administrator rights (for that user) and
// elevated with a folder of its own (for all users); then the programs,
// shortcuts and registry values it wrote, Explorer's verbs run from the
// registry as Explorer runs them, a second install over the first, and the
// uninstaller, after which the prefix is as it was.
//
//   installer_test SETUP.exe PORTABLE-FOLDER VERSION
//
// PORTABLE-FOLDER holds the programs and texts of the zip, which the
// install must hold too.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "remote_window.h"
#include "test_files.h"
#include "platform/wide_names.h"

std::string remote::gProgram;

namespace {

std::string gSetup, gPortable, gVersion;

std::vector<std::string> IconImages(const std::string& program);

const char* const kInstalledFiles[] = {"talvador.exe", "talvador-cli.exe", "LEEME.txt", "LICENCIA.txt",
                                       "desinstalar.exe"};
const char* const kPieceExtensions[] = {".cut", ".0", ".kk0", ".0001", ".001", ".000", ".00", ".aa"};
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Talvador";
const char kCutVerbKey[] = "Software\\Classes\\*\\shell\\Talvador.Cortar";

std::string RestoreVerbKey(const std::string& extension)
{
    return "Software\\Classes\\SystemFileAssociations\\" + extension + "\\shell\\Talvador.Restaurar";
}

std::string KnownFolder(REFKNOWNFOLDERID id)
{
    wchar_t* path = nullptr;
    std::string found;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        found = platform::Utf8(path, wcslen(path));
    CoTaskMemFree(path);
    return found;
}

// Windows compares names without letter case.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// --- Processes -------------------------------------------------------------

bool TokenElevated(HANDLE token)
{
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) &&
           elevation.TokenIsElevated != 0;
}

// A command line run to its end with this process's own token (elevated,
// as Wine starts programs) or with the limited token linked to it, which is
// how Windows starts a program for a standard user or an administrator who
// has not elevated it. Its exit code, or -1.
long RunAs(const std::string& commandLine, bool elevated)
{
    HANDLE own = nullptr, primary = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY, &own))
        return -1;
    HANDLE source = own;
    TOKEN_LINKED_TOKEN linked{};
    DWORD size = 0;
    if (!elevated && GetTokenInformation(own, TokenLinkedToken, &linked, sizeof(linked), &size))
        source = linked.LinkedToken;
    DuplicateTokenEx(source, MAXIMUM_ALLOWED, nullptr, SecurityImpersonation, TokenPrimary, &primary);
    if (linked.LinkedToken)
        CloseHandle(linked.LinkedToken);
    CloseHandle(own);
    if (!primary || TokenElevated(primary) != elevated) {
        ADD_FAILURE() << "no " << (elevated ? "elevated" : "limited") << " token";
        return -1;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::wstring line = platform::Wide(commandLine);
    const BOOL started = CreateProcessAsUserW(primary, nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                              nullptr, &startup, &process);
    CloseHandle(primary);
    if (!started)
        return -1;
    DWORD code = 1;
    const bool ended = WaitForSingleObject(process.hProcess, 180000) == WAIT_OBJECT_0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended ? static_cast<long>(code) : -1;
}

// Whether a process of that program's name runs.
bool ProcessRunning(const wchar_t* name)
{
    const HANDLE processes = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    bool found = false;
    for (BOOL more = Process32FirstW(processes, &entry); more && !found; more = Process32NextW(processes, &entry))
        found = lstrcmpiW(entry.szExeFile, name) == 0;
    CloseHandle(processes);
    return found;
}

// --- What the prefix holds ------------------------------------------------

using Entries = std::map<std::string, std::string>;

void AddRegistryKey(HKEY root, const std::string& rootName, const std::wstring& path, Entries& entries)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    const std::string name = rootName + "\\" + platform::Utf8(path.data(), path.size());
    entries[name] = "(key)";
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[16384];
        DWORD nameLength = 16384, type = 0, dataSize = 0;
        if (RegEnumValueW(key, index, valueName, &nameLength, nullptr, &type, nullptr, &dataSize) != ERROR_SUCCESS)
            break;
        std::string data(dataSize, '\0');
        nameLength = 16384;
        RegEnumValueW(key, index, valueName, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                      &dataSize);
        entries[name + " : " + platform::Utf8(valueName, nameLength)] = std::to_string(type) + " " + data;
    }
    std::vector<std::wstring> children;
    for (DWORD index = 0;; ++index) {
        wchar_t child[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // Wine's own settings, which it changes as it runs.
        if (path == L"Software" && lstrcmpiW(child, L"Wine") == 0)
            continue;
        children.emplace_back(child, length);
    }
    RegCloseKey(key);
    for (const std::wstring& child : children)
        AddRegistryKey(root, rootName, path.empty() ? child : path + L"\\" + child, entries);
}

// Every key and value of the user's hive and of the machine's software
// (Wine's own settings apart), and every file and folder of drive C: but
// the temporary folders, where this test and Windows itself keep their own
// files.
Entries Snapshot()
{
    Entries entries;
    AddRegistryKey(HKEY_CURRENT_USER, "HKCU", L"", entries);
    AddRegistryKey(HKEY_LOCAL_MACHINE, "HKLM", L"Software", entries);
    namespace fs = std::filesystem;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(L"C:\\", fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            break;
        const std::string path = it->path().u8string();
        if (Lower(it->path().filename().u8string()) == "temp") {
            it.disable_recursion_pending();
            continue;
        }
        entries["file " + Lower(path)] = it->is_directory() ? "(folder)" : std::to_string(it->file_size(error));
    }
    return entries;
}

// What `after` holds that `before` does not, or holds otherwise.
std::set<std::string> Changes(const Entries& before, const Entries& after)
{
    std::set<std::string> changed;
    for (const auto& [name, value] : after) {
        const auto found = before.find(name);
        if (found == before.end() || found->second != value)
            changed.insert(name);
    }
    for (const auto& [name, value] : before)
        if (!after.count(name))
            changed.insert(name + " (removed)");
    return changed;
}

std::string Listed(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "  " + name + "\n";
    return text;
}

std::string RegistryText(HKEY root, const std::string& key, const char* name)
{
    wchar_t value[2048] = L"";
    DWORD size = sizeof(value) - sizeof(wchar_t);
    if (RegGetValueW(root, platform::Wide(key).c_str(), platform::Wide(name).c_str(), RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS)
        return "(none)";
    return platform::Utf8(value, wcslen(value));
}

long RegistryNumber(HKEY root, const std::string& key, const char* name)
{
    DWORD value = 0, size = sizeof(value);
    if (RegGetValueW(root, platform::Wide(key).c_str(), platform::Wide(name).c_str(), RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS)
        return -1;
    return static_cast<long>(value);
}

bool KeyExists(HKEY root, const std::string& key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, platform::Wide(key).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

// The file that a shortcut starts.
std::string ShortcutTarget(const std::string& link)
{
    std::string target = "(no shortcut)";
    IShellLinkW* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink))))
        return target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = L"";
        if (SUCCEEDED(file->Load(platform::Wide(link).c_str(), STGM_READ)) &&
            SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0)))
            target = platform::Utf8(path, wcslen(path));
        file->Release();
    }
    shellLink->Release();
    return target;
}

// --- Explorer's verbs -------------------------------------------------------

struct Opened {
    int page = -1;
    std::string chosen;  // the chosen file's name on that page
};

// A verb run on a file as Explorer runs the verbs it lists in the menu: by
// ShellExecuteExW with the class key that holds it, which takes the command
// line from the registry. The window it starts is read, then closed.
Opened RunVerb(HKEY root, const std::string& classKey, const char* verb, const std::string& file)
{
    Opened opened;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, platform::Wide(classKey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return opened;
    const std::wstring wideVerb = platform::Wide(verb), wideFile = platform::Wide(file);
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof(execute);
    execute.fMask = SEE_MASK_CLASSKEY | SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    execute.hkeyClass = key;
    execute.lpVerb = wideVerb.c_str();
    execute.lpFile = wideFile.c_str();
    execute.nShow = SW_SHOWNORMAL;
    const BOOL started = ShellExecuteExW(&execute);
    RegCloseKey(key);
    if (!started || !execute.hProcess)
        return opened;
    remote::Running running;
    running.process.hProcess = execute.hProcess;
    running.process.dwProcessId = GetProcessId(execute.hProcess);
    const std::string name = file.substr(file.find_last_of('\\') + 1);
    const char* const pages[] = {"Cortar archivo", "Restaurar archivo"};
    remote::WaitFor([&] {
        const HWND found = FindWindowW(nullptr, platform::Wide(remote::kCaption).c_str());
        DWORD owner = 0;
        if (found)
            GetWindowThreadProcessId(found, &owner);
        if (!found || owner != running.process.dwProcessId || !IsWindowVisible(found))
            return false;
        running.window = found;
        opened.page = static_cast<int>(SendMessageW(remote::Find(found, "SysTabControl32").at(0), TCM_GETCURSEL, 0, 0));
        opened.chosen = opened.page == 0 || opened.page == 1
                            ? remote::TextOf(remote::ChildAt(found, pages[opened.page], 128, 96))
                            : "";
        return opened.chosen == name;
    });
    if (running.window) {
        PostMessageW(running.window, WM_CLOSE, 0, 0);
        EXPECT_EQ(remote::ExitCode(running), 0);
    }
    return opened;
}

// --- The install ------------------------------------------------------------

struct Mode {
    const char* name;
    bool elevated;
    const char* folder;  // given with /D=, or nullptr for the default
};

std::ostream& operator<<(std::ostream& out, const Mode& mode)
{
    return out << mode.name;
}

class InstallerTest : public testing::TestWithParam<Mode> {
protected:
    void SetUp() override
    {
        const Mode& mode = GetParam();
        root_ = mode.elevated ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        other_ = mode.elevated ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        // The user's own programs folder (FOLDERID_UserProgramFiles, which
        // Wine does not know).
        folder_ = mode.folder     ? mode.folder
                  : mode.elevated ? KnownFolder(FOLDERID_ProgramFilesX86) + "\\Talvador"
                                  : KnownFolder(FOLDERID_LocalAppData) + "\\Programs\\Talvador";
        if (folder_.rfind("\\Talvador") != folder_.size() - 9 || folder_.size() < 12)
            FAIL() << "no programs folder: " << folder_;
        startMenu_ = KnownFolder(mode.elevated ? FOLDERID_CommonPrograms : FOLDERID_Programs) + "\\Talvador.lnk";
        sendTo_ = KnownFolder(FOLDERID_SendTo) + "\\Talvador.lnk";
    }

    long Install() const
    {
        std::string line = "\"" + gSetup + "\" /S";
        if (GetParam().folder)
            line += std::string(" /D=") + GetParam().folder;
        return RunAs(line, GetParam().elevated);
    }

    // The registry values, files and shortcuts of an install, and nothing
    // else added or changed since `before`; what the prefix then holds.
    Entries ExpectInstalled(const Entries& before) const
    {
        const std::string program = "\"" + folder_ + "\\talvador.exe\"";
        struct Value {
            std::string key;
            const char* name;
            std::string expected;
        };
        std::vector<Value> values = {
            {kUninstallKey, "DisplayName", "Talvador"},
            {kUninstallKey, "DisplayVersion", gVersion},
            {kUninstallKey, "Publisher", "Talvador developers"},
            {kUninstallKey, "DisplayIcon", program + ",0"},
            {kUninstallKey, "InstallLocation", folder_},
            {kUninstallKey, "UninstallString", "\"" + folder_ + "\\desinstalar.exe\""},
            {kUninstallKey, "QuietUninstallString", "\"" + folder_ + "\\desinstalar.exe\" /S"},
            {kCutVerbKey, "MUIVerb", "Cortar con Talvador"},
            {kCutVerbKey, "Icon", program + ",0"},
            {std::string(kCutVerbKey) + "\\command", "", program + " /cortar \"%1\""},
        };
        for (const char* extension : kPieceExtensions) {
            values.push_back({RestoreVerbKey(extension), "MUIVerb", "Restaurar con Talvador"});
            values.push_back({RestoreVerbKey(extension), "Icon", program + ",0"});
            values.push_back({RestoreVerbKey(extension) + "\\command", "", program + " \"%1\""});
        }
        for (const Value& value : values) {
            EXPECT_EQ(RegistryText(root_, value.key, value.name), value.expected) << value.key << " " << value.name;
            EXPECT_FALSE(KeyExists(other_, value.key)) << value.key;
        }
        EXPECT_EQ(RegistryNumber(root_, kUninstallKey, "NoModify"), 1);
        EXPECT_EQ(RegistryNumber(root_, kUninstallKey, "NoRepair"), 1);

        // The programs and texts of the zip, and the uninstaller; the size
        // that Apps shows, in KiB.
        std::uintmax_t bytes = 0;
        for (const char* name : kInstalledFiles) {
            const std::string installed = testfiles::Read(folder_ + "\\" + name);
            EXPECT_FALSE(installed.empty()) << name;
            if (std::string(name) != "desinstalar.exe") {
                EXPECT_TRUE(installed == testfiles::Read(gPortable + "\\" + name)) << name;
            }
            bytes += installed.size();
        }
        const long size = RegistryNumber(root_, kUninstallKey, "EstimatedSize");
        EXPECT_GE(size, static_cast<long>(bytes / 1024)) << bytes;
        EXPECT_LE(size, static_cast<long>(bytes / 1024 + sizeof(kInstalledFiles) / sizeof(kInstalledFiles[0])))
            << bytes;

        // The uninstaller shows Talvador's icon, as the installer does.
        EXPECT_TRUE(IconImages(folder_ + "\\desinstalar.exe") == IconImages(gPortable + "\\talvador.exe"));

        EXPECT_EQ(Lower(ShortcutTarget(startMenu_)), Lower(folder_ + "\\talvador.exe"));
        EXPECT_EQ(Lower(ShortcutTarget(sendTo_)), Lower(folder_ + "\\talvador.exe"));

        // Nothing else: no extension's default, no other file.
        const std::string rootName = root_ == HKEY_CURRENT_USER ? "HKCU\\" : "HKLM\\";
        std::vector<std::string> ours = {rootName + kUninstallKey, rootName + kCutVerbKey, "file " + Lower(folder_),
                                         "file " + Lower(startMenu_), "file " + Lower(sendTo_)};
        for (const char* extension : kPieceExtensions)
            ours.push_back(rootName + RestoreVerbKey(extension));
        const Entries installed = Snapshot();
        std::set<std::string> others;
        for (const std::string& change : Changes(before, installed)) {
            bool isOurs = false;
            // The entry, what is under it, or a key or folder made on its way.
            for (const std::string& prefix : ours)
                isOurs = isOurs || change.rfind(prefix, 0) == 0 || prefix.rfind(change + "\\", 0) == 0;
            if (!isOurs)
                others.insert(change);
        }
        EXPECT_TRUE(others.empty()) << "changed besides the install:\n" << Listed(others);
        return installed;
    }

    HKEY root_ = nullptr, other_ = nullptr;
    std::string folder_, startMenu_, sendTo_;
};

TEST_P(InstallerTest, InstallsRunsTheVerbsUpgradesAndUninstallsLeavingNothing)
{
    // A folder given with /D= lies in a folder of the administrator's.
    if (GetParam().folder)
        std::filesystem::create_directories(testfiles::FsPath(folder_).parent_path());
    const Entries before = Snapshot();
    ASSERT_EQ(Install(), 0);
    const Entries installed = ExpectInstalled(before);

    // Explorer's verbs on the user's files: the cut on any file, a piece
    // too; the restore on the pieces that open a set.
    const testfiles::TempDir folder("mis piezas");
    struct Case {
        std::string key;
        const char* verb;
        std::string name;
        int page;
    };
    const std::string any = "Software\\Classes\\*", pieces = "Software\\Classes\\SystemFileAssociations\\";
    const Case cases[] = {
        {any, "Talvador.Cortar", "datos del año.bin", 0},
        {any, "Talvador.Cortar", "1video.avi.cut", 0},
        {pieces + ".cut", "Talvador.Restaurar", "1video.avi.cut", 1},
        {pieces + ".0", "Talvador.Restaurar", "peli.avi.0", 1},
        {pieces + ".kk0", "Talvador.Restaurar", "peli.avi.kk0", 1},
        {pieces + ".0001", "Talvador.Restaurar", "peli.avi.0001", 1},
        {pieces + ".001", "Talvador.Restaurar", "peli.avi.001", 1},
        {pieces + ".000", "Talvador.Restaurar", "f.iso.000", 1},
        {pieces + ".00", "Talvador.Restaurar", "f.iso.00", 1},
        {pieces + ".aa", "Talvador.Restaurar", "f.iso.aa", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb + (" " + c.name));
        const std::string file = folder / c.name;
        testfiles::Write(file, testfiles::Pattern(3000, 7));
        const Opened opened = RunVerb(root_, c.key, c.verb, file);
        EXPECT_EQ(opened.page, c.page);
        EXPECT_EQ(opened.chosen, c.name);
    }

    // Installed again over itself: the same install, nothing more.
    ASSERT_EQ(Install(), 0);
    const std::set<std::string> reinstalled = Changes(installed, Snapshot());
    EXPECT_TRUE(reinstalled.empty()) << Listed(reinstalled);

    // The uninstaller as Apps runs it silently; it goes on from a copy of
    // itself (%TEMP%\~nsuN.tmp\Un.exe, started before it ends), which the
    // test waits for.
    const std::string uninstall = RegistryText(root_, kUninstallKey, "QuietUninstallString");
    ASSERT_EQ(RunAs(uninstall, GetParam().elevated), 0) << uninstall;
    EXPECT_TRUE(remote::WaitFor([] { return !ProcessRunning(L"Un.exe"); }));
    const std::set<std::string> left = Changes(before, Snapshot());
    EXPECT_TRUE(left.empty()) << "left behind:\n" << Listed(left);
    // The user's files stay.
    for (const Case& c : cases)
        EXPECT_TRUE(testfiles::Exists(folder / c.name)) << c.name;
}

BOOL CALLBACK FirstResourceName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR first)
{
    *reinterpret_cast<LPWSTR*>(first) = IS_INTRESOURCE(name) ? name : _wcsdup(name);
    return FALSE;
}

// The images of a program's first icon group, as Explorer, the task bar and
// the installer's window show them: each RT_ICON that the group names.
std::vector<std::string> IconImages(const std::string& program)
{
    std::vector<std::string> images;
    const HMODULE module = LoadLibraryExW(platform::Wide(program).c_str(), nullptr,
                                          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return images;
    auto resource = [module](LPCWSTR name, LPCWSTR type) {
        const HRSRC found = FindResourceW(module, name, type);
        if (!found)
            return std::string();
        return std::string(static_cast<const char*>(LockResource(LoadResource(module, found))),
                           SizeofResource(module, found));
    };
    // The first group, whatever its name.
    LPWSTR group = nullptr;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(14), FirstResourceName, reinterpret_cast<LONG_PTR>(&group));
    const std::string directory = group ? resource(group, MAKEINTRESOURCEW(14)) : std::string();
    // A header of 6 bytes, then 14 bytes for each image, its id last.
    for (size_t at = 6; at + 14 <= directory.size(); at += 14) {
        const auto id = static_cast<WORD>(static_cast<unsigned char>(directory[at + 12]) |
                                          static_cast<unsigned char>(directory[at + 13]) << 8);
        images.push_back(resource(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3)));
    }
    if (group && !IS_INTRESOURCE(group))
        free(group);
    FreeLibrary(module);
    return images;
}

// The installer shows Talvador's own icon, not NSIS's (its uninstaller too:
// checked where an install has written it).
TEST(InstallerIcon, IsTheProgramsOwn)
{
    const std::vector<std::string> own = IconImages(gPortable + "\\talvador.exe");
    ASSERT_FALSE(own.empty());
    for (const std::string& image : own)
        ASSERT_FALSE(image.empty());
    EXPECT_TRUE(IconImages(gSetup) == own);
}

INSTANTIATE_TEST_SUITE_P(Modes, InstallerTest,
                         testing::Values(Mode{"ForTheUser", false, nullptr},
                                         Mode{"ForAllUsersInAFolderOfItsOwn", true, "C:\\Herramientas\\Talvador"}),
                         [](const testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SETUP.exe PORTABLE-FOLDER VERSION\n", argv[0]);
        return 2;
    }
    gSetup = testfiles::HostPath(argv[1]);
    gPortable = testfiles::HostPath(argv[2]);
    gVersion = argv[3];
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return RUN_ALL_TESTS();
}
