// The folder dialog.
#include "folder_dialog.h"

#include <ole2.h>

#include "wide_text.h"

namespace toolkit {

namespace {

// The display name the shell fills, with its ending NUL.
constexpr std::size_t kDisplayNameLength = MAX_PATH + 1;

// The folder's file-system path, of any length; empty for a folder that
// has none.
std::string PathOf(PCIDLIST_ABSOLUTE folder)
{
    wchar_t* name = nullptr;
    if (FAILED(SHGetNameFromIDList(folder, SIGDN_FILESYSPATH, &name)) || !name)
        return std::string();
    const std::string path = Utf8(name, wcslen(name));
    CoTaskMemFree(name);
    return path;
}

// Selects the folder given as the callback's data once the dialog is up.
int CALLBACK OnBrowse(HWND dialog, UINT message, LPARAM, LPARAM initialPath)
{
    if (message == BFFM_INITIALIZED && initialPath)
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, initialPath);
    return 0;
}

}  // namespace

bool FolderDialog::Execute()
{
    path.clear();
    wchar_t displayName[kDisplayNameLength];  // filled by the shell, never read
    const std::wstring caption = Wide(title);
    BROWSEINFOW info;
    ZeroMemory(&info, sizeof(info));
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = caption.c_str();
    info.ulFlags = flags;
    const std::wstring initial = Wide(initialPath);
    if (!initial.empty()) {
        info.lpfn = OnBrowse;
        info.lParam = reinterpret_cast<LPARAM>(initial.c_str());
    }
    // The shell's folder dialog needs OLE on the calling thread: taken here
    // for a thread that has not, let go again after (a thread that has it
    // keeps it).
    const HRESULT ole = OleInitialize(nullptr);
    const PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (SUCCEEDED(ole))
        OleUninitialize();
    if (!chosen)
        return false;
    path = PathOf(chosen);
    CoTaskMemFree(chosen);
    return !path.empty();
}

}  // namespace toolkit
