// Names that are not plain ASCII with one dot: letters of every script, a
// character outside the Basic Multilingual Plane, several dots, and paths at
// and past the length limits of the platform. The engine holds names in
// UTF-8; under Windows they reach the disk as their own characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "fault_checks.h"
#include "platform/platform.h"
#include "restore_fields.h"

namespace {

using testfiles::Read;
using testfiles::TempDir;
using testfiles::Write;
namespace fs = std::filesystem;

class Names : public faults::StopClearedTest {};

// Surveys the set of `chosen` in `dir` as the restore page shows it, and
// restores it into `out`.
Ending SurveyAndRestore(const std::string& dir, const std::string& chosen, const std::string& out,
                        RestoreFields& fields, RecordingMonitor& monitor)
{
    SurveyPieces(JoinPath(dir, chosen), fields);
    return Restore({JoinPath(dir, chosen), out}, monitor).ending;
}

// Names in other scripts than the Latin one. "表", "ソ" and "予" end in the
// byte of "\" in code page 932; "😀" is two UTF-16 units; "ñ€" fits code
// page 1252 but is five bytes of UTF-8.
const char* const kScripts[] = {"Видео отпуск.avi", "Διακοπές.mkv", "表ソ予 ビデオ.mp4", "clip 😀.avi", "ñ€.bin"};

TEST_F(Names, EveryScriptAndSeveralDotsCutAndRestore)
{
    std::vector<std::string> names(std::begin(kScripts), std::end(kScripts));
    names.insert(names.end(), {"canción ñandú.avi", "a.b.c.tar.gz", "Árbol.de.Navidad.éè.mkv"});
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const TempDir dir, out;
        const std::string source = testfiles::Pattern(4000);
        Write(JoinPath(dir.Dir(), name), source);
        const faults::HandleWatch handles;
        RecordingMonitor monitor;
        ASSERT_TRUE(Cut({JoinPath(dir.Dir(), name), dir.Dir(), 300, 3}, monitor).Done());
        RestoreFields fields;
        ASSERT_EQ(SurveyAndRestore(dir.Dir(), "2" + name + ".cut", out.Dir(), fields, monitor), Ending::Done);
        EXPECT_EQ(fields.StaticText9.caption, name);
        EXPECT_EQ(fields.StaticText10.caption, "\"" + name + "\" dividido en 3 partes, sin comprobar");
        EXPECT_EQ(Read(JoinPath(out.Dir(), name)), source);
        EXPECT_EQ(Read(JoinPath(dir.Dir(), name)), source);
        EXPECT_EQ(faults::FilesIn(dir.Dir()).size(), 4u);  // the source and its 3 pieces, nothing else
        handles.Check();
    }
}

TEST_F(Names, EveryScriptAndSeveralDotsInForeignSets)
{
    // Eleven pieces named stem + number, the numbers from first, of so many
    // digits at least: ".0" to ".10", ".kk0" to ".kk10", ".0001" to ".00011"
    // (".000" and the number), ".001" to ".011".
    struct Row {
        std::string chosen, restored, stem;
        int first, digits;
        bool numbered;  // slices of one size and a shorter last one, as numbered sets' writers give them
    };
    for (const Row& row :
         {Row{"ñandú.mp3.0", "ñandú.mp3", "ñandú.mp3.", 0, 1, false},
          Row{"v.1.2.avi.kk0", "v.1.2.avi", "v.1.2.avi.kk", 0, 1, false},
          Row{"x.y.z.0001", "x.y.z", "x.y.z.000", 1, 1, false}, Row{"ça.ü.0001", "ça.ü", "ça.ü.000", 1, 1, false},
          Row{"表ソ予.mp3.0", "表ソ予.mp3", "表ソ予.mp3.", 0, 1, false},
          Row{"Видео.avi.kk0", "Видео.avi", "Видео.avi.kk", 0, 1, false},
          Row{"😀 ñ€.0001", "😀 ñ€", "😀 ñ€.000", 1, 1, false},
          Row{"Διακοπές.mkv.001", "Διακοπές.mkv", "Διακοπές.mkv.", 1, 3, true}}) {
        SCOPED_TRACE(row.chosen);
        const TempDir dir, out;
        std::string joined;
        for (int n = row.first; n < row.first + 11; ++n) {
            char number[16];
            std::snprintf(number, sizeof number, "%0*d", row.digits, n);
            const std::size_t size = row.numbered ? (n < row.first + 10 ? 60 : 25) : 50 + n;
            const std::string bytes = testfiles::Pattern(size, n);
            Write(JoinPath(dir.Dir(), row.stem + number), bytes);
            joined += bytes;
        }
        RestoreFields fields;
        RecordingMonitor monitor;
        ASSERT_EQ(SurveyAndRestore(dir.Dir(), row.chosen, out.Dir(), fields, monitor), Ending::Done);
        EXPECT_EQ(fields.StaticText10.caption, "\"" + row.restored + "\" dividido en 11 partes, sin comprobar");
        EXPECT_EQ(Read(JoinPath(out.Dir(), row.restored)), joined);
    }
}

#ifdef _WIN32
TEST_F(Names, NamesAreTheirOwnCharactersOnDisk)
{
    // The pieces carry the name's UTF-16 characters, whatever the ANSI code
    // page: the file of each name written out here is found, and only it.
    const TempDir dir;
    const std::string name = "表ソ予 😀 Видео.avi";
    Write(JoinPath(dir.Dir(), name), testfiles::Pattern(10));
    RecordingMonitor monitor;
    ASSERT_TRUE(Cut({JoinPath(dir.Dir(), name), dir.Dir(), 1, 2}, monitor).Done());
    std::vector<std::wstring> found;
    for (const auto& entry : fs::directory_iterator(testfiles::FsPath(dir.Dir())))
        found.push_back(entry.path().filename().wstring());
    std::sort(found.begin(), found.end());
    const std::wstring wide = L"\u8868\u30BD\u4E88 \U0001F600 \u0412\u0438\u0434\u0435\u043E.avi";
    EXPECT_EQ(found, (std::vector<std::wstring>{L"1" + wide + L".cut", L"2" + wide + L".cut", wide}));
    EXPECT_EQ(fs::file_size(testfiles::FsPath(dir.Dir()) / (L"2" + wide + L".cut")), 5u);
}
#endif

// Each name in a path holds at most 255 characters (NTFS) or bytes (POSIX's
// NAME_MAX). Windows takes paths far past MAX_PATH (260) through the wide
// calls; natively the limit is on names alone.
constexpr std::size_t kLongestName = 255;

// A folder inside `base` whose path has about `length` characters, made of
// names of at most 100 characters.
std::string FolderOfLength(const TempDir& base, std::size_t length)
{
    std::string folder = base.Dir();
    while (folder.size() + 1 < length) {
        folder = JoinPath(folder, std::string(std::min<std::size_t>(length - folder.size() - 1, 100), 'd'));
        fs::create_directory(testfiles::FsPath(folder));
    }
    return folder;
}

struct LongCase {
    const char* name;
    std::size_t folderLength;  // 0: the test's own folder
    std::size_t nameLength;    // of the first piece, "1" + source + ".cut"
    bool works;
};

TEST_F(Names, CutPastTheLengthLimits)
{
    // At the limits the pieces are written; past a name's the cut fails
    // before it writes anything.
    const LongCase cases[] = {
        {"a name at the limit", 0, kLongestName, true},
        {"a name past the limit", 0, kLongestName + 1, false},
#ifdef _WIN32
        {"a path of more than 300 characters", 320, 40, true},
#endif
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const std::string folder = c.folderLength ? FolderOfLength(dir, c.folderLength) : dir.Dir();
        const std::string sourceName = std::string(c.nameLength - 9, 'n') + ".avi";
        const std::string source = testfiles::Pattern(999);
        const std::string sourcePath = JoinPath(folder, sourceName);
        ASSERT_EQ(("1" + sourceName + ".cut").size(), c.nameLength);
        Write(sourcePath, source);
        ASSERT_EQ(Read(sourcePath), source);
        const faults::HandleWatch handles;
        RecordingMonitor monitor;
        const bool finished = Cut({sourcePath, folder, 100, 3}, monitor).Done();
        EXPECT_EQ(finished, c.works);
        if (finished) {
            std::string joined;
            for (int n = 1; n <= 3; ++n)
                joined += Read(JoinPath(folder, std::to_string(n) + sourceName + ".cut"));
            EXPECT_EQ(joined, source);
        } else {
            EXPECT_EQ(monitor.panels[0], "Execution error");
            EXPECT_EQ(faults::FilesIn(folder).size(), 1u);  // the source alone
        }
        EXPECT_EQ(Read(sourcePath), source);
        handles.Check();
        faults::ExpectEngineStillWorks();
    }
}

#ifdef _WIN32
TEST_F(Names, SurveyAndRestorePastMaxPath)
{
    // The pieces of a ".0" set in a folder past MAX_PATH, restored into
    // another: the survey finds them all, the restore joins them.
    const TempDir dir;
    const std::string piecesDir = FolderOfLength(dir, 320);
    const std::string outputDir = JoinPath(piecesDir, std::string(30, 'o'));
    fs::create_directory(testfiles::FsPath(outputDir));
    const std::string name = std::string(60, 'n') + " Видео.avi";
    Write(JoinPath(piecesDir, name + ".0"), "zero");
    Write(JoinPath(piecesDir, name + ".1"), "one");
    Write(JoinPath(piecesDir, name + ".2"), "two");
    const faults::HandleWatch handles;
    RecordingMonitor monitor;
    RestoreFields fields;
    ASSERT_GT(JoinPath(outputDir, name).size(), 350u);
    EXPECT_EQ(SurveyAndRestore(piecesDir, name + ".1", outputDir, fields, monitor), Ending::Done);
    EXPECT_EQ(fields.StaticText10.caption, "\"" + name + "\" dividido en 3 partes, sin comprobar");
    EXPECT_EQ(Read(JoinPath(outputDir, name)), "zeroonetwo");
    handles.Check();
}
#endif

}  // namespace
