// The errors that the engine raises: every failing file operation raises a
// FileError, every failing conversion a ConversionError.
#pragma once

#include <stdexcept>
#include <string>

class FileError : public std::runtime_error {
public:
    // code: the operating system's error number, or 0 when the failure is the
    // engine's own finding (a write that stored nothing).
    FileError(const std::string& message, unsigned long code = 0) : std::runtime_error(message), code_(code) {}
    unsigned long Code() const { return code_; }

private:
    unsigned long code_;
};

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
