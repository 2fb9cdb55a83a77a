// Names that are not plain ASCII with one dot: Windows-1252 letters, several
// dots, and paths at the length limit of the platform. Files with such names
// are made and read through the engine's own platform layer, the narrow
// calls the program uses (code page 1252 under Windows).
#include <gtest/gtest.h>

#include <vector>

#include "fault_checks.h"
#include "narrow_files.h"
#include "platform.h"
#include "restore_fields.h"

namespace {

using testfiles::TempDir;
namespace fs = std::filesystem;

class Names : public faults::StopClearedTest {};

using testfiles::ReadNarrow;
using testfiles::WriteNarrow;

// Surveys the set of `chosen` in `dir` as the restore page shows it, and
// restores it into `out`.
Ending SurveyAndRestore(const std::string& dir, const std::string& chosen, const std::string& out,
                        RestoreFields& fields, RecordingMonitor& monitor)
{
    SurveyPieces(JoinPath(dir, chosen), fields);
    return Restore({JoinPath(dir, chosen), out}, monitor).ending;
}

TEST_F(Names, Windows1252LettersAndSeveralDotsCutAndRestore)
{
    for (const std::string name : {"canci\xF3n \xF1"
                                   "and\xFA.avi",
                                   "a.b.c.tar.gz", "\xC1rbol.de.Navidad.\xE9\xE8.mkv"}) {
        SCOPED_TRACE(name);
        const TempDir dir, out;
        const std::string source = testfiles::Pattern(4000);
        WriteNarrow(JoinPath(dir.Dir(), name), source);
        const faults::HandleWatch handles;
        RecordingMonitor monitor;
        ASSERT_TRUE(Cut({JoinPath(dir.Dir(), name), dir.Dir(), 300, 3}, monitor).Done());
        RestoreFields fields;
        ASSERT_EQ(SurveyAndRestore(dir.Dir(), CutPieceName(name, 2), out.Dir(), fields, monitor), Ending::Done);
        EXPECT_EQ(fields.StaticText9.caption, name);
        EXPECT_EQ(fields.StaticText10.caption, "\"" + name + "\" dividido en 3 partes");
        EXPECT_EQ(ReadNarrow(JoinPath(out.Dir(), name)), source);
        EXPECT_EQ(ReadNarrow(JoinPath(dir.Dir(), name)), source);
        EXPECT_EQ(faults::FilesIn(dir.Dir()).size(), 4u);  // the source and its 3 pieces, nothing else
        handles.Check();
    }
}

TEST_F(Names, Windows1252LettersAndSeveralDotsInForeignSets)
{
    struct Row {
        std::string chosen, restored;
    };
    for (const Row& row : {Row{"\xF1"
                               "and\xFA.mp3.0",
                               "\xF1"
                               "and\xFA.mp3"},
                           Row{"v.1.2.avi.kk0", "v.1.2.avi"}, Row{"x.y.z.0001", "x.y.z"},
                           Row{"\xE7"
                               "a.\xFC.0001",
                               "\xE7"
                               "a.\xFC"}}) {
        SCOPED_TRACE(row.chosen);
        const TempDir dir, out;
        const PieceSetPattern pattern = PieceSetPatternOf(row.chosen);
        std::string joined;
        for (int n = pattern.firstNumber; n < pattern.firstNumber + 11; ++n) {
            const std::string bytes = testfiles::Pattern(50 + n, n);
            WriteNarrow(JoinPath(dir.Dir(), PieceNameAt(pattern, n)), bytes);
            joined += bytes;
        }
        RestoreFields fields;
        RecordingMonitor monitor;
        ASSERT_EQ(SurveyAndRestore(dir.Dir(), row.chosen, out.Dir(), fields, monitor), Ending::Done);
        EXPECT_EQ(fields.StaticText10.caption, "\"" + row.restored + "\" dividido en 11 partes");
        EXPECT_EQ(ReadNarrow(JoinPath(out.Dir(), row.restored)), joined);
    }
}

#ifdef _WIN32
TEST_F(Names, NarrowNamesAreWindows1252OnDisk)
{
    // The piece written through the narrow calls carries the Unicode letters
    // that code page 1252 gives its bytes.
    const TempDir dir;
    const std::string name = "canci\xF3n \xF1"
                             "and\xFA.avi";
    WriteNarrow(JoinPath(dir.Dir(), name), testfiles::Pattern(10));
    RecordingMonitor monitor;
    ASSERT_TRUE(Cut({JoinPath(dir.Dir(), name), dir.Dir(), 1, 2}, monitor).Done());
    const fs::path wide = fs::path(dir.Dir()) / L"2canci\u00F3n \u00F1and\u00FA.avi.cut";
    EXPECT_TRUE(fs::is_regular_file(wide));
    EXPECT_EQ(fs::file_size(wide), 5u);
}

// The narrow calls take paths of fewer than MAX_PATH (260) characters;
// Wine takes one more, so the first length refused everywhere is 261.
constexpr std::size_t kLongest = MAX_PATH - 1, kRefused = MAX_PATH + 1;
#else
// Each name in a path holds at most NAME_MAX (255) bytes.
constexpr std::size_t kLongest = 255, kRefused = kLongest + 1;
#endif

// A folder inside `base` and a file name such that the path of that name in
// that folder is `length` long where the platform counts it (the whole path
// under Windows, the name natively).
struct LongPlace {
    std::string folder, name;
};

LongPlace PlaceOfLength(const TempDir& base, std::size_t length, const std::string& head, const std::string& tail)
{
#ifdef _WIN32
    // The folder takes what the name leaves, at least a few characters.
    const std::size_t nameLength = head.size() + 8 + tail.size();
    const std::string folder = base / std::string(length - base.Dir().size() - 2 - nameLength, 'd');
    fs::create_directory(fs::path(folder));
    return {folder, head + std::string(8, 'n') + tail};
#else
    return {base.Dir(), head + std::string(length - head.size() - tail.size(), 'n') + tail};
#endif
}

TEST_F(Names, CutAtTheLengthLimit)
{
    // Pieces "1" + source name + ".cut": at the limit they are written, past
    // it the cut fails on its first piece.
    for (const std::size_t length : {kLongest, kRefused}) {
        SCOPED_TRACE(length);
        const TempDir dir;
        const LongPlace place = PlaceOfLength(dir, length, "1", ".avi.cut");
        const std::string sourceName = place.name.substr(1, place.name.size() - 5);
        ASSERT_EQ(JoinPath(place.folder, CutPieceName(sourceName, 1)), JoinPath(place.folder, place.name));
        const std::string source = testfiles::Pattern(999);
        const std::string sourcePath = JoinPath(place.folder, sourceName);
        WriteNarrow(sourcePath, source);
        const faults::HandleWatch handles;
        RecordingMonitor monitor;
        const bool finished = Cut({sourcePath, place.folder, 100, 3}, monitor).Done();
        EXPECT_EQ(finished, length == kLongest);
        if (finished) {
            std::string joined;
            for (int n = 1; n <= 3; ++n)
                joined += ReadNarrow(JoinPath(place.folder, CutPieceName(sourceName, n)));
            EXPECT_EQ(joined, source);
        } else {
            EXPECT_EQ(monitor.panels[0], "Execution error");
            EXPECT_EQ(faults::FilesIn(place.folder).size(), 1u);  // the source alone
        }
        EXPECT_EQ(ReadNarrow(sourcePath), source);
        handles.Check();
        faults::ExpectEngineStillWorks();
    }
}

TEST_F(Names, RestoreAtTheLengthLimit)
{
#ifndef _WIN32
    GTEST_SKIP() << "natively the limit is on names, and a piece's name passes it before the restored name does";
#endif
    // The restored file "n...n.avi" of a ".0" set whose pieces lie in a
    // folder of short paths: at the limit it is written, past it
    // the restore fails before any piece.
    for (const std::size_t length : {kLongest, kRefused}) {
        SCOPED_TRACE(length);
        const TempDir dir;
        const LongPlace place = PlaceOfLength(dir, length, "", ".avi");
        const std::string chosen = place.name + ".0";
        const std::string piecesDir = dir.Dir(), outputDir = place.folder;
        WriteNarrow(JoinPath(piecesDir, chosen), "zero");
        WriteNarrow(JoinPath(piecesDir, place.name + ".1"), "one");
        const faults::HandleWatch handles;
        RecordingMonitor monitor;
        RestoreFields fields;
        const Ending outcome = SurveyAndRestore(piecesDir, chosen, outputDir, fields, monitor);
        if (length == kLongest) {
            EXPECT_EQ(outcome, Ending::Done);
            EXPECT_EQ(ReadNarrow(JoinPath(outputDir, place.name)), "zeroone");
        } else {
            EXPECT_EQ(outcome, Ending::Failed);
            EXPECT_EQ(monitor.panels[1], "Error en archivos");
            EXPECT_EQ(monitor.Count("SetStepText(Parte"), 0);
        }
        handles.Check();
        faults::ExpectEngineStillWorks();
    }
}

}  // namespace
