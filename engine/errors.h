// The errors that the engine raises: every failing file operation raises a
// FileError, every failing conversion a ConversionError. Their messages are
// the engine's own Windows-1252 text with every file name between double
// quotes, and, for a refusal by the system, ": " and the system's message.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

class FileError : public std::runtime_error {
public:
    // code: the operating system's error number, or 0 when the failure is the
    // engine's own finding (a write that stored nothing). systemText: the
    // system's message for the code, which the message ends with.
    FileError(const std::string& message, unsigned long code = 0, std::string systemText = "")
        : std::runtime_error(message), code_(code), systemText_(std::move(systemText))
    {
    }
    unsigned long Code() const { return code_; }
    const std::string& SystemText() const { return systemText_; }

private:
    unsigned long code_;
    std::string systemText_;
};

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why an operation failed, for a front end that tells the user: the message,
// and the system's part of it (its end), which is in the system's encoding
// rather than the engine's.
struct FailureReason {
    std::string message;
    std::string systemText;
};

inline FailureReason ReasonOf(const std::exception& error)
{
    const auto* fileError = dynamic_cast<const FileError*>(&error);
    return {error.what(), fileError ? fileError->SystemText() : std::string()};
}
