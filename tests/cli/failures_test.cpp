// Failures in the middle of the work, on a disk that fills up for real: the
// outcome line is the window's ("Execution error", "Error en archivos"),
// the exit code 1, and a cut leaves what the window's cut leaves.
#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#endif
#include <string>
#include <vector>

#include "cli_process.h"
#include "faults/fault_checks.h"
#include "naming/naming.h"
#include "test_files.h"

namespace {

using cli_test::Result;
using cli_test::RunCli;

// 3 pieces of 4 blocks of 4096 bytes, a page each: a disk of 6 pages takes
// the first piece and 2 blocks of the second.
constexpr std::size_t kBlock = 4096, kPieceSize = 4 * kBlock;

TEST(Failures, CutOnAFullDisk)
{
    faults::SmallDisk disk("cut-middle", 6);
    SKIP_WITHOUT(disk);
    const testfiles::TempDir dir;
    const std::string source = testfiles::Pattern(3 * kPieceSize);
    testfiles::Write(dir / "video.avi", source);
    const Result result = RunCli({"cortar", "video.avi", "-n", "3", "-b", "4096", "-o", disk.Dir()}, dir.Dir());
    EXPECT_EQ(result.exitCode, 1);
    // The window's text, then the failing write: the piece's name and the
    // system's reason.
    EXPECT_EQ(result.err.rfind("talvador-cli: Execution error: Error al escribir \"", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("2video.avi.cut\": "), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    // The pieces written went with the failure.
    EXPECT_TRUE(faults::FilesIn(disk.Dir()).empty());
}

// The folder of an earlier cut of video.avi, on a disk of 10 pages: a new
// cut of 3 pieces of 4 pages fills it in its second piece, and the disk is
// left as it was, the earlier set whole.
TEST(Failures, ARecutOnAFullDiskKeepsTheEarlierSet)
{
    faults::SmallDisk disk("recut", 10);
    SKIP_WITHOUT(disk);
    const testfiles::TempDir dir;
    const std::string earlier = testfiles::Pattern(3000, 7);
    testfiles::Write(dir / "video.avi", earlier);
    ASSERT_EQ(RunCli({"cortar", "video.avi", "-n", "3", "-o", disk.Dir()}, dir.Dir()).exitCode, 0);
    const auto before = testfiles::FolderSnapshot(disk.Dir());
    ASSERT_EQ(before.size(), 4u);
    testfiles::Write(dir / "video.avi", testfiles::Pattern(3 * kPieceSize));
    const Result result = RunCli({"cortar", "video.avi", "-n", "3", "-b", "4096", "-o", disk.Dir()}, dir.Dir());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("2video.avi.cut\": "), std::string::npos) << result.err;
    EXPECT_TRUE(testfiles::FolderSnapshot(disk.Dir()) == before);
    std::filesystem::remove(testfiles::FsPath(dir / "video.avi"));
    const Result restore = RunCli({"restaurar", JoinPath(disk.Dir(), "1video.avi.cut")}, dir.Dir());
    EXPECT_EQ(restore.exitCode, 0) << restore.err;
    EXPECT_TRUE(testfiles::Read(dir / "video.avi") == earlier);
}

TEST(Failures, RestoreOnAFullDisk)
{
    faults::SmallDisk disk("restore", 3);
    SKIP_WITHOUT(disk);
    const testfiles::TempDir dir;
    for (int n = 1; n <= 3; ++n)
        testfiles::Write(dir / (std::to_string(n) + "video.avi.cut"), testfiles::Pattern(10000, n));
    const Result result = RunCli({"restaurar", "1video.avi.cut", "-o", disk.Dir()}, dir.Dir());
    EXPECT_EQ(result.exitCode, 1);
    // The window's text first, then the failing write's reason.
    EXPECT_EQ(result.err.rfind("talvador-cli: Error en archivos: Error al escribir \"", 0), 0u) << result.err;
    // The file restored, not its temporary name.
    EXPECT_NE(result.err.find("\"" + JoinPath(disk.Dir(), "video.avi") + "\": "), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(faults::FilesIn(disk.Dir()).empty());
}

#ifndef _WIN32
// A limit on the size of the files that the run writes (ulimit -f) for the
// length of a scope: the console started inside it inherits it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ok_ = ::getrlimit(RLIMIT_FSIZE, &before_) == 0;
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (ok_)
            ::setrlimit(RLIMIT_FSIZE, &before_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Ok() const { return ok_; }

private:
    rlimit before_{};
    bool ok_ = false;
};

struct SizeLimitRow {
    const char* what;
    std::vector<std::string> arguments;
    std::string failingFile;  // in the output folder
    std::string outcome;      // the window's text
};

// Under a limit of 50,000 bytes a file, a cut of 180,000 bytes into 3 and a
// restore of 3 pieces of 30,000 fail their first write past it: the console
// is not killed (SIGXFSZ), it says which file and why, exits 1 and leaves
// no temporary file.
TEST(Failures, ALimitOnTheSizeOfFilesFailsTheWriteNamingTheFile)
{
    const testfiles::TempDir dir, out;
    testfiles::Write(dir / "video.avi", testfiles::Pattern(180000, 1));
    for (int n = 1; n <= 3; ++n)
        testfiles::Write(dir / ("p.bin." + std::string(n == 1   ? "001"
                                                       : n == 2 ? "002"
                                                                : "003")),
                         testfiles::Pattern(30000, n));
    const SizeLimitRow rows[] = {
        {"a cut", {"cortar", "video.avi", "-n", "3", "-o", out.Dir()}, "1video.avi.cut", "Execution error"},
        {"a restore", {"restaurar", "p.bin.001", "-o", out.Dir()}, "p.bin", "Error en archivos"},
    };
    for (const SizeLimitRow& row : rows) {
        SCOPED_TRACE(row.what);
        Result result;
        {
            FileSizeLimit limit(50000);
            ASSERT_TRUE(limit.Ok());
            result = RunCli(row.arguments, dir.Dir());
        }
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(result.err, "talvador-cli: " + row.outcome + ": Error al escribir \"" +
                                  JoinPath(out.Dir(), row.failingFile) + "\": " + std::strerror(EFBIG) + "\n")
            << result.err;
        EXPECT_TRUE(faults::FilesIn(out.Dir()).empty());
    }
}
#endif

// A result that cannot reach stdout (a full disk: /dev/full, which every
// write fills) fails the run: exit 1 and a line on stderr that says why,
// never exit 0 with nothing said.
TEST(Failures, AResultLostOnAFullStandardOutput)
{
    const testfiles::TempDir dir;
    for (int n = 1; n <= 3; ++n)
        testfiles::Write(dir / (std::to_string(n) + "video.avi.cut"), testfiles::Pattern(1000, n));
    const testfiles::TempDir output;
    const struct {
        const char* what;
        std::vector<std::string> arguments;
    } rows[] = {{"examinar", {"examinar", "1video.avi.cut"}},
                {"restaurar", {"restaurar", "1video.avi.cut", "-o", output.Dir()}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        cli_test::Process process(row.arguments, dir.Dir(), cli_test::Console::Inherited, {},
                                  testfiles::HostPath("/dev/full"));
        ASSERT_TRUE(process.Started());
        const Result result = process.Wait();
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("talvador-cli: no se puede escribir en la salida estándar: "), std::string::npos)
            << result.err;
    }
    // The restore itself was done: only its report was lost.
    EXPECT_TRUE(testfiles::Read(output / "video.avi") ==
                testfiles::Pattern(1000, 1) + testfiles::Pattern(1000, 2) + testfiles::Pattern(1000, 3));
}

}  // namespace
