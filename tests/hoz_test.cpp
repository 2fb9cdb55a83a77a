// Restoring sets written by hoz, a real splitter of the ".0" family: a
// header on the first piece that states the original size, raw slices
// after it, numbers past 9 unpadded. Whole sets restore byte for byte;
// sets with pieces missing restore nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "outcome_words.h"
#include "platform/platform.h"
#include "recording_monitor.h"
#include "operations/restore.h"
#include "sets/piece_set_scan.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// The set's folder, made by make_peer_sets.sh before this test runs.
std::string HozSetsDir()
{
    return testfiles::HostPath(std::string(PEER_SETS_DIR) + "/hoz");
}

std::string In(const std::string& dir, const std::string& name)
{
    return dir + std::string(1, platform::kDirSeparator) + name;
}

struct HozRow {
    const char* what;
    std::set<int> missing;  // piece numbers left out of the copy of the set
    const char* gapAt;      // the missing piece a failure names, or nullptr
    const char* laterPiece;
};

TEST(HozSets, WholeSetsRestoreByteForByteAndIncompleteOnesNothing)
{
    const std::string sets = HozSetsDir();
    const std::string source = testfiles::Read(In(sets, "source.bin"));
    ASSERT_EQ(source.size(), 1234567u);
    const HozRow rows[] = {
        {"whole", {}, nullptr, nullptr},
        {"its last piece missing", {12}, nullptr, nullptr},
        {"its last two pieces missing", {11, 12}, nullptr, nullptr},
        {"piece 5 missing", {5}, "source.bin.5", "source.bin.6"},
    };
    for (const HozRow& row : rows) {
        SCOPED_TRACE(row.what);
        const testfiles::TempDir pieces, out;
        // The pieces after the first are raw slices of the source.
        std::int64_t dataHeld = static_cast<std::int64_t>(source.size());
        for (int n = 0; n <= 12; ++n) {
            const std::string name = "source.bin." + std::to_string(n);
            const std::string from = In(In(sets, "pieces"), name);
            if (row.missing.count(n))
                dataHeld -= static_cast<std::int64_t>(fs::file_size(fs::path(from)));
            else
                fs::copy_file(fs::path(from), fs::path(pieces / name));
        }
        testfiles::Write(out / "source.bin", "an earlier source.bin");
        RecordingMonitor monitor;
        monitor.recordCalls = false;
        const Outcome result = Restore({pieces / "source.bin.0", out.Dir()}, monitor);
        if (row.missing.empty()) {
            EXPECT_EQ(ScanPieceSet(pieces / "source.bin.0").pieces.size(), 13u);
            ASSERT_TRUE(result.Done());
            const std::string restored = testfiles::Read(out / "source.bin");
            EXPECT_EQ(restored.size(), source.size());
            EXPECT_TRUE(restored == source);
            EXPECT_EQ(monitor.panels[1], "Restaurado con éxito");
        } else {
            EXPECT_TRUE(result.Failed());
            EXPECT_EQ(result.failure, Failure::IncompleteSet);
            if (row.gapAt)
                EXPECT_EQ(OutcomeText(result), "Falta la parte \"" + (pieces / row.gapAt) +
                                                   "\", pero existe la parte posterior \"" + (pieces / row.laterPiece) +
                                                   "\": el archivo no se puede restaurar completo.");
            else
                EXPECT_EQ(OutcomeText(result), "La cabecera de \"" + (pieces / "source.bin.0") +
                                                   "\" indica un archivo de 1234567 bytes, pero las partes contienen " +
                                                   std::to_string(dataHeld) + ".");
            EXPECT_EQ(monitor.panels[1], "Error en archivos");
            EXPECT_EQ(testfiles::Read(out / "source.bin"), "an earlier source.bin");
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(fs::path(out.Dir())))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"source.bin"});
    }
}

}  // namespace
