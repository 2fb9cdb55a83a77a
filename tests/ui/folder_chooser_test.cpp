// BrowseForFolder through the real shell dialog, driven from a timer inside
// the dialog's own message loop.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "form1_driver.h"
#include "toolkit/application.h"

namespace {

struct FolderCase {
    const char* name;
    const char* select;  // nullptr: the user cancels
    const char* result;
};

TEST(BrowseForFolder, ReturnsTheChosenPathOrNothing)
{
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof(windows));
    const FolderCase cases[] = {
        {"a folder", windows, windows},
        {"a drive's root", "C:\\", "C:\\"},
        {"cancelled", nullptr, ""},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = nullptr;
        bool formEnabledMeanwhile = true;
        std::string result;
        driver::WhileModal([&] { result = BrowseForFolder("Selecciona el directorio de salida", BIF_RETURNONLYFSDIRS); },
                           [&](HWND dialog) {
                               owner = GetWindow(dialog, GW_OWNER);
                               formEnabledMeanwhile = IsWindowEnabled(Form1->Handle()) != 0;
                               if (c.select)
                                   SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(c.select));
                               PostMessageA(dialog, WM_COMMAND, c.select ? IDOK : IDCANCEL, 0);
                           });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(owner, Application.OwnerWindow());
        EXPECT_FALSE(formEnabledMeanwhile);
        EXPECT_TRUE(IsWindowEnabled(Form1->Handle()));
    }
}

}  // namespace
