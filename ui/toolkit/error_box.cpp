// The error box.
#include "error_box.h"

namespace toolkit {

void ShowErrorBox(HWND owner, const std::string& caption, const std::string& text)
{
    MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace toolkit
