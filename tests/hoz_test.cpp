// Restoring sets written by hoz, a real splitter of the ".0" family: a
// header on the first piece, raw slices after it, numbers past 9 unpadded.
#include <gtest/gtest.h>

#include "platform.h"
#include "recording_monitor.h"
#include "restore.h"
#include "survey.h"
#include "test_files.h"

namespace {

// The set's folder, made by make_hoz_sets.sh before this test runs.
std::string HozSetsDir()
{
    return testfiles::HostPath(HOZ_SETS_DIR);
}

TEST(HozSets, RestoreByteForByte)
{
    const testfiles::TempDir out;
    const std::string sets = HozSetsDir();
    const std::string chosen = sets + std::string(1, platform::kDirSeparator) + "pieces" +
                               std::string(1, platform::kDirSeparator) + "source.bin.0";
    RestoreFields fields;
    SurveyPieces(chosen, fields);
    EXPECT_EQ(fields.StaticText10.caption, "\"source.bin\" dividido en 13 partes");
    RecordingMonitor monitor;
    monitor.recordCalls = false;
    ASSERT_EQ(RestoreFile(out.Dir(), fields.StaticText7.caption, fields.StaticText7.hint, fields.StaticText8.caption,
                          monitor),
              RestoreOutcome::Restored);
    const std::string source = testfiles::Read(sets + std::string(1, platform::kDirSeparator) + "source.bin");
    ASSERT_EQ(source.size(), 1234567u);
    const std::string restored = testfiles::Read(out / "source.bin");
    EXPECT_EQ(restored.size(), source.size());
    EXPECT_TRUE(restored == source);
    EXPECT_EQ(monitor.panels[1], "Restaurado con \xE9xito");
}

}  // namespace
