// The error box.
#include "error_box.h"

#include "wide_text.h"

namespace toolkit {

// Converts both texts to UTF-16 and blocks in a modal MessageBoxW.
void ShowErrorBox(HWND owner, const std::string& caption, const std::string& text)
{
    MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace toolkit
