// Ctrl+C during a long cut and a long restore: the program takes the Stop
// button's path at the engine's next test and leaves what the window's
// Stop leaves, says "Proceso cancelado por el usuario" and exits with 130.
// Natively the signal is SIGINT (and SIGTERM); under Wine it is the
// console's Ctrl+C event, sent to the console that the test shares with
// the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cli_process.h"
#include "naming/naming.h"
#include "platform/platform.h"
#include "test_files.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace {

using cli_test::Complaint;
using cli_test::Process;
using cli_test::Result;

const char kSep = std::filesystem::path::preferred_separator;

std::string FirstBytes(const std::string& path, std::size_t count)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::uintmax_t SizeOf(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(path), error);
    return error ? 0 : size;
}

// The pieces of a long restore: 1 GiB each.
constexpr std::uintmax_t kPieceSize = std::uintmax_t{1} << 30;

// `count` own pieces of "big.bin", sparse but for a first kilobyte of their
// own. Returns those kilobytes.
std::vector<std::string> WriteLargeSet(const testfiles::TempDir& dir, int count)
{
    std::vector<std::string> starts;
    for (int n = 1; n <= count; ++n) {
        starts.push_back(testfiles::Pattern(1000, static_cast<std::uint32_t>(n)));
        testfiles::Write(dir / (std::to_string(n) + "big.bin.cut"), starts.back());
        std::filesystem::resize_file(std::filesystem::path(dir / (std::to_string(n) + "big.bin.cut")), kPieceSize);
    }
    return starts;
}

// The bytes of the files in `folder`; a file listed may be gone by the time
// it is measured.
std::uintmax_t BytesIn(const std::filesystem::path& folder)
{
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        bytes += SizeOf(entry.path().string());
    return bytes;
}

// The signals that stop the program here.
std::vector<int> StopSignals()
{
#ifdef _WIN32
    return {0};
#else
    return {SIGINT, SIGTERM, SIGHUP};
#endif
}

// The folder of an earlier cut of "video.avi" into 4 pieces, with its list:
// returns the earlier file.
std::string CutAnEarlierSet(const testfiles::TempDir& dir)
{
    const std::string earlier = testfiles::Pattern(100000, 8);
    testfiles::Write(dir / "video.avi", earlier);
    const Result cut = cli_test::RunCli({"cortar", "video.avi", "-n", "4"}, dir.Dir());
    EXPECT_EQ(cut.exitCode, 0) << cut.err;
    return earlier;
}

// The total size of the temporary files in a folder, once there are
// `count` of them.
std::uintmax_t TemporaryBytes(const testfiles::TempDir& dir, std::size_t count)
{
    const std::vector<std::string> written = testfiles::TemporaryFiles(dir.Dir());
    if (written.size() != count)
        return 0;
    std::uintmax_t bytes = 0;
    for (const std::string& path : written)
        bytes += SizeOf(path);
    return bytes;
}

// A cut made long by one-byte blocks (two system calls a byte), stopped
// while its second piece is being written, over the set of an earlier cut
// of that name.
TEST(Stop, DuringALongCut)
{
    constexpr std::int64_t kSize = 3000000;
    for (const int signal : StopSignals()) {
        SCOPED_TRACE(signal);
        const testfiles::TempDir dir;
        const std::string earlier = CutAnEarlierSet(dir);
        const std::string source = testfiles::Pattern(kSize, 9);
        testfiles::Write(dir / "video.avi", source);
        const auto before = testfiles::FolderSnapshot(dir.Dir());

        Process cut({"cortar", "video.avi", "-n", "3", "-b", "1"}, dir.Dir(), cli_test::Console::SharedForInterrupt);
        ASSERT_TRUE(cut.Started());
        // The pieces are written under temporary names until the cut ends.
        ASSERT_TRUE(cli_test::WaitFor([&] { return TemporaryBytes(dir, 2) > kSize / 3; }))
            << "the second piece never began";
        cut.Interrupt(signal);
        const Result result = cut.Wait();

        EXPECT_EQ(result.exitCode, 130);
        EXPECT_EQ(result.err, Complaint("Proceso cancelado por el usuario"));
        EXPECT_EQ(result.out, "");
        // A stopped cut leaves the folder as it was: the earlier set whole,
        // nothing of the new one.
        EXPECT_TRUE(testfiles::FolderSnapshot(dir.Dir()) == before);

        // And so a restore from where the pieces are gives the earlier file.
        const std::filesystem::path out(dir / "out");
        std::filesystem::create_directory(out);
        const Result restore = cli_test::RunCli({"restaurar", "1video.avi.cut", "-o", "out"}, dir.Dir());
        EXPECT_EQ(restore.exitCode, 0) << restore.err;
        EXPECT_TRUE(testfiles::Read(JoinPath(dir / "out", "video.avi")) == earlier);
    }
}

// Another cut gives its names in the folder (this test holds the folder's
// lock as it would): the cut, its pieces and list written, waits for it.
// Ctrl+C ends the wait and leaves the folder as it was; once the lock is let
// go the cut replaces the earlier set as a whole.
TEST(Stop, WhileWaitingForAnotherCutInTheFolder)
{
    for (const bool interrupt : {true, false}) {
        SCOPED_TRACE(interrupt ? "interrupted" : "the lock let go");
        const testfiles::TempDir dir;
        CutAnEarlierSet(dir);
        const std::string source = testfiles::Pattern(300000, 10);
        testfiles::Write(dir / "video.avi", source);
        const auto before = testfiles::FolderSnapshot(dir.Dir());
        std::optional<platform::FolderLock> lock = platform::FolderLock::Take(dir.Dir(), 10000);
        ASSERT_TRUE(lock);

        Process cut({"cortar", "video.avi", "-n", "3"}, dir.Dir(), cli_test::Console::SharedForInterrupt);
        ASSERT_TRUE(cut.Started());
        // Three pieces and a list of 4 lines of 64 hexadecimal digits, two
        // spaces and a name ("1video.avi.cut" and the others, 14 bytes;
        // "video.avi", 9): every byte written, none named.
        const std::uintmax_t list = 3 * (64 + 2 + 14 + 1) + (64 + 2 + 9 + 1);
        ASSERT_TRUE(cli_test::WaitFor([&] { return TemporaryBytes(dir, 4) == source.size() + list; }))
            << "the cut never wrote its pieces";
        // It says that it waits, naming the folder as it holds it.
        const std::string waiting = ": esperando a que otro corte termine en el directorio\n";
        ASSERT_TRUE(cli_test::WaitFor([&] { return cut.ErrorsSoFar().find(waiting) != std::string::npos; }))
            << cut.ErrorsSoFar();
        if (interrupt)
            cut.Interrupt();
        else
            lock.reset();
        const Result result = cut.Wait();
        const std::size_t waitSaid = result.err.find(waiting);
        EXPECT_EQ(result.err.rfind("talvador-cli: " + dir.Dir(), 0), 0u) << result.err;
        EXPECT_NE(waitSaid, std::string::npos) << result.err;
        const std::string afterWait = waitSaid == std::string::npos ? "" : result.err.substr(waitSaid + waiting.size());
        if (interrupt) {
            EXPECT_EQ(result.exitCode, 130);
            EXPECT_EQ(afterWait, Complaint("Proceso cancelado por el usuario"));
            EXPECT_TRUE(testfiles::FolderSnapshot(dir.Dir()) == before);
        } else {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            const auto after = testfiles::FolderSnapshot(dir.Dir());
            EXPECT_EQ(after.size(), 5u);  // the source, 3 pieces, the list
            EXPECT_TRUE(after.at("1video.avi.cut") + after.at("2video.avi.cut") + after.at("3video.avi.cut") == source);
        }
    }
}

// A restore of a set of 3 GiB in sparse pieces (read at memory speed, but
// long enough to stop in the middle), copied as it is or checked against a
// list by threads beside the copy: the partial output (a temporary file
// beside the output, until the restore succeeds) is deleted and the pieces
// are left as they were.
TEST(Stop, DuringALongRestore)
{
    for (const bool checked : {false, true})
        for (const int signal : StopSignals()) {
            SCOPED_TRACE(std::string(checked ? "checked, " : "") + std::to_string(signal));
            const testfiles::TempDir dir;
            const std::vector<std::string> starts = WriteLargeSet(dir, 3);
            // The whole file's digest only (any digest: the restore is stopped
            // long before its end, where the whole is compared).
            if (checked)
                testfiles::Write(dir / "big.bin.cut.sha256", std::string(64, '0') + "  big.bin\n");
            const std::filesystem::path out(dir / "out");
            std::filesystem::create_directory(out);

            Process restore({"restaurar", "2big.bin.cut", "-o", "out"}, dir.Dir(),
                            cli_test::Console::SharedForInterrupt);
            ASSERT_TRUE(restore.Started());
            ASSERT_TRUE(cli_test::WaitFor([&] { return BytesIn(out) > 0; })) << "the restore never began";
            restore.Interrupt(signal);
            const Result result = restore.Wait();

            EXPECT_EQ(result.exitCode, 130);
            EXPECT_EQ(result.err, Complaint("Proceso cancelado por el usuario"));
            EXPECT_EQ(result.out, "");
            EXPECT_TRUE(std::filesystem::is_empty(out)) << "the partial output was left";
            for (int n = 1; n <= 3; ++n) {
                const std::string piece = dir / (std::to_string(n) + "big.bin.cut");
                EXPECT_EQ(SizeOf(piece), kPieceSize);
                EXPECT_EQ(FirstBytes(piece, 1000), starts[static_cast<std::size_t>(n - 1)]);
            }
        }
}

// The console closed during a long restore (the terminal hung up, the
// console window closed): the restore stops as Ctrl+C stops it before the
// program ends, and no temporary file is left.
TEST(Stop, TheConsoleClosedDuringARestoreLeavesNoTemporaryFile)
{
    const testfiles::TempDir dir;
    WriteLargeSet(dir, 2);
    const std::filesystem::path out(dir / "out");
    std::filesystem::create_directory(out);
    Process restore({"restaurar", "1big.bin.cut", "-o", "out"}, dir.Dir());
    ASSERT_TRUE(restore.Started());
    ASSERT_TRUE(cli_test::WaitFor([&] { return BytesIn(out) > 0; })) << "the restore never began";
    restore.CloseConsole();
    restore.Wait();
    EXPECT_TRUE(std::filesystem::is_empty(out)) << "the partial output was left";
    for (int n = 1; n <= 2; ++n)
        EXPECT_EQ(SizeOf(dir / (std::to_string(n) + "big.bin.cut")), kPieceSize);
}

}  // namespace
