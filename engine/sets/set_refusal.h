// Why a set cannot restore its file.
#pragma once

#include <string>

#include "operations/outcome.h"

// The kind of failure, a sentence that names the file, and the file (a full
// path): a set that its checks or its shape refuse before its data is read,
// or that its data refuses once read.
struct SetRefusal {
    Failure kind;
    std::string message;
    std::string file;
};
