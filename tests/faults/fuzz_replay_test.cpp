// Every input kept in the restore fuzzer's corpus, run again through the
// same round as the fuzzer (tests/fuzz/restore_fuzz.h).
#include <gtest/gtest.h>

#include <vector>

#include "fault_checks.h"
#include "fuzz/restore_fuzz.h"

namespace {

TEST(FuzzReplay, EveryCorpusInputRestoresByTheHeaderRules)
{
    const std::string corpus = faults::HostPath(FUZZ_CORPUS_DIR);
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(corpus))) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = testfiles::Read(entry.path().string());
        EXPECT_EQ(restorefuzz::RunOne(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "");
        ++inputs;
    }
    EXPECT_GE(inputs, 5) << "the corpus at " << corpus << " is missing";
    faults::ExpectEngineStillWorks();
}

}  // namespace
