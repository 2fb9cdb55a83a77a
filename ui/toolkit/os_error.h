// An operating-system failure inside the toolkit: the message is the
// system's own text for the error number, which the error keeps.
#pragma once

#include <stdexcept>

#include "platform.h"

namespace toolkit {

class OsError : public std::runtime_error {
public:
    explicit OsError(unsigned long code) : std::runtime_error(platform::SystemErrorText(code)), code_(code) {}
    unsigned long Code() const { return code_; }

private:
    unsigned long code_;
};

}  // namespace toolkit
