// The folder reader: names found by the system's own rule for case, and the
// files of an own set.
#include "sets/set_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/errors.h"
#include "naming/naming.h"
#include "platform/platform.h"
#include "test_files.h"

namespace {

using testfiles::TempDir;

TEST(SetFolder, FindsNamesAsTheFileSystemMatchesThem)
{
    TempDir dir;
    for (const char* name : {"1video.avi.cut", "2VIDEO.AVI.cut", "1CANCIÓN.MP3.cut", "Exacto.bin", "exacto.BIN"})
        testfiles::Write(dir / name, "x");
    const SetFolder folder(dir.Dir());
    struct Case {
        const char* asked;
        const char* posix;    // found natively, where case tells names apart ("" for none)
        const char* windows;  // found on Windows, with its own case folding
    };
    const Case cases[] = {
        {"1video.avi.cut", "1video.avi.cut", "1video.avi.cut"},
        {"2video.avi.cut", "", "2VIDEO.AVI.cut"},
        {"1Canción.mp3.cut", "", "1CANCIÓN.MP3.cut"},
        // Natively two files, the exact spelling found first; on Windows one,
        // under the name it was made with.
        {"exacto.BIN", "exacto.BIN", "Exacto.bin"},
        {"3video.avi.cut", "", ""},
    };
    for (const Case& c : cases) {
        const std::string expected = platform::kNamesIgnoreCase ? c.windows : c.posix;
        EXPECT_EQ(folder.FindName(c.asked).value_or(""), expected) << c.asked;
        if (!expected.empty()) {
            EXPECT_EQ(folder.Find(c.asked).value_or(""), dir / expected);
        }
    }
}

TEST(SetFolder, OwnSetFilesAreThePiecesAndTheListOfThatName)
{
    TempDir dir;
    for (const char* name : {"1v.bin.cut", "3v.bin.cut", "9v.bin.cut", "v.bin.cut.sha256", "10v.bin.cut", "1w.bin.cut",
                             "4V.BIN.cut", "v.bin"})
        testfiles::Write(dir / name, "x");
    std::vector<std::string> files = SetFolder(dir.Dir()).OwnSetFiles("v.bin");
    std::sort(files.begin(), files.end());
    std::vector<std::string> expected = {dir / "1v.bin.cut", dir / "3v.bin.cut", dir / "9v.bin.cut",
                                         dir / "v.bin.cut.sha256"};
    if (platform::kNamesIgnoreCase)
        expected.push_back(dir / "4V.BIN.cut");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
}

TEST(SetFolder, TheNumberedSetOfThatNameIsOneOfItsSetsWithWhatItCarries)
{
    // Pieces from .000 up to the first number missing, and beside them the
    // list, the .crc file and the scripts; a piece behind the gap, another
    // name's pieces and the source itself stay out.
    TempDir dir;
    for (const char* name : {"v.bin.000", "v.bin.001", "v.bin.002", "v.bin.004", "v.bin.sha256", "v.bin.crc",
                             "v.bin.bat", "v.bin.sh", "v.bin.01", "w.bin.001", "v.bin", "v.bin.txt"})
        testfiles::Write(dir / name, "x");
    std::vector<std::string> files = SetFolder(dir.Dir()).OwnSetFiles("v.bin");
    std::sort(files.begin(), files.end());
    std::vector<std::string> expected = {dir / "v.bin.000", dir / "v.bin.001",    dir / "v.bin.002", dir / "v.bin.bat",
                                         dir / "v.bin.crc", dir / "v.bin.sha256", dir / "v.bin.sh"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);

    // Without a numbered piece, what would lie beside one is no set's.
    TempDir alone;
    for (const char* name : {"v.bin.sha256", "v.bin.crc", "v.bin.sh", "1v.bin.cut"})
        testfiles::Write(alone / name, "x");
    EXPECT_EQ(SetFolder(alone.Dir()).OwnSetFiles("v.bin"), std::vector<std::string>{alone / "1v.bin.cut"});
}

TEST(SetFolder, AFolderThatCannotBeListedRaises)
{
    TempDir dir;
    EXPECT_THROW(SetFolder(dir / "gone"), FileError);
}

}  // namespace
