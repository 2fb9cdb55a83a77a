// An operating-system failure inside the toolkit: the message is the
// system's own text for the error number, after the number itself.
#pragma once

#include <stdexcept>
#include <string>

namespace toolkit {

// "Error N: " and the system's text for error N in the user's language, or
// "Error N" alone when the system has no text for it.
std::string SystemErrorMessage(unsigned long code);

class OsError : public std::runtime_error {
public:
    explicit OsError(unsigned long code) : std::runtime_error(SystemErrorMessage(code)), code_(code) {}
    unsigned long Code() const { return code_; }

private:
    unsigned long code_;
};

}  // namespace toolkit
