// The quick look at the recovery files beside a whole set that a restore
// takes (DamagedRecoveryFilesBeside): what it finds damaged, what it leaves
// to the rebuild that would read the slices; the restore's outcome that
// carries it; an empty recovery file read as damaged; and the cut page's
// words for more recovery than pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/cut.h"
#include "naming/naming.h"
#include "recovery/par2_set.h"
#include "platform/platform.h"
#include "recording_monitor.h"
#include "recovery_cut.h"
#include "recovery/recovery_beside.h"
#include "recovery_choices.h"
#include "operations/restore.h"
#include "test_files.h"

namespace {

using testfiles::TempDir;

// "v.bin" of 300,003 bytes cut into 3 own pieces with its list and two
// volumes of recovery data.
void CutVBin(const TempDir& dir)
{
    testfiles::Write(dir / "v.bin", testfiles::Pattern(300003, 5));
    ASSERT_TRUE(CutWithRecovery(dir / "v.bin", dir.Dir(), 3, 2));
}

// The offset of the body of the first packet of a type ("RecvSlic",
// "Creator"), found by the type's 16 bytes in the header.
std::size_t BodyOf(const std::string& path, const std::string& type)
{
    std::string full("PAR 2.0\0", 8);
    full += type;
    full.resize(16, '\0');
    const std::size_t at = testfiles::Read(path).find(full);
    EXPECT_NE(at, std::string::npos) << type;
    return at == std::string::npos ? 0 : at + 16;
}

void Flip(const std::string& path, std::size_t at)
{
    std::string bytes = testfiles::Read(path);
    ASSERT_LT(at, bytes.size());
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    testfiles::Write(path, bytes);
}

struct DamageCase {
    const char* name;
    const char* file;  // of the set's recovery files
    enum { None, FlipHeader, FlipSmallBody, FlipSliceData, CutShort, Empty, Garbage, AppendBytes } damage;
    bool noted;
};

TEST(RecoveryBeside, DamagedFilesAreFoundByAQuickLook)
{
    const DamageCase cases[] = {
        {"whole", "v.bin.cut.par2", DamageCase::None, false},
        {"the index's magic", "v.bin.cut.par2", DamageCase::FlipHeader, true},
        {"a byte of the index's packets", "v.bin.cut.par2", DamageCase::FlipSmallBody, true},
        {"the index empty", "v.bin.cut.par2", DamageCase::Empty, true},
        {"the index replaced", "v.bin.cut.par2", DamageCase::Garbage, true},
        {"a volume cut short", "v.bin.cut.vol1+1.par2", DamageCase::CutShort, true},
        {"a volume's copy of the index's packets", "v.bin.cut.vol0+1.par2", DamageCase::FlipSmallBody, true},
        {"bytes after a volume's packets", "v.bin.cut.vol0+1.par2", DamageCase::AppendBytes, true},
        // The slice's data is the rebuild's to check: never read here.
        {"a byte of a volume's slice", "v.bin.cut.vol0+1.par2", DamageCase::FlipSliceData, false},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CutVBin(dir);
        const std::string path = dir / c.file;
        const std::size_t size = testfiles::Read(path).size();
        switch (c.damage) {
        case DamageCase::None: break;
        case DamageCase::FlipHeader: Flip(path, 2); break;
        // The creator's text, a small packet in every file.
        case DamageCase::FlipSmallBody: Flip(path, BodyOf(path, "Creator") + 2); break;
        // Past the slice's exponent, inside its data.
        case DamageCase::FlipSliceData: Flip(path, BodyOf(path, "RecvSlic") + 4 + 500); break;
        case DamageCase::CutShort: testfiles::Write(path, testfiles::Read(path).substr(0, size / 2)); break;
        case DamageCase::Empty: testfiles::Write(path, ""); break;
        case DamageCase::Garbage: testfiles::Write(path, "no es un PAR2"); break;
        case DamageCase::AppendBytes: testfiles::Write(path, testfiles::Read(path) + "more"); break;
        }
        const std::vector<std::string> expected = c.noted ? std::vector<std::string>{path} : std::vector<std::string>{};
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(par2::DamagedRecoveryFilesBeside(dir / CutPieceName("v.bin", n)), expected) << n;
    }
}

TEST(RecoveryBeside, OnlyTheSetsOwnFamiliesAreLookedAt)
{
    TempDir dir;
    CutVBin(dir);
    testfiles::Write(dir / "v.bin.cut.par2", "dañado");
    EXPECT_EQ(par2::DamagedRecoveryFilesBeside(dir / "1v.bin.cut"), std::vector<std::string>{dir / "v.bin.cut.par2"});
    // A set of another family carries no recovery data to look at; a file
    // that is no piece neither.
    testfiles::Write(dir / "w.bin.0", "x");
    EXPECT_TRUE(par2::DamagedRecoveryFilesBeside(dir / "w.bin.0").empty());
    EXPECT_TRUE(par2::DamagedRecoveryFilesBeside(dir / "v.bin").empty());
    // Another source's own set beside has recovery files of its own name,
    // none here: any ".par2" there is taken, as the rebuild takes it.
    testfiles::Write(dir / "1w.bin.cut", "x");
    EXPECT_EQ(par2::DamagedRecoveryFilesBeside(dir / "1w.bin.cut"), (std::vector<std::string>{dir / "v.bin.cut.par2"}));
}

TEST(RecoveryBeside, AnEmptyRecoveryFileIsDamagedToTheReader)
{
    TempDir dir;
    CutVBin(dir);
    testfiles::Write(dir / "v.bin.cut.vol1+1.par2", "");
    const par2::ReadSet read =
        par2::ReadRecoverySet({dir / "v.bin.cut.par2", dir / "v.bin.cut.vol0+1.par2", dir / "v.bin.cut.vol1+1.par2"});
    ASSERT_TRUE(read.set);
    EXPECT_EQ(read.set->damaged, std::vector<std::string>{dir / "v.bin.cut.vol1+1.par2"});
}

TEST(RecoveryBeside, TheRestoreOfAWholeSetCarriesTheDamagedFiles)
{
    TempDir dir;
    TempDir out;
    CutVBin(dir);
    RecordingMonitor monitor;
    Outcome outcome = Restore(RestoreRequest(dir / "2v.bin.cut", out.Dir()), monitor);
    ASSERT_TRUE(outcome.Done());
    EXPECT_TRUE(outcome.damagedRecoveryFiles.empty());

    testfiles::Write(dir / "v.bin.cut.par2", "no es un PAR2");
    outcome = Restore(RestoreRequest(dir / "2v.bin.cut", out.Dir()), monitor);
    ASSERT_TRUE(outcome.Done());
    EXPECT_EQ(outcome.damagedRecoveryFiles, std::vector<std::string>{dir / "v.bin.cut.par2"});
    EXPECT_TRUE(testfiles::Read(out / "v.bin") == testfiles::Read(dir / "v.bin"));

    // A piece rebuilt by the volumes: the restore says what it rebuilt instead.
    platform::DeleteFileAt(dir / "3v.bin.cut");
    outcome = Restore(RestoreRequest(dir / "2v.bin.cut", out.Dir()), monitor);
    ASSERT_TRUE(outcome.Done());
    EXPECT_EQ(outcome.rebuiltPieces, std::vector<std::string>{dir / "3v.bin.cut"});
    EXPECT_TRUE(outcome.damagedRecoveryFiles.empty());
}

TEST(RecoveryChoices, TheListAndWhatACutCannotCarry)
{
    ASSERT_EQ(kRecoveryChoices.size(), 3u);
    EXPECT_EQ(std::string(kRecoveryChoices[0].text), "Ninguna");
    EXPECT_EQ(kRecoveryChoices[0].recoverySlices, 0);
    EXPECT_EQ(std::string(kRecoveryChoices[1].text), "1 pieza");
    EXPECT_EQ(kRecoveryChoices[1].recoverySlices, 1);
    EXPECT_EQ(std::string(kRecoveryChoices[2].text), "2 piezas");
    EXPECT_EQ(kRecoveryChoices[2].recoverySlices, 2);

    struct Case {
        std::int64_t pieces;
        std::int32_t recovery;
        const char* problem;  // nullptr: taken
    };
    const Case cases[] = {
        {1, 0, nullptr},
        {1, 1, nullptr},
        {2, 2, nullptr},
        {1, 2, "con 1 pieza no pueden perderse 2 (en \"Recuperación\", de \"Ninguna\" a \"1 pieza\")"},
        {32768, 2, nullptr},
        {32769, 0, nullptr},
        {32769, 1,
         "los datos de recuperación cubren 32768 piezas como mucho, y serían 32769 (elige \"Ninguna\" en "
         "\"Recuperación\", o piezas más grandes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pieces) + " pieces, " + std::to_string(c.recovery));
        const std::optional<std::string> problem = RecoveryChoiceProblem(c.pieces, c.recovery);
        if (c.problem) {
            ASSERT_TRUE(problem);
            EXPECT_EQ(*problem, c.problem);
        } else {
            EXPECT_FALSE(problem) << *problem;
        }
    }
}

}  // namespace
