// The errors that the engine raises: every failing file operation raises a
// FileError, every failing conversion a ConversionError. Their messages are
// the engine's own text, in UTF-8, with every file name between double
// quotes, and, for a refusal by the system, ": " and the system's message.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

class FileError : public std::runtime_error {
public:
    // path: the file concerned. code: the operating system's error number,
    // or 0 when the failure is the engine's own finding (a write that stored
    // nothing). systemText: the system's message for the code, which the
    // message ends with.
    FileError(const std::string& message, std::string path = "", unsigned long code = 0, std::string systemText = "")
        : std::runtime_error(message), path_(std::move(path)), code_(code), systemText_(std::move(systemText))
    {
    }
    const std::string& Path() const { return path_; }
    unsigned long Code() const { return code_; }
    const std::string& SystemText() const { return systemText_; }

private:
    std::string path_;
    unsigned long code_;
    std::string systemText_;
};

// A file's name as the messages write it: between double quotes.
inline std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
