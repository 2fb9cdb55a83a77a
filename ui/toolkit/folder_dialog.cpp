// The folder dialog.
#include "folder_dialog.h"

namespace toolkit {

namespace {

// The longest path the shell hands back, and its ending NUL.
constexpr std::size_t kPathBufferLength = MAX_PATH + 1;

}  // namespace

bool FolderDialog::Execute()
{
    path.clear();
    char displayName[kPathBufferLength];  // filled by the shell, never read
    char chosenPath[kPathBufferLength] = "";
    BROWSEINFOA info;
    ZeroMemory(&info, sizeof(info));
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = flags;
    const PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&info);
    if (!chosen)
        return false;
    if (SHGetPathFromIDListA(chosen, chosenPath))
        path = chosenPath;
    CoTaskMemFree(chosen);
    return !path.empty();
}

}  // namespace toolkit
