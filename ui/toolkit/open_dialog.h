// The system's file-open dialog (GetOpenFileNameA), modal for its owner and
// the windows that follow it.
#pragma once

#include <windows.h>

#include <string>

namespace toolkit {

class OpenDialog {
public:
    // The window that the dialog disables while it is open.
    HWND owner = nullptr;
    // Descriptions and patterns alternating, separated by "|".
    std::string filter;
    std::string title;
    // The name shown at start; after Execute, the chosen full path.
    std::string fileName;
    std::string initialDir;

    // True when the user chose a file, false when the dialog was cancelled.
    bool Execute();
};

}  // namespace toolkit
