// The checks made before an operation starts, so that bad input gets one
// clear line and exit code 1 and nothing is written.
#pragma once

#include <string>

// The file to cut or the piece named on the command line exists and is a
// regular file: a directory, a FIFO or a device is refused before anything
// opens it, which for a FIFO would wait for a writer.
bool CheckInputFile(const std::string& path);

// The output directory exists, is a directory and takes new files.
bool CheckOutputDirectory(const std::string& directory);

// A FileError of opening or measuring `path`, said as "talvador-cli: path:
// the system's reason".
void ComplainOfFileError(const std::string& path, unsigned long code);
