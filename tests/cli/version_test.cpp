// --version says the version that both programs' version blocks carry.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "cli_process.h"
#include "test_files.h"
#include "platform/wide_names.h"

namespace {

// Compares what is embedded in the two built programs with fixed values and with what the command
// line prints. One helper looks up a named string in a program's version resource, the other
// copies out its manifest as text. Both return an empty string when the file or the resource can't
// be read, so a failed lookup surfaces in the calling test's comparison.
std::string VersionValue(const std::string& program, const char* name)
{
    const std::wstring path = testfiles::FsPath(program).wstring();
    DWORD ignored = 0;
    std::vector<char> block(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    if (block.empty() || !GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()))
        return "";
    wchar_t* value = nullptr;
    UINT length = 0;
    // The strings are filed under one language and code page; a block that stores them under
    // another key yields "".
    const std::wstring key = L"\\StringFileInfo\\0C0A04E4\\" + platform::Wide(name);
    if (!VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || length == 0)
        return "";
    // The value points into the block, so it is converted before the block goes. The reported
    // length counts the terminating null, hence wcslen.
    return platform::Utf8(value, wcslen(value));
}

TEST(Version, SameAsTheVersionBlocks)
{
    const cli_test::Result result = cli_test::RunCli({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    const std::string window = testfiles::HostPath(TALVADOR_WINDOW_PATH);
    EXPECT_EQ(VersionValue(window, "FileVersion"), "2.1.0.0");
    EXPECT_EQ(VersionValue(window, "FileDescription"), "Talvador de archivos");
    EXPECT_EQ(VersionValue(window, "OriginalFilename"), "talvador.exe");
    EXPECT_EQ(VersionValue(cli_test::ProgramPath(), "FileVersion"), "2.1.0.0");
    EXPECT_EQ(VersionValue(cli_test::ProgramPath(), "OriginalFilename"), "talvador-cli.exe");
    EXPECT_EQ(VersionValue(cli_test::ProgramPath(), "FileDescription"), "Talvador de archivos (consola)");
    // Explorer's Details tab shows who made the program, and under what terms.
    for (const std::string& program : {window, cli_test::ProgramPath()}) {
        SCOPED_TRACE(program);
        EXPECT_EQ(VersionValue(program, "ProductName"), "Talvador");
        EXPECT_EQ(VersionValue(program, "CompanyName"), "Talvador developers");
        EXPECT_EQ(VersionValue(program, "LegalCopyright"), "Copyright (c) 2026 Talvador developers");
    }
    EXPECT_EQ(result.out, "talvador-cli " + VersionValue(cli_test::ProgramPath(), "ProductVersion") + "\n");
}

// Both programs tell Windows 10 and later that they take paths past
// MAX_PATH; without it the system refuses them to a program, which then
// needs the "\\?\" form.
std::string Manifest(const std::string& program)
{
    // Mapped as data, the program's resources can be read without running any of its code.
    const HMODULE module = LoadLibraryExW(platform::Wide(program).c_str(), nullptr,
                                          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return "";
    std::string text;
    if (const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        const HGLOBAL loaded = LoadResource(module, found);
        // Copied by size, since a resource need not end in a null, and before FreeLibrary unmaps
        // the bytes.
        text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    }
    FreeLibrary(module);
    return text;
}

TEST(Version, BothProgramsTakeLongPaths)
{
    for (const std::string& program : {testfiles::HostPath(TALVADOR_WINDOW_PATH), cli_test::ProgramPath()}) {
        SCOPED_TRACE(program);
        const std::string manifest = Manifest(program);
        // An unreadable manifest comes back empty and fails here too.
        EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                                "</longPathAware>"),
                  std::string::npos)
            << manifest;
    }
}

// Both programs name every Windows from 7 to 11 as one they were made for:
// without it Windows 10 and 11 run them with the compatibility of Vista.
TEST(Version, BothProgramsNameWindows7To11)
{
    const char* const kSupported[] = {
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
    };
    for (const std::string& program : {testfiles::HostPath(TALVADOR_WINDOW_PATH), cli_test::ProgramPath()}) {
        SCOPED_TRACE(program);
        const std::string manifest = Manifest(program);
        for (const char* id : kSupported)
            EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"") + id + "\"/>"), std::string::npos) << id;
    }
}

// The window draws itself at each monitor's scale (per monitor v2, per
// monitor before it, the system's scale on Windows 7) and keeps the common
// controls of version 6.
TEST(Version, TheWindowIsAwareOfEachMonitorsScale)
{
    const std::string manifest = Manifest(testfiles::HostPath(TALVADOR_WINDOW_PATH));
    EXPECT_NE(manifest.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm"
                            "</dpiAware>"),
              std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                            "PerMonitorV2, PerMonitor</dpiAwareness>"),
              std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\"\n          version=\"6.0.0.0\""),
              std::string::npos)
        << manifest;
}

}  // namespace
