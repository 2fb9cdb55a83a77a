// The engine's cut and restore as the pages call them: a source that cannot
// be opened is the page's file error, and the restore takes the set size
// text for its bar.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/errors.h"
#include "naming/naming.h"
#include "page_operations.h"
#include "hashing/pass_hashing.h"
#include "recording_monitor.h"
#include "test_files.h"
#include "thread_counts.h"

namespace {

using testfiles::TempDir;

// StopRequested lives outside the fixture and keeps its value from test to test, so it is cleared
// before and after each one. A flag left true by one test would still be set in the next.
class PageOperations : public testing::Test {
protected:
    void SetUp() override { StopRequested = false; }
    void TearDown() override { StopRequested = false; }

    TempDir dir, out;
    RecordingMonitor monitor;
};

TEST_F(PageOperations, TheCutAnswersTrueOrFalseAndRaisesForASourceItCannotOpen)
{
    testfiles::Write(dir / "v.bin", testfiles::Pattern(100));
    Outcome outcome;
    EXPECT_TRUE(CutFile(dir / "v.bin", out.Dir(), 10, 2, monitor, &outcome));
    EXPECT_TRUE(outcome.Done());
    EXPECT_FALSE(CutFile(dir / "v.bin", out / "gone", 10, 2, monitor, &outcome));
    EXPECT_EQ(outcome.failure, Failure::FileOperation);
    EXPECT_EQ(monitor.panels[0], "Execution error");

    RecordingMonitor missing;
    missing.panels[0] = "Para + Info:";
    try {
        CutFile(dir / "gone.avi", out.Dir(), 10, 2, missing);
        ADD_FAILURE() << "no error raised";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Path(), dir / "gone.avi");
        EXPECT_NE(error.Code(), 0u);
        EXPECT_NE(std::string(error.what()).find(dir / "gone.avi"), std::string::npos) << error.what();
    }
    EXPECT_EQ(missing.calls, std::vector<std::string>{"SetStepText()"});
    EXPECT_FALSE(testfiles::Exists(out / "1gone.avi.cut"));
}

TEST_F(PageOperations, TheCutWritesTheChecksumListSoThatALostLastPieceShows)
{
    // Pieces of one size: without the list, a set short of its last piece
    // would have the shape of a whole one.
    const std::string source = testfiles::Pattern(3000, 5);
    testfiles::Write(dir / "v.bin", source);
    ASSERT_TRUE(CutFile(dir / "v.bin", out.Dir(), 100, 3, monitor));
    ASSERT_EQ(testfiles::Read(out / "1v.bin.cut").size(), testfiles::Read(out / "3v.bin.cut").size());
    const std::string list = testfiles::Read(out / "v.bin.cut.sha256");
    // The two spaces in front and the line end behind pin down the whole name: the entry for v.bin
    // cannot be matched inside the line for 1v.bin.cut.
    for (const char* name : {"  1v.bin.cut\n", "  2v.bin.cut\n", "  3v.bin.cut\n", "  v.bin\n"})
        EXPECT_NE(list.find(name), std::string::npos) << name;

    const TempDir back;
    ASSERT_TRUE(RestoreFile(back.Dir(), "2v.bin.cut", out / "2v.bin.cut", "2 KB", monitor).Done());
    EXPECT_TRUE(testfiles::Read(back / "v.bin") == source);
    // The good copy has to go first, or the check below that v.bin is absent would find this one.
    std::filesystem::remove(testfiles::FsPath(back / "v.bin"));
    std::filesystem::remove(testfiles::FsPath(out / "3v.bin.cut"));
    // Pieces 1 and 2 are still there and equal in size, so their sizes alone give no hint that
    // piece 3 is gone.
    const Outcome lost = RestoreFile(back.Dir(), "2v.bin.cut", out / "2v.bin.cut", "1 KB", monitor);
    EXPECT_EQ(lost.failure, Failure::IncompleteSet);
    EXPECT_EQ(lost.file, out / "3v.bin.cut");
    EXPECT_FALSE(testfiles::Exists(back / "v.bin"));
}

TEST_F(PageOperations, TheSetSizeTextScalesTheRestoresBar)
{
    // 35007 bytes shown as 34 KB: the bar's maximum is below the total and
    // the position stops there.
    testfiles::Write(dir / "1v.cut", std::string(17000, 'a'));
    testfiles::Write(dir / "2v.cut", std::string(18007, 'b'));
    ASSERT_TRUE(RestoreFile(out.Dir(), "2v.cut", dir / "2v.cut", "34 KB", monitor).Done());
    // 34 * 1024 = 34816, while the pieces hold 17000 + 18007 = 35007 bytes. The last 191 bytes
    // reach the file but move the bar no further.
    EXPECT_EQ(monitor.Count("SetProgressMax(34816)"), 1);
    EXPECT_EQ(monitor.progress.Position(), 34816);
    EXPECT_EQ(testfiles::Read(out / "v").size(), 35007u);

    RecordingMonitor large;
    // 5242880 * 1024 = 5368709120, more than 32 bits can hold, so the maximum has to stay 64 bits
    // wide all the way to the monitor. This restore also runs over the "v" that the first one left
    // in the folder.
    ASSERT_TRUE(RestoreFile(out.Dir(), "2v.cut", dir / "2v.cut", "5242880 KB", large).Done());
    EXPECT_EQ(large.Count("SetProgressMax(5368709120)"), 1);
}

TEST_F(PageOperations, ASizeTextThatIsNoNumberFailsBeforeAnythingIsMade)
{
    testfiles::Write(dir / "1f.cut", "first");
    testfiles::Write(dir / "2f.cut", "second");
    testfiles::Write(out / "f", "an earlier f");
    for (const char* text : {"12x KB", "", "KB", "-1 KB"}) {
        SCOPED_TRACE(text);
        RecordingMonitor recorder;
        recorder.panels[0] = "Parte 9";
        // Set on purpose, like the old panel text above: a request refused this early must still
        // clear the stop flag and the panels.
        StopRequested = true;
        const Outcome outcome = RestoreFile(out.Dir(), "1f.cut", dir / "1f.cut", text, recorder);
        EXPECT_TRUE(outcome.Failed());
        EXPECT_EQ(outcome.failure, Failure::Request);
        EXPECT_FALSE(StopRequested);
        EXPECT_EQ(recorder.panels[0], "");
        EXPECT_EQ(recorder.panels[1], "Error en archivos");
        EXPECT_EQ(recorder.panels[2], "");
        EXPECT_EQ(recorder.progress.Position(), 0);
    }
    RecordingMonitor recorder;
    // The message quotes the number part alone, without " KB".
    EXPECT_EQ(RestoreFile(out.Dir(), "1f.cut", dir / "1f.cut", "12x KB", recorder).message,
              "'12x' no es un valor entero válido");
    EXPECT_EQ(testfiles::Read(out / "f"), "an earlier f");
    // After five refused restores the earlier f is the only entry, so no partly written file
    // stayed behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(out.Dir())), {}), 1);
}

// The page's cut and restore hash beside the copy, a thread a digest (the
// pieces' and the whole's), and end those threads on every way out: a stop,
// a failure, and the end of the session heard in the pump, where the
// program ends without returning from the operation.
TEST_F(PageOperations, TheChecksHashOnThreadsThatEveryWayOutEndsAndJoins)
{
    const std::string source = testfiles::Pattern(600000, 3);
    testfiles::Write(dir / "v.bin", source);
    const TempDir set;
    ASSERT_TRUE(CutFile(dir / "v.bin", set.Dir(), 10000, 3, monitor));
    const int before = testfiles::ThreadCount();
    ASSERT_GT(before, 0);

    struct Case {
        const char* name;
        bool restore;
        // At the third pump; true when the run is to end as it was.
        std::function<void(const std::string& sourceOrPiece)> act;
        bool done;
    };
    const Case cases[] = {
        {"cut to its end", false, [](const std::string&) {}, true},
        {"restore to its end", true, [](const std::string&) {}, true},
        {"cut stopped", false, [](const std::string&) { StopRequested = true; }, false},
        {"restore stopped", true, [](const std::string&) { StopRequested = true; }, false},
        // The source shrinks under the cut; a later piece under the restore.
        {"cut failed", false, [](const std::string& path) { testfiles::Write(path, "short"); }, false},
        {"restore failed", true, [](const std::string& path) { testfiles::Write(path, "short"); }, false},
        {"cut at the session's end", false,
         [](const std::string&) {
             EndEveryThreadBesideCopy();
             StopRequested = true;
         },
         false},
        {"restore at the session's end", true,
         [](const std::string&) {
             EndEveryThreadBesideCopy();
             StopRequested = true;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopRequested = false;
        const TempDir work;
        testfiles::Write(work / "v.bin", source);
        for (int n = 1; n <= 3; ++n)
            testfiles::Write(work / (std::to_string(n) + "v.bin.cut"),
                             testfiles::Read(set / (std::to_string(n) + "v.bin.cut")));
        testfiles::Write(work / "v.bin.cut.sha256", testfiles::Read(set / "v.bin.cut.sha256"));
        const TempDir output;
        RecordingMonitor recorder;
        recorder.recordCalls = false;
        ThreadCounts threads;
        recorder.onPump = [&](int pump) {
            if (pump == 2)
                threads.during = testfiles::ThreadCount();
            if (pump == 3) {
                c.act(c.restore ? work / "3v.bin.cut" : work / "v.bin");
                if (std::string(c.name).find("session") != std::string::npos)
                    threads.afterAct = testfiles::ThreadCount();
            }
        };
        bool done = false;
        if (c.restore)
            done = RestoreFile(output.Dir(), "1v.bin.cut", work / "1v.bin.cut", "585 KB", recorder).Done();
        else
            done = CutFile(work / "v.bin", output.Dir(), 10000, 3, recorder);
        EXPECT_EQ(done, c.done);
        threads.ExpectBackTo(before, 2);
    }
}

}  // namespace
