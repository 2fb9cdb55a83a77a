// A cut destroys nothing it did not make, run as a user runs it: the source
// under another name of its set, links named like its files, another file's
// set, two cuts into one folder at once, FIFOs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_process.h"
#include "naming/naming.h"
#include "platform/platform.h"
#include "test_files.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using cli_test::Complaint;
using cli_test::Process;
using cli_test::Result;
using cli_test::RunCli;

std::string In(const std::string& dir, const std::string& name)
{
    return JoinPath(dir, name);
}

// A file restored from `piece` into a fresh folder `out` of `dir`.
std::string Restored(const testfiles::TempDir& dir, const std::string& piece, const std::string& name)
{
    std::filesystem::remove_all(testfiles::FsPath(dir / "out"));
    std::filesystem::create_directory(testfiles::FsPath(dir / "out"));
    const Result restore = RunCli({"restaurar", piece, "-o", "out"}, dir.Dir());
    EXPECT_EQ(restore.exitCode, 0) << restore.err;
    return testfiles::Read(In(dir / "out", name));
}

TEST(WholeSets, ASourceUnderANameOfItsSetIsRefusedBeforeAnythingIsWritten)
{
    struct Row {
        const char* what;
        bool symbolic;
    };
    std::vector<Row> rows = {{"a hard link", false}};
#ifndef _WIN32
    rows.push_back({"a link", true});
#endif
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const testfiles::TempDir dir;
        const std::string source = testfiles::Pattern(30000, 2);
        testfiles::Write(dir / "f.bin", source);
        const std::string piece = dir / "1f.bin.cut";
        if (row.symbolic)
            std::filesystem::create_symlink("f.bin", testfiles::FsPath(piece));
        else
            std::filesystem::create_hard_link(testfiles::FsPath(dir / "f.bin"), testfiles::FsPath(piece));
        const auto before = testfiles::FolderSnapshot(dir.Dir());
        const Result cut = RunCli({"cortar", "f.bin", "-n", "3"}, dir.Dir());
        EXPECT_EQ(cut.exitCode, 1);
        EXPECT_EQ(cut.err.rfind("talvador-cli: Execution error: \"", 0), 0u) << cut.err;
        EXPECT_NE(cut.err.find("1f.bin.cut"
                               "\" es el propio archivo que se corta, con otro nombre: el corte no lo reemplaza ni "
                               "lo borra.\n"),
                  std::string::npos)
            << cut.err;
        EXPECT_TRUE(testfiles::FolderSnapshot(dir.Dir()) == before);
        EXPECT_TRUE(testfiles::Read(dir / "f.bin") == source);
    }
}

#ifndef _WIN32
// Links named like a piece, like the list, like the restored file: each is
// replaced as a name, and the file it leads to stays as it was.
TEST(WholeSets, LinksNamedLikeTheFilesOfASetAreReplacedNotFollowed)
{
    const testfiles::TempDir dir, elsewhere;
    testfiles::Write(elsewhere / "notas.txt", "mis notas");
    testfiles::Write(elsewhere / "otra.txt", "otra nota");
    const std::string source = testfiles::Pattern(30000, 3);
    testfiles::Write(dir / "f.bin", source);
    std::filesystem::create_symlink(elsewhere / "notas.txt", dir / "1f.bin.cut");
    std::filesystem::create_symlink(elsewhere / "otra.txt", dir / "f.bin.cut.sha256");
    std::filesystem::create_directory(dir / "out");
    std::filesystem::create_symlink(elsewhere / "notas.txt", In(dir / "out", "f.bin"));
    const auto targets = testfiles::FolderSnapshot(elsewhere.Dir());

    const Result cut = RunCli({"cortar", "f.bin", "-n", "3"}, dir.Dir());
    EXPECT_EQ(cut.exitCode, 0) << cut.err;
    for (const std::string& name : {std::string("1f.bin.cut"), std::string("f.bin.cut.sha256")})
        EXPECT_EQ(testfiles::FolderSnapshot(dir.Dir()).at(name).rfind("<link", 0), std::string::npos) << name;
    const Result restore = RunCli({"restaurar", "2f.bin.cut", "-o", "out"}, dir.Dir());
    EXPECT_EQ(restore.exitCode, 0) << restore.err;
    EXPECT_TRUE(testfiles::FolderSnapshot(dir / "out") == (std::map<std::string, std::string>{{"f.bin", source}}));
    EXPECT_EQ(testfiles::FolderSnapshot(elsewhere.Dir()), targets);
}

// A FIFO is never opened: as the file to cut it is refused, as a piece's
// name it is refused before anything is written; either way the run ends
// by itself, and the FIFO stays.
TEST(WholeSets, AFifoIsRefusedAsTheSourceAndAsAPieceName)
{
    struct Row {
        const char* what;
        std::string fifo;
        std::string complaint;
    };
    for (const Row& row : {Row{"the source", "f.bin", "talvador-cli: f.bin: no es un archivo normal"},
                           Row{"piece 1", "1f.bin.cut", "talvador-cli: Execution error: No se puede"}}) {
        SCOPED_TRACE(row.what);
        const testfiles::TempDir dir;
        if (row.fifo != "f.bin")
            testfiles::Write(dir / "f.bin", testfiles::Pattern(30000, 4));
        ASSERT_EQ(::mkfifo((dir / row.fifo).c_str(), 0666), 0);
        const auto before = testfiles::FolderSnapshot(dir.Dir());
        const Result cut = RunCli({"cortar", "f.bin", "-n", "3"}, dir.Dir());
        EXPECT_EQ(cut.exitCode, 1);
        EXPECT_EQ(cut.err.rfind(row.complaint, 0), 0u) << cut.err;
        EXPECT_NE(cut.err.find(row.fifo), std::string::npos) << cut.err;
        EXPECT_TRUE(testfiles::FolderSnapshot(dir.Dir()) == before);
    }
}
#endif

// The set of another file whose name differs only in case: where names tell
// case apart (POSIX) it stays whole beside the new set; where they do not
// (Windows, with its own folding of accented letters too) it is the same
// name, and the new set replaces it as a whole.
TEST(WholeSets, ASetWhoseNameDiffersInCaseIsKeptOrReplacedByTheSystemsRule)
{
    const testfiles::TempDir dir;
    const std::string name = platform::kNamesIgnoreCase ? "été.bin" : "video.avi";
    const std::string other = platform::kNamesIgnoreCase ? "ÉTÉ.BIN" : "VIDEO.AVI";
    const std::string earlier = testfiles::Pattern(50000, 5), source = testfiles::Pattern(30000, 6);
    testfiles::Write(dir / other, earlier);
    ASSERT_EQ(RunCli({"cortar", other, "-n", "5"}, dir.Dir()).exitCode, 0);
    std::map<std::string, std::string> otherSet;
    for (const auto& [file, bytes] : testfiles::FolderSnapshot(dir.Dir()))
        if (file != other)
            otherSet[file] = bytes;
    ASSERT_EQ(otherSet.size(), 6u);  // five pieces and the list
    testfiles::Write(dir / name, source);

    const Result cut = RunCli({"cortar", name, "-n", "3"}, dir.Dir());
    EXPECT_EQ(cut.exitCode, 0) << cut.err;
    const auto after = testfiles::FolderSnapshot(dir.Dir());
    if (platform::kNamesIgnoreCase) {
        EXPECT_EQ(after.size(), 5u);  // the file, three pieces, the list
        for (int n : {4, 5})
            EXPECT_FALSE(testfiles::Exists(dir / (std::to_string(n) + name + ".cut"))) << n;
        EXPECT_TRUE(Restored(dir, "2" + other + ".cut", name) == source);
    } else {
        for (const auto& [file, bytes] : otherSet)
            EXPECT_TRUE(after.count(file) && after.at(file) == bytes) << file;
        EXPECT_EQ(after.size(), 2 + otherSet.size() + 4);
        EXPECT_TRUE(Restored(dir, "2" + other + ".cut", other) == earlier);
        EXPECT_TRUE(Restored(dir, "2" + name + ".cut", name) == source);
    }
}

// Two cuts of two different files of one name into one folder at once:
// whichever ends last, the folder holds one whole set, its list, and no
// temporary file, and the set restores to one of the two files.
TEST(WholeSets, TwoCutsAtOnceIntoOneFolderLeaveOneWholeSet)
{
    const testfiles::TempDir first, second, out;
    const std::string a = testfiles::Pattern(700000, 7), b = testfiles::Pattern(1000000, 8);
    testfiles::Write(first / "f.bin", a);
    testfiles::Write(second / "f.bin", b);
    // Small blocks: both are still writing when the other starts.
    Process cutA({"cortar", "f.bin", "-n", "3", "-b", "7", "-o", out.Dir()}, first.Dir());
    Process cutB({"cortar", "f.bin", "-n", "2", "-b", "7", "-o", out.Dir()}, second.Dir());
    ASSERT_TRUE(cutA.Started() && cutB.Started());
    const Result resultA = cutA.Wait(), resultB = cutB.Wait();
    EXPECT_EQ(resultA.exitCode, 0) << resultA.err;
    EXPECT_EQ(resultB.exitCode, 0) << resultB.err;

    const auto left = testfiles::FolderSnapshot(out.Dir());
    EXPECT_TRUE(testfiles::TemporaryFiles(out.Dir()).empty());
    std::filesystem::create_directory(testfiles::FsPath(out / "vuelta"));
    const Result restore = RunCli({"restaurar", "1f.bin.cut", "-o", "vuelta"}, out.Dir());
    ASSERT_EQ(restore.exitCode, 0) << restore.err;
    const std::string restored = testfiles::Read(In(out / "vuelta", "f.bin"));
    EXPECT_TRUE(restored == a || restored == b);
    EXPECT_EQ(left.size(), (restored == a ? 3u : 2u) + 1) << "pieces and a list";
}

}  // namespace
