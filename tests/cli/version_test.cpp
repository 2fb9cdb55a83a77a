// --version says the version that both programs' version blocks carry.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "cli_process.h"
#include "test_files.h"
#include "wide_names.h"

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

}  // namespace
