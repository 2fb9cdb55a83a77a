// libFuzzer target over the foreign header skip and the restore: each input
// becomes a small piece set (see restore_fuzz.h) that is surveyed and
// restored; any departure from the header rules aborts with its reason.
// Built and run by scripts/fuzz.sh, not by the test suite.
#include <cstdio>
#include <cstdlib>

#include "fuzz/restore_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem = restorefuzz::RunOne(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "restore fuzz: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
