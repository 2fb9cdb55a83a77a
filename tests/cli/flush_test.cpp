// What the console asks of the system as it gives its files their names,
// seen by strace: every new file and the folder are stored on the disk
// (fsync) before the first name is given, and the folder again after the
// last; the earlier set is moved aside (piece 1 first), never deleted,
// until the new piece 1 has its name, last.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "naming/naming.h"
#include "test_files.h"

namespace {

// The command line's quoting of one argument: between single quotes.
std::string ShellQuoted(const std::string& argument)
{
    std::string quoted = "'";
    for (const char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The calls that store, rename and delete files, of one run of the console
// under strace, in order, as strace writes them ("fsync(3</dir/name>) = 0").
std::vector<std::string> TracedCalls(const std::vector<std::string>& arguments, const std::string& dir)
{
    const std::string log = dir + "/strace.log";
    // LeakSanitizer cannot run under a tracer: the sanitizers' build leaves
    // it out here.
    std::string command = "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -y -e "
                          "trace=fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat -o " +
                          ShellQuoted(log) + " " + ShellQuoted(TALVADOR_CLI_PATH);
    for (const std::string& argument : arguments)
        command += " " + ShellQuoted(argument);
    command += " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> calls;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        // Each line begins with the process id.
        const std::size_t call = line.find_first_not_of("0123456789 ");
        if (call != std::string::npos && line.find("= 0") != std::string::npos)
            calls.push_back(line.substr(call));
    }
    return calls;
}

// Where in `calls` the first call matching `pattern` is, or -1.
int FirstAt(const std::vector<std::string>& calls, const std::string& pattern)
{
    const std::regex wanted(pattern);
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (std::regex_search(calls[i], wanted))
            return static_cast<int>(i);
    return -1;
}

int LastAt(const std::vector<std::string>& calls, const std::string& pattern)
{
    const std::regex wanted(pattern);
    for (std::size_t i = calls.size(); i-- > 0;)
        if (std::regex_search(calls[i], wanted))
            return static_cast<int>(i);
    return -1;
}

// A name as a regular expression matches it: every character as itself.
std::string Literal(const std::string& text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

TEST(Flush, ARecutStoresItsFilesAndFolderBeforeAnyNameAndMovesTheEarlierSetAside)
{
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no strace";
    const testfiles::TempDir dir, out;
    testfiles::Write(dir / "video.avi", testfiles::Pattern(30000, 1));
    // The earlier set of video.avi, with its list.
    for (int n = 1; n <= 3; ++n)
        testfiles::Write(out / (std::to_string(n) + "video.avi.cut"), testfiles::Pattern(n < 3 ? 900 : 1200, 10 + n));
    testfiles::Write(out / "video.avi.cut.sha256", "the earlier list");
    const std::vector<std::string> calls =
        TracedCalls({"cortar", dir / "video.avi", "-n", "3", "-o", out.Dir()}, dir.Dir());
    const std::string folder = Literal(out.Dir());
    const std::string temporary = folder + "/talvador-[0-9]+-[0-9]+\\.tmp";
    const std::string aside = folder + "/talvador-[0-9]+-[0-9]+\\.old";
    const auto renamed = [&](const std::string& from, const std::string& to) {
        return "^rename(at2?)?\\(.*\"" + from + "\".*\"" + to + "\"";
    };
    const int firstRename = FirstAt(calls, "^rename");
    ASSERT_GE(firstRename, 0);
    // Four new files (three pieces and the list), each flushed, and the
    // folder, before the first name.
    int flushedFiles = 0;
    for (int i = 0; i < firstRename; ++i)
        flushedFiles += std::regex_search(calls[i], std::regex("^f(data)?sync\\([0-9]+<" + temporary + ">\\)"));
    std::string all;
    for (const std::string& call : calls)
        all += call + "\n";
    EXPECT_EQ(flushedFiles, 4) << all;
    const int folderFlushed = FirstAt(calls, "^fsync\\([0-9]+<" + folder + ">\\)");
    EXPECT_GE(folderFlushed, 0);
    EXPECT_LT(folderFlushed, firstRename);
    // The earlier piece 1 moved aside first, the new piece 1 named last,
    // then the folder flushed again and only then the earlier files deleted.
    EXPECT_EQ(firstRename, FirstAt(calls, renamed(folder + "/" + Literal("1video.avi.cut"), aside)));
    const int lastName = LastAt(calls, renamed(temporary, folder + "/[^\"]+"));
    EXPECT_EQ(lastName, FirstAt(calls, renamed(temporary, folder + "/" + Literal("1video.avi.cut"))));
    EXPECT_GT(LastAt(calls, "^fsync\\([0-9]+<" + folder + ">\\)"), lastName);
    const int firstDelete = FirstAt(calls, "^unlink");
    EXPECT_GT(firstDelete, lastName);
    EXPECT_EQ(FirstAt(calls, "^unlink(at)?\\(.*\"" + folder + "/[0-9]video"), -1) << "an earlier file deleted";
    int moved = 0, deleted = 0;
    for (const std::string& call : calls) {
        moved += std::regex_search(call, std::regex(renamed(folder + "/[^\"]+", aside)));
        deleted += std::regex_search(call, std::regex("^unlink(at)?\\(.*\"" + aside + "\""));
    }
    EXPECT_EQ(moved, 4);
    EXPECT_EQ(deleted, 4);
}

TEST(Flush, ARestoreStoresItsFileAndFolderBeforeTheName)
{
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no strace";
    const testfiles::TempDir dir, out;
    testfiles::Write(dir / "1video.avi.cut", "abc");
    testfiles::Write(dir / "2video.avi.cut", "defg");
    testfiles::Write(out / "video.avi", "an earlier video.avi");
    const std::vector<std::string> calls =
        TracedCalls({"restaurar", dir / "1video.avi.cut", "-o", out.Dir()}, dir.Dir());
    const std::string folder = Literal(out.Dir());
    const std::string temporary = folder + "/talvador-[0-9]+-[0-9]+\\.tmp";
    const int named = FirstAt(calls, "^rename(at2?)?\\(.*\"" + temporary + "\".*\"" + folder + "/video\\.avi\"");
    ASSERT_GE(named, 0);
    const int fileFlushed = FirstAt(calls, "^f(data)?sync\\([0-9]+<" + temporary + ">\\)");
    const int folderFlushed = FirstAt(calls, "^fsync\\([0-9]+<" + folder + ">\\)");
    EXPECT_GE(fileFlushed, 0);
    EXPECT_LT(fileFlushed, named);
    EXPECT_GE(folderFlushed, 0);
    EXPECT_LT(folderFlushed, named);
    EXPECT_EQ(testfiles::Read(out / "video.avi"), "abcdefg");
}

}  // namespace
