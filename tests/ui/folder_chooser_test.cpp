// BrowseForFolder through the real shell dialog, driven from a timer inside
// the dialog's own message loop.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <string>

#include "form1_driver.h"
#include "toolkit/application.h"

namespace {

// A folder whose full path has `length` characters, the longest being
// MAX_PATH - 1, made in the "\\?\" form, which takes paths of any length.
std::string TempFolder()
{
    wchar_t temp[MAX_PATH];
    return toolkit::Utf8(temp, GetTempPathW(MAX_PATH, temp));
}

std::string MakeFolderOfPathLength(std::size_t length)
{
    std::string path = TempFolder() + "talvador-long";
    while (path.size() < length) {
        const std::size_t room = length - path.size() - 1;  // after the separator
        path += "\\" + std::string(std::min<std::size_t>(room, 100), 'd');
        if (path.size() > length)
            path.resize(length);
    }
    std::string built;
    for (std::size_t at = 0; at != std::string::npos;) {
        const std::size_t next = path.find('\\', at + 1);
        built = path.substr(0, next);
        CreateDirectoryW((L"\\\\?\\" + toolkit::Wide(built)).c_str(), nullptr);
        at = next;
    }
    return path;
}

// Removes what MakeFolderOfPathLength made, deepest first.
void RemoveLongFolder(std::string path)
{
    const std::size_t temp = TempFolder().size();
    while (path.size() > temp) {
        RemoveDirectoryW((L"\\\\?\\" + toolkit::Wide(path)).c_str());
        path.resize(path.rfind('\\'));
    }
}

struct FolderCase {
    const char* name;
    const char* select;  // nullptr: the user cancels
    const char* result;
};

// The window's thread is an OLE apartment from the application's start,
// before any shell dialog opens: COM, asked again, answers that it is
// initialised already (S_FALSE), as a single-threaded apartment.
TEST(BrowseForFolder, TheWindowsThreadIsAnOleApartmentFromTheStart)
{
    const HRESULT again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(again, S_FALSE);
    if (SUCCEEDED(again))
        CoUninitialize();
}

TEST(BrowseForFolder, ReturnsTheChosenPathOrNothing)
{
    wchar_t wideWindows[MAX_PATH];
    const std::string windowsFolder = toolkit::Utf8(wideWindows, GetWindowsDirectoryW(wideWindows, MAX_PATH));
    const char* const windows = windowsFolder.c_str();
    // The longest path a folder can have, MAX_PATH - 1 characters, fills the
    // chooser's 261-character buffer but for its ending.
    const std::string longest = MakeFolderOfPathLength(MAX_PATH - 1);
    ASSERT_EQ(GetFileAttributesW(toolkit::Wide(longest).c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY)
        << longest;
    const FolderCase cases[] = {
        {"a folder", windows, windows},
        {"a folder at the path length limit", longest.c_str(), longest.c_str()},
        {"a drive's root", "C:\\", "C:\\"},
        {"cancelled", nullptr, ""},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = nullptr;
        bool formEnabledMeanwhile = true;
        std::string result;
        // A dialog whose tree missed the folder is cancelled and opened again.
        bool answered = false;
        for (int attempt = 0; attempt < driver::kFolderDialogTries && !answered; ++attempt) {
            driver::WhileModal(
                [&] { result = BrowseForFolder("Selecciona el directorio de salida", BIF_RETURNONLYFSDIRS); },
                [&](HWND dialog) {
                    owner = GetWindow(dialog, GW_OWNER);
                    formEnabledMeanwhile = IsWindowEnabled(Form1->Handle()) != 0;
                    answered = !c.select || driver::SelectFolder(dialog, c.select);
                    PostMessageW(dialog, WM_COMMAND, c.select && answered ? IDOK : IDCANCEL, 0);
                });
        }
        EXPECT_TRUE(answered);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(owner, Application.OwnerWindow());
        EXPECT_FALSE(formEnabledMeanwhile);
        EXPECT_TRUE(IsWindowEnabled(Form1->Handle()));
    }
    RemoveLongFolder(longest);
}

// The text of the folder that the dialog's tree shows selected.
std::string TreeSelection(HWND dialog)
{
    const HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
    wchar_t text[MAX_PATH] = L"";
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = tree ? TreeView_GetSelection(tree) : nullptr;
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    if (!item.hItem || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return "";
    return toolkit::Utf8(text, wcslen(text));
}

// Given the folder chosen before, the dialog opens on it: OK at once
// chooses it again (without it, the desktop selected at the tree's top).
TEST(BrowseForFolder, OpensOnTheFolderGiven)
{
    wchar_t wideWindows[MAX_PATH];
    const std::string windows = toolkit::Utf8(wideWindows, GetWindowsDirectoryW(wideWindows, MAX_PATH));
    const std::string leaf = windows.substr(windows.find_last_of('\\') + 1);
    std::string result, selectedAtOpening;
    bool shown = false;
    for (int attempt = 0; attempt < driver::kFolderDialogTries && !shown; ++attempt) {
        driver::WhileModal(
            [&] { result = BrowseForFolder("Selecciona el directorio de salida", BIF_RETURNONLYFSDIRS, windows); },
            [&](HWND dialog) {
                shown = driver::PumpUntil([&] { return TreeSelection(dialog) == leaf; });
                selectedAtOpening = TreeSelection(dialog);
                PostMessageW(dialog, WM_COMMAND, shown ? IDOK : IDCANCEL, 0);
            });
    }
    EXPECT_TRUE(shown) << selectedAtOpening;
    EXPECT_EQ(result, windows);
}

}  // namespace
