// Files held by another program: under Windows a handle opened without
// sharing; natively, where nothing locks a file, a socket in its place
// (testfiles::Unopenable). The source of a cut, a piece of a cut or of a
// restore, and the restore's output.
#include <gtest/gtest.h>

#include <memory>

#include "platform/errors.h"
#include "fault_checks.h"
#include "outcome_words.h"
#include "restore_fields.h"

namespace {

using testfiles::TempDir;
using testfiles::Unopenable;
namespace fs = std::filesystem;

class Held : public faults::StopClearedTest {};

constexpr const char* kHeldBytes = "held by another program";

TEST_F(Held, SourceOfACutIsRefusedBeforeAnyPiece)
{
    const TempDir dir, out;
    testfiles::Write(dir / "video.avi", testfiles::Pattern(3000));
    RecordingMonitor monitor;
    {
        Unopenable held(dir / "video.avi");
        ASSERT_TRUE(held.Ok());
        const faults::HandleWatch handles;
        const Outcome outcome = Cut({dir / "video.avi", out.Dir(), 100, 3}, monitor);
        EXPECT_EQ(outcome.failure, Failure::SourceUnreadable);
        EXPECT_EQ(outcome.file, dir / "video.avi");
        handles.Check();
    }
    EXPECT_EQ(monitor.calls, std::vector<std::string>{"SetStepText()"});
    EXPECT_TRUE(faults::FilesIn(out.Dir()).empty());
    faults::ExpectEngineStillWorks();
}

TEST_F(Held, APieceOfTheEarlierSetThatIsHeldFailsTheCutBeforeAnythingIsWritten)
{
    // Piece 2 of an earlier set, held: under Windows it cannot be deleted
    // (nor replaced); natively it is no file that could be. The cut is
    // refused before it writes anything, and the earlier set stays.
    const TempDir dir, out;
    const std::string source = testfiles::Pattern(3000);
    testfiles::Write(dir / "video.avi", source);
    for (int n = 1; n <= 3; ++n)
        testfiles::Write(out / (std::to_string(n) + "video.avi.cut"), n == 2 ? kHeldBytes : testfiles::Pattern(500, n));
    const std::string piece2 = out / "2video.avi.cut";
    RecordingMonitor monitor;
    {
        Unopenable held(piece2);
        ASSERT_TRUE(held.Ok());
        const auto before = testfiles::FolderSnapshot(out.Dir());
        const faults::HandleWatch handles;
        const Outcome outcome = Cut({dir / "video.avi", out.Dir(), 100, 3}, monitor);
        EXPECT_EQ(outcome.failure, Failure::FileOperation);
        EXPECT_EQ(outcome.file, piece2);
        EXPECT_EQ(testfiles::FolderSnapshot(out.Dir()), before);
        handles.Check();
    }
    EXPECT_EQ(monitor.calls, (std::vector<std::string>{"SetStepText()", "SetStepText(Execution error)"}));
#ifdef _WIN32
    EXPECT_EQ(testfiles::Read(piece2), kHeldBytes);  // the holder's file is untouched
#endif
    EXPECT_EQ(testfiles::Read(dir / "video.avi"), source);
    faults::ExpectEngineStillWorks();
}

#ifndef _WIN32
// The names given fail halfway: piece 3 of the earlier set cannot be moved
// aside (immutable, which nothing could tell before). Every file moved goes
// back: the earlier set is whole, as it was, and restores; nothing of the
// new cut is left.
TEST_F(Held, ANamingThatFailsHalfwayLeavesTheEarlierSetWhole)
{
    const TempDir dir, out, restored;
    testfiles::Write(dir / "video.avi", testfiles::Pattern(3000));
    const auto piece = [&](int n) { return out / (std::to_string(n) + "video.avi.cut"); };
    std::string earlierFile;
    for (int n = 1; n <= 4; ++n) {
        const std::string bytes = testfiles::Pattern(n < 4 ? 900 : 1200, 30 + n);
        testfiles::Write(piece(n), bytes);
        earlierFile += bytes;
    }
    testfiles::Write(out / "video.avi.cut.sha256", "the earlier list");
    const auto expected = testfiles::FolderSnapshot(out.Dir());
    faults::PinnedFile held(piece(3));
    if (!held.Ok())
        GTEST_SKIP() << "no file can be made immutable in " << out.Dir();
    const faults::HandleWatch handles;
    RecordingMonitor monitor;
    CutRequest request(dir / "video.avi", out.Dir(), 100, 3);
    request.writeChecksumList = true;
    const Outcome outcome = Cut(request, monitor);
    EXPECT_EQ(outcome.failure, Failure::FileOperation);
    EXPECT_EQ(outcome.file, piece(3));
    EXPECT_EQ(OutcomeText(outcome).rfind("No se puede apartar el archivo \"" + piece(3) + "\": ", 0), 0u)
        << OutcomeText(outcome);
    EXPECT_EQ(monitor.panels[0], "Execution error");
    EXPECT_EQ(testfiles::FolderSnapshot(out.Dir()), expected);
    handles.Check();
    held.Release();
    // The earlier set restores whole (its list is no list: a set without one).
    std::filesystem::remove(testfiles::FsPath(out / "video.avi.cut.sha256"));
    RecordingMonitor restoring;
    const Outcome restore = Restore({piece(2), restored.Dir()}, restoring);
    ASSERT_TRUE(restore.Done()) << restore.message;
    EXPECT_EQ(testfiles::Read(restored / "video.avi"), earlierFile);
}
#endif

TEST_F(Held, PieceOfARestoreFailsItBeforeAnythingIsWritten)
{
    // The restore measures every piece before it writes: a held one stops
    // it there, whichever it is.
    for (int heldPiece : {1, 2, 3}) {
        SCOPED_TRACE("piece " + std::to_string(heldPiece));
        const TempDir pieces, out;
        for (int n = 0; n < 3; ++n)
            testfiles::Write(pieces / ("video.avi." + std::to_string(n)), testfiles::Pattern(12000, n));
        const std::string heldName = "video.avi." + std::to_string(heldPiece - 1);
        const std::string heldPath = pieces / heldName;
        const auto before = faults::FilesIn(pieces.Dir());
        RecordingMonitor monitor;
        {
            Unopenable held(heldPath);
            ASSERT_TRUE(held.Ok());
            const faults::HandleWatch handles;
            const Outcome result = Restore({pieces / "video.avi.0", out.Dir()}, monitor);
            EXPECT_TRUE(result.Failed());
            EXPECT_EQ(result.failure, Failure::FileOperation);
            EXPECT_EQ(result.file, heldPath);
            EXPECT_EQ(result.message.rfind("No se puede abrir el archivo \"" + heldPath + "\": ", 0), 0u)
                << result.message;
            handles.Check();
        }
        EXPECT_EQ(monitor.panels[0], "");
        EXPECT_EQ(monitor.panels[1], "Error en archivos");
        EXPECT_EQ(monitor.panels[2], "");
        EXPECT_EQ(monitor.Count("SetStepText(Parte"), 0);
        EXPECT_TRUE(fs::is_empty(fs::path(out.Dir())));
        // Every piece is untouched; natively the held one became a socket.
        auto after = faults::FilesIn(pieces.Dir());
#ifdef _WIN32
        EXPECT_EQ(after.at(heldName), before.at(heldName));
#endif
        after.erase(heldName);
        EXPECT_EQ(after.size(), 2u);
        for (const auto& [name, bytes] : after)
            EXPECT_EQ(bytes, before.at(name)) << name;
        faults::ExpectEngineStillWorks();
    }
}

TEST_F(Held, PieceOfASurveyEscapesAsAnErrorAndKeepsTheEarlierFields)
{
    const TempDir pieces;
    testfiles::Write(pieces / "1video.avi.cut", "one");
    testfiles::Write(pieces / "2video.avi.cut", "two");
    RestoreFields fields;
    fields.StaticText8 = {"9 KB", "0.009 MB", false};
    fields.StaticText9.caption = "earlier.avi";
    fields.StaticText10.caption = "earlier summary";
    {
        Unopenable held(pieces / "2video.avi.cut");
        ASSERT_TRUE(held.Ok());
        const faults::HandleWatch handles;
        EXPECT_THROW(SurveyPieces(pieces / "1video.avi.cut", fields), FileError);
        handles.Check();
    }
    EXPECT_EQ(fields.StaticText7.caption, "1video.avi.cut");
    EXPECT_EQ(fields.StaticText7.hint, pieces / "1video.avi.cut");
    EXPECT_TRUE(fields.StaticText8.white);
    EXPECT_EQ(fields.StaticText8.caption, "9 KB");
    EXPECT_EQ(fields.StaticText8.hint, "0.009 MB");
    EXPECT_EQ(fields.StaticText9.caption, "earlier.avi");
    EXPECT_EQ(fields.StaticText10.caption, "earlier summary");
}

TEST_F(Held, OutputOfARestoreFailsBeforeAnything)
{
    const TempDir pieces, out;
    testfiles::Write(pieces / "1video.avi.cut", testfiles::Pattern(5000, 1));
    testfiles::Write(pieces / "2video.avi.cut", testfiles::Pattern(5000, 2));
    const auto before = faults::FilesIn(pieces.Dir());
    testfiles::Write(out / "video.avi", kHeldBytes);
    RecordingMonitor monitor;
    {
        Unopenable held(out / "video.avi");
        ASSERT_TRUE(held.Ok());
        const faults::HandleWatch handles;
        const Outcome result = Restore({pieces / "1video.avi.cut", out.Dir()}, monitor);
        EXPECT_TRUE(result.Failed());
        EXPECT_EQ(result.file, out / "video.avi");
        EXPECT_NE(result.message.find("\"" + (out / "video.avi") + "\""), std::string::npos) << result.message;
        handles.Check();
    }
    EXPECT_EQ(monitor.panels[0], "");
    EXPECT_EQ(monitor.panels[1], "Error en archivos");
    EXPECT_EQ(monitor.panels[2], "");
    EXPECT_EQ(monitor.Count("SetStepText(Parte"), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(out.Dir())), fs::directory_iterator()), 1);
#ifdef _WIN32
    EXPECT_EQ(testfiles::Read(out / "video.avi"), kHeldBytes);
#endif
    EXPECT_EQ(faults::FilesIn(pieces.Dir()), before);
    faults::ExpectEngineStillWorks();
}

// Another program opens the restore's temporary output while it runs,
// sharing reading and writing but not deletion: under Windows a handle
// without FILE_SHARE_DELETE; natively a file bound over it, which unlink
// refuses.
class OutputHold {
public:
    explicit OutputHold(const std::string& path) : path_(path)
    {
#ifdef _WIN32
        handle_ = CreateFileW(testfiles::FsPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
        ok_ = handle_ != INVALID_HANDLE_VALUE;
#else
        testfiles::Write(cover_ / "cover", "");
        ok_ = ::mount((cover_ / "cover").c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0;
#endif
    }
    ~OutputHold()
    {
#ifdef _WIN32
        if (ok_)
            CloseHandle(handle_);
#else
        if (ok_)
            ::umount2(path_.c_str(), MNT_DETACH);
#endif
    }
    bool Ok() const
    {
        return ok_;
    }

private:
    std::string path_;
    bool ok_ = false;
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    TempDir cover_;
#endif
};

// The temporary output, the one file in the output folder that is not
// video.avi, or "" when there is none.
std::string TemporaryIn(const std::string& outDir)
{
    for (const auto& entry : fs::directory_iterator(fs::path(outDir)))
        if (entry.path().filename() != "video.avi")
            return entry.path().string();
    return "";
}

struct HeldTemporaryRow {
    const char* what;
    bool stop;  // else piece 2 shrinks: the run fails
};

TEST_F(Held, ATemporaryFileThatCannotBeDeletedIsReported)
{
    for (const HeldTemporaryRow& row :
         {HeldTemporaryRow{"after a stop", true}, HeldTemporaryRow{"after a failure", false}}) {
        SCOPED_TRACE(row.what);
        const TempDir pieces, out;
        const std::string first = testfiles::Pattern(30000, 1), second = testfiles::Pattern(30000, 2);
        testfiles::Write(pieces / "1video.avi.cut", first);
        testfiles::Write(pieces / "2video.avi.cut", second);
        testfiles::Write(out / "video.avi", "an earlier video.avi");
        const faults::HandleWatch handles;
        RecordingMonitor monitor;
        std::unique_ptr<OutputHold> hold;
        std::string temporary;
        // Held in the pump after the first block of piece 2: the next block
        // sees the stop, or the end of the shrunk piece.
        monitor.onPump = [&](int) {
            if (monitor.panels[0] == "Parte 2" && !hold) {
                temporary = TemporaryIn(out.Dir());
                hold = std::make_unique<OutputHold>(temporary);
                if (row.stop)
                    StopRequested = true;
                else
                    fs::resize_file(fs::path(pieces / "2video.avi.cut"), 10000);
            }
        };
        const Outcome result = Restore({pieces / "1video.avi.cut", out.Dir()}, monitor);
        ASSERT_TRUE(hold);
        ASSERT_NE(temporary, "");
        if (!hold->Ok())
            GTEST_SKIP() << "cannot hold the output here (natively a bind mount, which needs root)";
        EXPECT_TRUE(result.Failed());
        EXPECT_EQ(result.failure, Failure::FileLeftBehind);
        EXPECT_EQ(result.file, temporary);
        // The reason of the failure, if any, then the temporary file's report.
        std::string expected = "No se puede borrar el archivo temporal \"" + temporary + "\": ";
        if (!row.stop)
            expected = "El tamaño de la parte \"" + (pieces / "2video.avi.cut") +
                       "\" ha cambiado durante la restauración: 30000 bytes al empezar, 10000 al leerla. " + expected;
        EXPECT_EQ(OutcomeText(result).rfind(expected, 0), 0u) << OutcomeText(result);
        EXPECT_EQ(monitor.panels[0], "");
        EXPECT_EQ(monitor.panels[1], "Error en archivos");
        EXPECT_EQ(monitor.panels[2], "");
        if (row.stop) {
            EXPECT_EQ(monitor.progress.Position(), 0);  // the cancel had begun
        }
        hold.reset();
        // The temporary file is left, closed, with what was written; an
        // earlier file of the output's name is as it was.
        EXPECT_EQ(testfiles::Read(temporary), first + second.substr(0, 10000));
        EXPECT_EQ(testfiles::Read(out / "video.avi"), "an earlier video.avi");
        handles.Check();
        faults::ExpectClosedAndDelete(temporary);
        faults::ExpectEngineStillWorks();
    }
}

}  // namespace
