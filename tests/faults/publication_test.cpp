// How the cut and the restore give their files their names: a real fault in
// the way of each step (a file pinned, as another program pins one, a name
// taken by a directory) leaves the earlier files whole or the new ones
// whole; the temporary files of programs that are gone are removed, those
// of running ones kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "fault_checks.h"
#include "outcome_words.h"
#include "held_folder_lock.h"
#include "publishing/publication.h"

namespace {

using testfiles::TempDir;
namespace fs = std::filesystem;
using Step = Publication::Step;
// A folder as testfiles::FolderSnapshot gives it: each name and its bytes.
using Snapshot = std::map<std::string, std::string>;

class Publishing : public faults::StopClearedTest {
protected:
    void TearDown() override
    {
        Publication::stepWatch = nullptr;
        faults::StopClearedTest::TearDown();
    }
};

// The files that a naming moved aside: "talvador-PID-N.old", by name.
std::vector<std::string> AsideFiles(const std::string& dir)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(testfiles::FsPath(dir))) {
        const std::string name = entry.path().filename().u8string();
        if (name.rfind("talvador-", 0) == 0 && name.size() > 13 && name.compare(name.size() - 4, 4, ".old") == 0)
            found.push_back(name);
    }
    return found;
}

// The earlier set of video.avi in a folder: pieces 1 and 2, and a list.
const Snapshot kEarlierSet = {{"1video.avi.cut", testfiles::Pattern(900, 41)},
                              {"2video.avi.cut", testfiles::Pattern(1200, 42)},
                              {"video.avi.cut.sha256", "the earlier list"}};

enum class Fault {
    Pin,        // the file of that name is pinned
    TakeName,   // a directory takes that name
    PinAside,   // the file moved aside that held the earlier file of that name is pinned
    PinAWhile,  // as Pin, let go in the next pump (a wait for the hold to pass pumps)
};

struct CutStepRow {
    const char* what;
    Step after;
    const char* afterFile;  // the step's file, by name
    Fault fault;
    const char* target;  // by name
    // The outcome: the failure, and which file it names (by name, or the
    // one moved aside), or Failure::None for a cut done.
    Failure failure;
};

TEST_F(Publishing, AFaultAtEachStepOfACutsNamingLeavesOneSetWhole)
{
    const CutStepRow rows[] = {
        {"the earlier piece 2 cannot be moved aside", Step::MovedAside, "1video.avi.cut", Fault::Pin, "2video.avi.cut",
         Failure::FileOperation},
        {"the earlier list cannot be moved aside", Step::MovedAside, "2video.avi.cut", Fault::Pin,
         "video.avi.cut.sha256", Failure::FileOperation},
        {"the new piece 3 cannot take its name", Step::MovedAside, "video.avi.cut.sha256", Fault::TakeName,
         "3video.avi.cut", Failure::FileOperation},
        {"the new piece 3 cannot take its name after piece 2 did", Step::TookItsName, "2video.avi.cut", Fault::TakeName,
         "3video.avi.cut", Failure::FileOperation},
        {"the earlier piece 2 moved aside cannot be deleted", Step::TookItsName, "1video.avi.cut", Fault::PinAside,
         "2video.avi.cut", Failure::FileLeftBehind},
#ifdef _WIN32
        // Only Windows' holds pass; natively nothing holds a file so.
        {"the earlier piece 2 is held for a moment", Step::MovedAside, "1video.avi.cut", Fault::PinAWhile,
         "2video.avi.cut", Failure::None},
#endif
    };
    for (const CutStepRow& row : rows) {
        SCOPED_TRACE(row.what);
        const TempDir dir, out;
        const std::string source = testfiles::Pattern(3000, 7);
        testfiles::Write(dir / "video.avi", source);
        for (const auto& [name, bytes] : kEarlierSet)
            testfiles::Write(out / name, bytes);
        std::unique_ptr<faults::PinnedFile> pin;
        std::string pinned;
        Publication::stepWatch = [&](Step step, const std::string& file) {
            if (step != row.after || ExtractFileName(file) != row.afterFile || pinned != "")
                return;
            pinned = out / row.target;
            if (row.fault == Fault::TakeName) {
                fs::create_directory(testfiles::FsPath(pinned));
                return;
            }
            if (row.fault == Fault::PinAside)
                for (const std::string& name : AsideFiles(out.Dir()))
                    if (testfiles::Read(out / name) == kEarlierSet.at(row.target))
                        pinned = out / name;
            pin = std::make_unique<faults::PinnedFile>(pinned);
        };
        RecordingMonitor monitor;
        monitor.onPump = [&](int) {
            if (row.fault == Fault::PinAWhile && pin)
                pin->Release();
        };
        CutRequest request(dir / "video.avi", out.Dir(), 100, 3);
        request.writeChecksumList = true;
        const faults::HandleWatch handles;
        const Outcome outcome = Cut(request, monitor);
        Publication::stepWatch = nullptr;
        ASSERT_NE(pinned, "") << "the step never came";
        if (pin && !pin->Ok() && row.fault != Fault::PinAWhile)
            GTEST_SKIP() << "no file can be pinned in " << out.Dir();
        EXPECT_EQ(outcome.failure, row.failure) << outcome.message;
        pin.reset();  // a file held without sharing cannot be read
        Snapshot after = testfiles::FolderSnapshot(out.Dir());
        if (row.failure == Failure::FileOperation) {
            // The earlier set whole, as it was, and nothing of the new one.
            EXPECT_EQ(outcome.file, out / row.target);
            EXPECT_EQ(monitor.panels[0], "Execution error");
            if (row.fault == Fault::TakeName) {
                EXPECT_EQ(after[row.target], "<directory>");
                after.erase(row.target);
            }
            EXPECT_EQ(after, kEarlierSet);
        } else {
            // The new set whole, and its list.
            EXPECT_EQ(testfiles::Read(out / "1video.avi.cut") + testfiles::Read(out / "2video.avi.cut") +
                          testfiles::Read(out / "3video.avi.cut"),
                      source);
            EXPECT_NE(after["video.avi.cut.sha256"], kEarlierSet.at("video.avi.cut.sha256"));
            EXPECT_EQ(after.size(), row.failure == Failure::FileLeftBehind ? 5u : 4u);
            if (row.failure == Failure::FileLeftBehind) {
                // The earlier piece stays aside, whole, and the failure says so.
                EXPECT_EQ(outcome.file, pinned);
                EXPECT_EQ(after[ExtractFileName(pinned)], kEarlierSet.at(row.target));
                EXPECT_NE(OutcomeText(outcome).find(Quoted(out / row.target)), std::string::npos)
                    << OutcomeText(outcome);
                EXPECT_NE(OutcomeText(outcome).find(Quoted(pinned)), std::string::npos) << OutcomeText(outcome);
            }
        }
        EXPECT_TRUE(testfiles::TemporaryFiles(out.Dir()).empty());
        handles.Check();
    }
}

// A re-cut over earlier sets of the same name, by size or by count: every
// earlier file is moved aside before any new name is given, an earlier
// first piece first, and the new first piece takes its name last, so that
// whatever step is the last one done, no set can be restored that mixes the
// two cuts or lacks its end; then the folder holds the new set alone.
struct RecutRow {
    const char* what;
    Snapshot earlier;
    std::int64_t pieceSize;  // 0: a cut by count into 3
    bool scripts;
    const char* firstAside;                // by name
    std::vector<std::string> firstPieces;  // every earlier first piece, moved aside before any other file
    const char* lastNamed;                 // by name
    std::set<std::string> after;           // the folder's names at the end
};

TEST_F(Publishing, AReCutMovesTheEarlierFirstPiecesAsideFirstAndNamesItsFirstPieceLast)
{
    const Snapshot numbered = {
        {"video.avi.001", testfiles::Pattern(1000, 51)}, {"video.avi.002", testfiles::Pattern(1000, 52)},
        {"video.avi.003", testfiles::Pattern(1000, 53)}, {"video.avi.004", testfiles::Pattern(500, 54)},
        {"video.avi.sha256", "the earlier list"},        {"video.avi.crc", "the earlier .crc"}};
    Snapshot both = numbered;
    both.insert(kEarlierSet.begin(), kEarlierSet.end());
    const std::set<std::string> bySize = {"video.avi.001", "video.avi.002", "video.avi.003", "video.avi.sha256",
                                          "video.avi.crc"};
    std::set<std::string> withScripts = bySize;
    withScripts.insert({"video.avi.bat", "video.avi.sh"});
    const RecutRow rows[] = {
        {"by size over a numbered set of more pieces",
         numbered,
         1000,
         false,
         "video.avi.001",
         {"video.avi.001"},
         "video.avi.001",
         bySize},
        {"by size with its scripts over an own set and a numbered one",
         both,
         1000,
         true,
         "video.avi.001",
         {"video.avi.001", "1video.avi.cut"},
         "video.avi.001",
         withScripts},
        {"by count over a numbered set",
         numbered,
         0,
         false,
         "video.avi.001",
         {"video.avi.001"},
         "1video.avi.cut",
         {"1video.avi.cut", "2video.avi.cut", "3video.avi.cut", "video.avi.cut.sha256"}},
        {"by count over an own set and a numbered one",
         both,
         0,
         false,
         "1video.avi.cut",
         {"1video.avi.cut", "video.avi.001"},
         "1video.avi.cut",
         {"1video.avi.cut", "2video.avi.cut", "3video.avi.cut", "video.avi.cut.sha256"}},
        {"by size over an own set",
         kEarlierSet,
         1000,
         false,
         "1video.avi.cut",
         {"1video.avi.cut"},
         "video.avi.001",
         bySize},
    };
    for (const RecutRow& row : rows) {
        SCOPED_TRACE(row.what);
        const TempDir dir, out;
        const std::string source = testfiles::Pattern(3000, 7);
        testfiles::Write(dir / "video.avi", source);
        for (const auto& [name, bytes] : row.earlier)
            testfiles::Write(out / name, bytes);
        std::vector<std::pair<Step, std::string>> steps;
        Publication::stepWatch = [&](Step step, const std::string& file) {
            steps.emplace_back(step, ExtractFileName(file));
        };
        CutRequest request(dir / "video.avi", out.Dir(), 100, 3);
        request.pieceSize = row.pieceSize;
        request.writeChecksumList = true;
        request.writeJoinScripts = row.scripts;
        RecordingMonitor monitor;
        monitor.recordCalls = false;
        const Outcome outcome = Cut(request, monitor);
        Publication::stepWatch = nullptr;
        ASSERT_TRUE(outcome.Done()) << outcome.message;

        std::vector<std::string> aside, named;
        for (const auto& [step, name] : steps) {
            if (step == Step::MovedAside) {
                EXPECT_TRUE(named.empty()) << name << " moved aside after a new name was given";
                aside.push_back(name);
            } else if (step == Step::TookItsName) {
                named.push_back(name);
            }
        }
        ASSERT_EQ(aside.size(), row.earlier.size());
        EXPECT_EQ(aside.front(), row.firstAside);
        const std::set<std::string> firstAside(aside.begin(), aside.begin() + row.firstPieces.size());
        EXPECT_EQ(firstAside, std::set<std::string>(row.firstPieces.begin(), row.firstPieces.end()));
        ASSERT_EQ(named.size(), row.after.size());
        EXPECT_EQ(named.back(), row.lastNamed);
        EXPECT_EQ(std::set<std::string>(named.begin(), named.end()), row.after);

        const Snapshot folder = testfiles::FolderSnapshot(out.Dir());
        std::set<std::string> names;
        for (const auto& [name, bytes] : folder)
            names.insert(name);
        EXPECT_EQ(names, row.after);
        const char* const pieces[2][3] = {{"video.avi.001", "video.avi.002", "video.avi.003"},
                                          {"1video.avi.cut", "2video.avi.cut", "3video.avi.cut"}};
        const auto& set = pieces[row.pieceSize > 0 ? 0 : 1];
        EXPECT_TRUE(folder.at(set[0]) + folder.at(set[1]) + folder.at(set[2]) == source);
    }
}

struct RestoreStepRow {
    const char* what;
    Fault fault;  // on the earlier video.avi before its naming, or on it moved aside after
    Failure failure;
};

TEST_F(Publishing, AFaultInARestoresNamingKeepsTheEarlierFileOrTheRestoredOneWhole)
{
    const TempDir pieces;
    testfiles::Write(pieces / "1video.avi.cut", testfiles::Pattern(5000, 1));
    testfiles::Write(pieces / "2video.avi.cut", testfiles::Pattern(6000, 2));
    const std::string restored = testfiles::Pattern(5000, 1) + testfiles::Pattern(6000, 2);
    const std::string earlier = "an earlier video.avi";
    for (const RestoreStepRow& row :
         {RestoreStepRow{"the earlier file cannot be moved aside", Fault::Pin, Failure::FileOperation},
          RestoreStepRow{"the earlier file moved aside cannot be deleted", Fault::PinAside, Failure::FileLeftBehind}}) {
        SCOPED_TRACE(row.what);
        const TempDir out;
        const std::string output = out / "video.avi";
        testfiles::Write(output, earlier);
        std::unique_ptr<faults::PinnedFile> pin;
        std::string pinned;
        RecordingMonitor monitor;
        // Before the naming: the temporary file holds every byte.
        monitor.onPump = [&](int) {
            if (row.fault != Fault::Pin || pin)
                return;
            const std::vector<std::string> temporary = testfiles::TemporaryFiles(out.Dir());
            if (temporary.size() == 1 && fs::file_size(testfiles::FsPath(temporary[0])) == restored.size())
                pin = std::make_unique<faults::PinnedFile>(pinned = output);
        };
        Publication::stepWatch = [&](Step step, const std::string&) {
            if (row.fault != Fault::PinAside || step != Step::TookItsName || pin)
                return;
            const std::vector<std::string> aside = AsideFiles(out.Dir());
            ASSERT_EQ(aside.size(), 1u);
            pin = std::make_unique<faults::PinnedFile>(pinned = out / aside[0]);
        };
        const faults::HandleWatch handles;
        const Outcome outcome = Restore({pieces / "1video.avi.cut", out.Dir()}, monitor);
        Publication::stepWatch = nullptr;
        ASSERT_TRUE(pin) << "the step never came";
        if (!pin->Ok())
            GTEST_SKIP() << "no file can be pinned in " << out.Dir();
        EXPECT_EQ(outcome.failure, row.failure) << outcome.message;
        EXPECT_EQ(outcome.file, pinned);
        EXPECT_EQ(monitor.panels[1], "Error en archivos");
        pin.reset();  // a file held without sharing cannot be read
        const Snapshot after = testfiles::FolderSnapshot(out.Dir());
        if (row.failure == Failure::FileOperation)
            EXPECT_EQ(after, (Snapshot{{"video.avi", earlier}}));
        else
            EXPECT_EQ(after, (Snapshot{{"video.avi", restored}, {ExtractFileName(pinned), earlier}}));
        handles.Check();
    }
}

TEST_F(Publishing, ARestoreOverAnEarlierFileLeavesOnlyTheRestoredOne)
{
    const TempDir pieces, out;
    testfiles::Write(pieces / "1video.avi.cut", "abc");
    testfiles::Write(pieces / "2video.avi.cut", "defg");
    testfiles::Write(out / "video.avi", "an earlier video.avi");
    std::vector<std::string> steps;
    Publication::stepWatch = [&](Step step, const std::string& file) {
        steps.push_back(std::to_string(static_cast<int>(step)) + " " + ExtractFileName(file));
    };
    RecordingMonitor monitor;
    ASSERT_TRUE(Restore({pieces / "1video.avi.cut", out.Dir()}, monitor).Done());
    EXPECT_EQ(steps, (std::vector<std::string>{"0 video.avi", "1 video.avi", "2 video.avi"}));
    EXPECT_EQ(testfiles::FolderSnapshot(out.Dir()), (Snapshot{{"video.avi", "abcdefg"}}));
}

// A restore gives its name one naming at a time in the folder, as a cut
// does: while another program holds the folder's lock it waits, every
// byte written under its temporary name; a stop there leaves the earlier
// file as it was, the lock let go lets it end.
TEST_F(Publishing, ARestoreWaitsForTheFoldersLockAndAStopThereKeepsTheEarlierFile)
{
    const TempDir pieces;
    testfiles::Write(pieces / "1video.avi.cut", "abc");
    testfiles::Write(pieces / "2video.avi.cut", "defg");
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped while waiting" : "the lock let go");
        const TempDir out;
        testfiles::Write(out / "video.avi", "an earlier video.avi");
        HeldFolderLock otherProgramsLock(out.Dir());
        ASSERT_TRUE(otherProgramsLock.Held());
        RecordingMonitor monitor;
        int waitingPumps = 0;
        monitor.onPump = [&](int) {
            const std::vector<std::string> temporary = testfiles::TemporaryFiles(out.Dir());
            if (temporary.size() != 1 || testfiles::Read(temporary[0]) != "abcdefg")
                return;
            if (++waitingPumps == 8) {
                if (stop)
                    StopRequested = true;
                else
                    otherProgramsLock.LetGo();
            }
        };
        const Outcome outcome = Restore({pieces / "1video.avi.cut", out.Dir()}, monitor);
        otherProgramsLock.LetGo();
        EXPECT_GE(waitingPumps, 8);
        if (stop) {
            EXPECT_TRUE(outcome.Stopped()) << outcome.message;
            EXPECT_EQ(testfiles::FolderSnapshot(out.Dir()), (Snapshot{{"video.avi", "an earlier video.avi"}}));
        } else {
            EXPECT_TRUE(outcome.Done()) << outcome.message;
            EXPECT_EQ(testfiles::FolderSnapshot(out.Dir()), (Snapshot{{"video.avi", "abcdefg"}}));
        }
        StopRequested = false;
    }
}

struct TemporaryNameRow {
    const char* name;
    std::optional<std::uint32_t> process;  // whose temporary file it is, if any
};

TEST(TemporaryNames, OnlyTheProgramsOwnSchemeNamesAProcess)
{
    EXPECT_EQ(platform::TemporaryName(4711, 3), "talvador-4711-3.tmp");
    EXPECT_EQ(platform::TemporaryName(4711, 3, "old"), "talvador-4711-3.old");
    EXPECT_EQ(platform::TemporaryName(4294967295u, 18446744073709551615u),
              "talvador-4294967295-18446744073709551615.tmp");
    const TemporaryNameRow rows[] = {
        {"talvador-4711-3.tmp", 4711},
        {"talvador-1-1.tmp", 1},
        {"talvador-4294967295-1.tmp", 4294967295u},
        {"talvador-4294967296-1.tmp", std::nullopt},  // no process id
        {"talvador-04711-3.tmp", std::nullopt},
        {"talvador-4711-03.tmp", std::nullopt},
        {"talvador-4711-3.old", std::nullopt},  // moved aside: never stale
        {"talvador-4711-3.tmp.bak", std::nullopt},
        {"talvador-4711-.tmp", std::nullopt},
        {"talvador--3.tmp", std::nullopt},
        {"talvador-47a1-3.tmp", std::nullopt},
        {"talvador-4711.tmp", std::nullopt},
        {"Talvador-4711-3.tmp", std::nullopt},
        {"xtalvador-4711-3.tmp", std::nullopt},
        {"tlv1A2B.tmp", std::nullopt},
    };
    for (const TemporaryNameRow& row : rows)
        EXPECT_EQ(platform::TemporaryNameProcess(row.name), row.process) << row.name;
}

// The id of a process that has ended, and whose id no process holds.
std::uint32_t EndedProcessId()
{
#ifdef _WIN32
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    wchar_t command[] = L"cmd.exe /c exit 0";
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process))
        return 0;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return process.dwProcessId;
#else
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<std::uint32_t>(child);
#endif
}

std::uint32_t OwnProcessId()
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<std::uint32_t>(::getpid());
#endif
}

TEST_F(Publishing, StaleTemporaryFilesOfEndedProcessesGoAndNoOtherFile)
{
    const std::uint32_t ended = EndedProcessId();
    ASSERT_NE(ended, 0u);
    const std::string dead = std::to_string(ended), self = std::to_string(OwnProcessId());
    // Of a process that ended: its temporary files go; a file it moved
    // aside (an earlier piece) and names of other schemes stay. Of a
    // running process (this one, and natively its parent): everything stays.
    const Snapshot staying = {
        {"talvador-" + dead + "-2.old", "an earlier piece moved aside"},
        {"talvador-" + dead + "-3.tmp.bak", "not of the scheme"},
        {"talvador-" + dead + "-x.tmp", "not of the scheme"},
        {"tlv1A2B.tmp", "another program's"},
        {"talvador-" + self + "-999999.tmp", "a running process's"},
#ifndef _WIN32
        {"talvador-" + std::to_string(::getppid()) + "-1.tmp", "a running process's"},
#endif
    };
    const Snapshot going = {{"talvador-" + dead + "-1.tmp", "stale"}, {"talvador-" + dead + "-42.tmp", "stale"}};
    struct Row {
        const char* what;
        bool cut;
    };
    for (const Row& row : {Row{"a cut", true}, Row{"a restore", false}}) {
        SCOPED_TRACE(row.what);
        const TempDir dir, out;
        for (const Snapshot& files : {staying, going})
            for (const auto& [name, bytes] : files)
                testfiles::Write(out / name, bytes);
        RecordingMonitor monitor;
        Snapshot expected = staying;
        if (row.cut) {
            testfiles::Write(dir / "video.avi", "0123456789");
            ASSERT_TRUE(Cut({dir / "video.avi", out.Dir(), 100, 2}, monitor).Done());
            expected["1video.avi.cut"] = "012";  // 10 bytes in 2 pieces: 3 and 7
            expected["2video.avi.cut"] = "3456789";
        } else {
            testfiles::Write(dir / "1video.avi.cut", "abc");
            testfiles::Write(dir / "2video.avi.cut", "defg");
            ASSERT_TRUE(Restore({dir / "1video.avi.cut", out.Dir()}, monitor).Done());
            expected["video.avi"] = "abcdefg";
        }
        EXPECT_EQ(testfiles::FolderSnapshot(out.Dir()), expected);
    }
}

TEST_F(Publishing, ACutNeverRemovesItsSourceAsAStaleTemporaryFile)
{
    // A file whose name is of the program's scheme, of a process that has
    // ended, cut in its own folder (or through another name of it there):
    // it is the cut's source, not a file the program left.
    const std::string dead = std::to_string(EndedProcessId());
    ASSERT_NE(dead, "0");
    const std::string name = "talvador-" + dead + "-1.tmp";
    for (const bool hardLink : {false, true}) {
        SCOPED_TRACE(hardLink ? "a hard link of the source" : "the source");
        const TempDir dir;
        std::string source = dir / name;
        testfiles::Write(source, "0123456789");
        if (hardLink) {
            source = dir / "video.avi";
            std::filesystem::create_hard_link(testfiles::FsPath(dir / name), testfiles::FsPath(source));
        }
        RecordingMonitor monitor;
        const Outcome outcome = Cut({source, dir.Dir(), 100, 2}, monitor);
        ASSERT_TRUE(outcome.Done()) << outcome.message;
        const std::string cut = hardLink ? "video.avi" : name;
        Snapshot expected = {{name, "0123456789"}, {"1" + cut + ".cut", "012"}, {"2" + cut + ".cut", "3456789"}};
        if (hardLink)
            expected["video.avi"] = "0123456789";
        EXPECT_EQ(testfiles::FolderSnapshot(dir.Dir()), expected);
    }
}

}  // namespace
