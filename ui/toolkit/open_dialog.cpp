// The file-open dialog.
#include "open_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include <vector>

#include "wide_text.h"

namespace toolkit {

bool OpenDialog::Execute()
{
    // The system wants NUL between the entries and two at the end.
    std::wstring systemFilter = Wide(filter);
    for (wchar_t& c : systemFilter)
        if (c == L'|')
            c = L'\0';
    systemFilter.append(2, L'\0');

    // Room for a path of any length the system allows.
    std::vector<wchar_t> path(32768, L'\0');
    const std::wstring given = Wide(fileName);
    given.copy(path.data(), path.size() - 1);
    const std::wstring folder = Wide(initialDir), caption = Wide(title);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = systemFilter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&dialog))
        return false;
    fileName = Utf8(path.data(), wcslen(path.data()));
    return true;
}

}  // namespace toolkit
