// The error box shown for an error that escaped an event handler.
#pragma once

#include <windows.h>

#include <string>

namespace toolkit {

// Error icon, one OK button; returns when the user has confirmed it.
void ShowErrorBox(HWND owner, const std::string& caption, const std::string& text);

}  // namespace toolkit
