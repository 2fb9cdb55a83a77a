// The system's SHA-256 failing under the console's cut, restore and
// examination (natively, OpenSSL's update made to fail): the hashing
// threads' failure is the file's, said naming it, and nothing is left
// behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "naming/naming.h"
#include "test_files.h"

namespace {

using cli_test::Result;

// The program with every SHA-256 update failing.
Result RunWithFailingHash(const std::vector<std::string>& arguments, const std::string& directory)
{
    cli_test::Process process(arguments, directory, cli_test::Console::Inherited,
                              {"LD_PRELOAD=" FAILING_SHA256_PATH, "ASAN_OPTIONS=verify_asan_link_order=0"});
    EXPECT_TRUE(process.Started());
    return process.Wait();
}

// Several of the hashing threads' buffers.
const std::string kSource = testfiles::Pattern(5 << 20, 3);

TEST(HashFailure, TheCutFailsNamingItsSourceAndLeavesTheFolderAsItWas)
{
    const testfiles::TempDir dir;
    testfiles::Write(dir / "video.avi", kSource);
    const auto before = testfiles::FolderSnapshot(dir.Dir());
    const Result cut = RunWithFailingHash({"cortar", "video.avi", "-n", "3", "-b", "100000"}, dir.Dir());
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_EQ(cut.err, cli_test::Complaint("Execution error: \"" + std::string(dir / "video.avi") +
                                           "\": no se puede calcular la suma SHA-256 para su lista."));
    EXPECT_TRUE(testfiles::FolderSnapshot(dir.Dir()) == before);

    // Without its list nothing is hashed, and the cut is made.
    const Result plain = RunWithFailingHash({"cortar", "video.avi", "-n", "3", "--sin-suma"}, dir.Dir());
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
}

TEST(HashFailure, TheCheckedRestoreAndTheExaminationFailNamingThePiece)
{
    const testfiles::TempDir dir;
    testfiles::Write(dir / "video.avi", kSource);
    ASSERT_EQ(cli_test::RunCli({"cortar", "video.avi", "-n", "3"}, dir.Dir()).exitCode, 0);
    std::filesystem::create_directory(std::filesystem::path(dir / "out"));
    const std::string piece = dir / "2video.avi.cut";

    const Result restore = RunWithFailingHash({"restaurar", piece, "-o", "out"}, dir.Dir());
    EXPECT_EQ(restore.exitCode, 1);
    EXPECT_EQ(restore.err, cli_test::Complaint("Error en archivos: \"" + piece +
                                               "\": no se puede calcular la suma SHA-256 de las partes del juego."));
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(dir / "out"))) << "the partial output was left";

    const Result examination = RunWithFailingHash({"examinar", piece}, dir.Dir());
    EXPECT_EQ(examination.exitCode, 1);
    EXPECT_EQ(examination.err,
              cli_test::Complaint(piece + ": no se puede calcular la suma SHA-256 de las partes del juego"));
}

}  // namespace
