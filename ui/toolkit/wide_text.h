// The toolkit's callers speak UTF-8, whatever the system's ANSI code page;
// the system's windows speak UTF-16 through the wide calls. Their texts are
// converted here and nowhere else in the toolkit.
#pragma once

#include <cstddef>
#include <string>

namespace toolkit {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const wchar_t* wide, std::size_t length);
std::string Utf8(const std::wstring& wide);

}  // namespace toolkit
