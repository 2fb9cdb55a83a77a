// The shell's folder dialog (SHBrowseForFolder), modal for its owner and
// the windows that follow it. It opens on the folder given, else with the
// tree at the desktop, nothing preselected.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>

namespace toolkit {

class FolderDialog {
public:
    // The window that the dialog disables while it is open.
    HWND owner = nullptr;
    // Shown above the folder tree.
    std::string title;
    // The shell's BIF_ flags, passed on unchanged.
    unsigned flags = BIF_RETURNONLYFSDIRS;
    // The folder selected when the dialog opens; "" for none.
    std::string initialPath;
    // After Execute, the chosen folder's full path (a drive's root with its
    // "\"), or "" when the user cancelled or the folder has no path.
    std::string path;

    // True when the user chose a folder that has a path.
    bool Execute();
};

}  // namespace toolkit
