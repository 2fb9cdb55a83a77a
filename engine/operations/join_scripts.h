// The join scripts that a cut by size can write beside its numbered set,
// for a receiver without this program: a batch file for Windows' cmd
// ("copy /b" of the pieces, then a check of the file's size) and a shell
// script ("cat" of the pieces, then "sha256sum -c" of the set's list), as
// texts. They name the pieces exactly and run in the pieces' folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "naming/beside_names.h"

// The batch file: UTF-8 with "chcp 65001" (so that names in any script
// reach the system), CRLF, "copy /y /b" of the pieces in order into the
// file (lines kept under cmd's 8191 characters: later lines append to the
// file), then the file's size against `size`; exit code 0 when it holds.
std::string BatchJoinScript(const std::string& fileName, const std::vector<std::string>& pieceNames, std::int64_t size);

// The shell script: "cat" of the pieces in order into the file (in groups,
// within any system's argument limit), then "sha256sum -c" of the list when
// there is one (`listName` not empty), else a check of the file's size.
std::string ShellJoinScript(const std::string& fileName, const std::vector<std::string>& pieceNames,
                            const std::string& listName, std::int64_t size);
