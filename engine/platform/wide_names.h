// Windows only: the engine holds names and texts in UTF-8, the system's wide
// calls take them in UTF-16. The front ends on Windows convert through
// these as the engine does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const wchar_t* wide, std::size_t length);
std::string Utf8(const std::wstring& wide);

// A path as the wide file calls take it, of any length: past MAX_PATH made
// full and given the "\\?\" prefix.
std::wstring SystemPath(const std::string& path);

// The program's command line after its own name, split as the system
// splits it: the narrow argv would hold the names in the ANSI code page,
// with "?" for what it lacks.
std::vector<std::string> CommandLineArguments();

}  // namespace platform
