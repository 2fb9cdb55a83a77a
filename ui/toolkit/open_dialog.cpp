// The file-open dialog.
#include "open_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include <vector>

namespace toolkit {

bool OpenDialog::Execute()
{
    // The system wants NUL between the entries and two at the end.
    std::string systemFilter = filter;
    for (char& c : systemFilter)
        if (c == '|')
            c = '\0';
    systemFilter.append(2, '\0');

    std::vector<char> path(MAX_PATH * 4, '\0');
    fileName.copy(path.data(), path.size() - 1);

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = systemFilter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameA(&dialog))
        return false;
    fileName = path.data();
    return true;
}

}  // namespace toolkit
