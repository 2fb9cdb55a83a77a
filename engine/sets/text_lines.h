// The lines of a small text file from another tool.
#pragma once

#include <string>
#include <vector>

// The lines of `text`, line n at index n - 1, each without its LF or CR LF;
// a UTF-8 byte order mark at the start (Windows tools write one) is not
// part of the first line.
std::vector<std::string> TextLines(const std::string& text);
