// The system's text for an error number.
#include "os_error.h"

#include <windows.h>

#include "wide_text.h"

namespace toolkit {

std::string SystemErrorMessage(unsigned long code)
{
    std::string message = "Error " + std::to_string(code);
    wchar_t* text = nullptr;
    // Language 0: the thread's, then the user's, then the system's.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length > 0) {
        std::string systemText = Utf8(text, length);
        // The system ends its texts with a line break.
        while (!systemText.empty() &&
               (systemText.back() == '\r' || systemText.back() == '\n' || systemText.back() == ' '))
            systemText.pop_back();
        message += ": " + systemText;
    }
    LocalFree(text);
    return message;
}

}  // namespace toolkit
