// Files and folders that vanish, shrink, fail to read or were never
// writable: the source of a cut, the pieces of a restore, the output folder
// of both.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

#include "outcome_words.h"
#include "platform/errors.h"
#include "fault_checks.h"
#include "platform/platform.h"
#include "sets/set_verdict.h"

namespace {

using faults::SmallDisk;
using testfiles::TempDir;
namespace fs = std::filesystem;

class Vanished : public faults::StopClearedTest {};

// The joined pieces of an own set in `dir`, as far as they exist.
std::string JoinedPieces(const std::string& dir, const std::string& sourceName, int count)
{
    std::string joined;
    for (int n = 1; n <= count; ++n)
        joined += testfiles::Read(JoinPath(dir, std::to_string(n) + sourceName + ".cut"));
    return joined;
}

TEST_F(Vanished, SourceGoneBeforeTheCutIsRefusedBeforeAnyPiece)
{
    const TempDir dir;
    RecordingMonitor monitor;
    monitor.panels[0] = "Para + Info:";
    const faults::HandleWatch handles;
    EXPECT_EQ(Cut({dir / "video.avi", dir.Dir(), 100, 3}, monitor).failure, Failure::SourceUnreadable);
    EXPECT_EQ(monitor.calls, std::vector<std::string>{"SetStepText()"});
    EXPECT_TRUE(faults::FilesIn(dir.Dir()).empty());
    handles.Check();
    faults::ExpectEngineStillWorks();
}

TEST_F(Vanished, SourceRemovedOrShrunkWhileTheCutRuns)
{
    // 1000 bytes in 2 pieces of 100-byte blocks; the action comes in the
    // pump of the third block, when 300 bytes have been read.
    struct Row {
        const char* what;
        bool shrink;
    };
    for (const Row& row : {Row{"removed", false}, Row{"shrunk to 700 bytes", true}}) {
        SCOPED_TRACE(row.what);
        const TempDir dir;
        const std::string source = testfiles::Pattern(1000);
        const std::string path = dir / "video.avi";
        testfiles::Write(path, source);
        const faults::HandleWatch handles;
        RecordingMonitor monitor;
        bool removed = false;
        monitor.onPump = [&](int pump) {
            if (pump != 3)
                return;
            std::error_code error;
            if (row.shrink)
                fs::resize_file(fs::path(path), 700, error);
            else  // Windows refuses while the cut holds the source
                removed = fs::remove(fs::path(path), error);
            EXPECT_TRUE(!row.shrink || !error) << error.message();
        };
        const Outcome outcome = Cut({path, dir.Dir(), 100, 2}, monitor);
        if (row.shrink) {
            // The pieces would not hold the source that was measured.
            EXPECT_EQ(outcome.failure, Failure::SourceChanged);
            EXPECT_EQ(monitor.panels[0], "Execution error");
            EXPECT_FALSE(testfiles::Exists(dir / "1video.avi.cut"));
            EXPECT_FALSE(testfiles::Exists(dir / "2video.avi.cut"));
        } else {
            // A removed source is still read to its end where the system
            // allows the removal; Windows refuses it.
            EXPECT_TRUE(outcome.Done());
            EXPECT_EQ(JoinedPieces(dir.Dir(), "video.avi", 2), source);
            EXPECT_EQ(monitor.panels[0], "Corte 2");
        }
        EXPECT_EQ(testfiles::Exists(path), !removed);
        handles.Check();
    }
    faults::ExpectEngineStillWorks();
}

// Cuts a 3000-byte source into 3 pieces of 1000 bytes (100-byte blocks) into
// `outputDir`, where `refused` (the folder, or a piece's name) cannot be
// written, and checks what every such fault must leave: the refusal found
// before anything is written, the folder as it was.
void ExpectCutRefused(const std::string& outputDir, const std::string& refused, bool systemReason)
{
    const TempDir sourceDir;
    const std::string source = testfiles::Pattern(3000);
    const std::string sourcePath = sourceDir / "video.avi";
    testfiles::Write(sourcePath, source);
    const auto sourceFiles = faults::FilesIn(sourceDir.Dir());
    const auto outputFiles = testfiles::FolderSnapshot(outputDir);
    const faults::HandleWatch handles;
    RecordingMonitor monitor;
    const Outcome outcome = Cut({sourcePath, outputDir, 100, 3}, monitor);
    EXPECT_TRUE(outcome.Failed());
    EXPECT_EQ(outcome.file, refused);
    EXPECT_EQ(outcome.systemText.empty(), !systemReason) << outcome.message;
    EXPECT_EQ(monitor.calls, (std::vector<std::string>{"SetStepText()", "SetStepText(Execution error)"}));
    EXPECT_EQ(testfiles::FolderSnapshot(outputDir), outputFiles);
    EXPECT_EQ(faults::FilesIn(sourceDir.Dir()), sourceFiles);
    handles.Check();
    faults::ExpectEngineStillWorks();
}

TEST_F(Vanished, CutOutputFolderGoneOrPieceNamesTaken)
{
    struct Row {
        const char* what;
        const char* folder;  // inside a fresh directory; empty: the directory itself
        int directoryAt;     // the piece whose name a directory takes, or 0
    };
    for (const Row& row : {Row{"folder removed after it was chosen", "gone", 0}, Row{"piece 1 is a directory", "", 1},
                           Row{"piece 3 is a directory", "", 3}}) {
        SCOPED_TRACE(row.what);
        const TempDir out;
        const std::string outputDir = *row.folder ? out / row.folder : out.Dir();
        if (row.directoryAt > 0) {
            const std::string taken = JoinPath(outputDir, std::to_string(row.directoryAt) + "video.avi.cut");
            fs::create_directory(fs::path(taken));
            ExpectCutRefused(outputDir, taken, false);
        } else {
            ExpectCutRefused(outputDir, outputDir, true);
        }
    }
}

TEST_F(Vanished, CutIntoAReadOnlyDisk)
{
    SmallDisk readOnly("readonly", 4, true);
    SKIP_WITHOUT(readOnly);
    // Piece 1 has nowhere to be written: the failure names the disk's
    // folder and the system's reason, and nothing is left.
    const TempDir sourceDir;
    testfiles::Write(sourceDir / "video.avi", testfiles::Pattern(3000));
    const faults::HandleWatch handles;
    RecordingMonitor monitor;
    const Outcome outcome = Cut({sourceDir / "video.avi", readOnly.Dir(), 100, 3}, monitor);
    EXPECT_TRUE(outcome.Failed());
    EXPECT_EQ(outcome.file, readOnly.Dir());
    EXPECT_FALSE(outcome.systemText.empty());
    EXPECT_EQ(monitor.panels[0], "Execution error");
    EXPECT_TRUE(testfiles::FolderSnapshot(readOnly.Dir()).empty());
    handles.Check();
    faults::ExpectEngineStillWorks();
}

TEST_F(Vanished, CutOutputFolderRemovedWhileTheCutRuns)
{
    const TempDir sourceDir, out;
    const std::string source = testfiles::Pattern(3000);
    testfiles::Write(sourceDir / "video.avi", source);
    const std::string outputDir = out / "chosen";
    fs::create_directory(fs::path(outputDir));
    const faults::HandleWatch handles;
    RecordingMonitor monitor;
    std::error_code removal;
    monitor.onPump = [&](int) {
        if (monitor.panels[0] == "Corte 2") {
            // Natively the folder goes with the open piece 2 in it; Windows
            // deletes the pieces written so far (the open one once it is
            // closed) and refuses the folder, which still holds it then.
            fs::remove_all(fs::path(outputDir), removal);
            monitor.onPump = nullptr;
        }
    };
    // The pieces removed under it, the cut cannot end with a whole set:
    // it fails, and leaves nothing of its own.
    EXPECT_FALSE(Cut({sourceDir / "video.avi", outputDir, 100, 3}, monitor).Done());
    EXPECT_EQ(monitor.panels[0], "Execution error");
    EXPECT_EQ(fs::exists(fs::path(outputDir)), bool(removal));
    EXPECT_TRUE(testfiles::FolderSnapshot(outputDir).empty());
    EXPECT_EQ(testfiles::Read(sourceDir / "video.avi"), source);
    handles.Check();
    faults::ExpectEngineStillWorks();
}

// A set of three own pieces of 25000 bytes, restored with a fault made
// before the restore or inside one of its pumps.
class VanishedPieces : public Vanished {
protected:
    void SetUp() override
    {
        Vanished::SetUp();
        for (int n = 1; n <= 3; ++n) {
            data[n] = testfiles::Pattern(25000, n);
            testfiles::Write(Piece(n), data[n]);
        }
    }
    std::string Piece(int n) const { return pieces / (std::to_string(n) + "video.avi.cut"); }
    Outcome RestoreSet(RecordingMonitor& monitor)
    {
        const Outcome result = Restore({Piece(2), out.Dir()}, monitor, &verdict);
        // No list beside the pieces: a restore that ends cannot say that its
        // file is the original.
        if (result.Done()) {
            EXPECT_EQ(verdict.answer, VerdictAnswer::Unproven);
        }
        return result;
    }
    // Piece n cut to `size` bytes, as another program would do it.
    void Shrink(int n, std::size_t size)
    {
        fs::resize_file(fs::path(Piece(n)), size);
        data[n].resize(size);
    }
    // Piece n with bytes added at its end, as a download still running would.
    void Grow(int n, const std::string& more)
    {
        std::ofstream(fs::path(Piece(n)), std::ios::binary | std::ios::app) << more;
        data[n] += more;
    }
    void Remove(int n)
    {
        if (fs::remove(fs::path(Piece(n))))
            data.erase(n);
    }
    // What a restored output must hold: the pieces named by their numbers.
    std::string Joined(const char* numbers, const std::map<int, std::string>& from) const
    {
        std::string joined;
        for (const char* n = numbers; *n != '\0'; ++n)
            joined += from.at(*n - '0');
        return joined;
    }

    TempDir pieces, out;
    std::map<int, std::string> data;  // what each piece holds
    SetVerdict verdict;
};

// After a failure an earlier file of the restored name is as it was and
// nothing else is in the output folder; after a success the output holds
// `restored`.
void ExpectOutput(const std::string& outDir, const char* restored, const std::string& expected)
{
    faults::Files files = faults::FilesIn(outDir);
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(files["video.avi"], restored ? expected : std::string("an older file"));
}

// The restore succeeded, or failed on an incomplete set with `message`, as
// its result and the panels tell it.
void ExpectRestoreOutcome(const Outcome& result, const RecordingMonitor& monitor, bool restored,
                          const std::string& message)
{
    EXPECT_EQ(monitor.panels[0], "");
    EXPECT_EQ(monitor.panels[2], "");
    if (restored) {
        EXPECT_TRUE(result.Done());
        // Unproven (no list): the words are the front end's, never "con éxito".
        EXPECT_EQ(monitor.panels[1], "Restaurando video.avi");
    } else {
        EXPECT_TRUE(result.Failed());
        EXPECT_EQ(result.failure, Failure::IncompleteSet);
        EXPECT_EQ(OutcomeText(result), message);
        EXPECT_EQ(monitor.panels[1], "Error en archivos");
    }
}

TEST_F(VanishedPieces, RemovedOrShrunkBetweenTheSurveyAndTheRestore)
{
    // The restore takes the set as it lies when it starts: a gap fails it,
    // and so does a piece whose size no cut writes; a last piece lost leaves
    // pieces of a shape a cut writes, which nothing in them tells apart.
    const auto gap = [this](int missing, int later) {
        return "Falta la parte \"" + Piece(missing) + "\", pero existe la parte posterior \"" + Piece(later) +
               "\": el archivo no se puede restaurar completo.";
    };
    const std::string mixed = ": el juego está incompleto o mezcla dos cortes";
    struct Row {
        const char* what;
        std::function<void()> fault;
        const char* restored;  // nullptr: the run fails with `message`
        std::string message;
    };
    const Row rows[] = {
        {"piece 2 removed", [this] { Remove(2); }, nullptr, gap(2, 3)},
        {"piece 3 removed", [this] { Remove(3); }, "12", ""},
        {"piece 2 shrunk", [this] { Shrink(2, 100); }, nullptr,
         "\"2video.avi.cut\" es más corta que \"1video.avi.cut\"" + mixed},
        {"piece 3 shrunk", [this] { Shrink(3, 24999); }, nullptr,
         "\"3video.avi.cut\" es más corta que \"1video.avi.cut\"" + mixed},
        {"piece 3 grown", [this] { Grow(3, "more"); }, "123", ""},
        {"piece 1 emptied", [this] { Shrink(1, 0); }, nullptr,
         std::string("\"1video.avi.cut\" está vací") + "a" + mixed},
        {"piece 1 removed", [this] { Remove(1); }, nullptr, gap(1, 2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        row.fault();
        const auto before = faults::FilesIn(pieces.Dir());
        testfiles::Write(out / "video.avi", "an older file");
        const faults::HandleWatch handles;
        RecordingMonitor monitor;
        monitor.recordCalls = false;
        const Outcome result = RestoreSet(monitor);
        ExpectRestoreOutcome(result, monitor, row.restored, row.message);
        ExpectOutput(out.Dir(), row.restored, row.restored ? Joined(row.restored, data) : "");
        EXPECT_EQ(faults::FilesIn(pieces.Dir()), before);
        handles.Check();
        faults::ExpectClosedAndDelete(out / "video.avi");
        faults::ExpectEngineStillWorks();
    }
}

TEST_F(VanishedPieces, RemovedOrChangedWhileTheRestoreRuns)
{
    bool removedPiece1 = false;
    // Each piece must yield the bytes it held when the restore began.
    struct Row {
        const char* what;
        const char* step;       // the fault comes in the first pump of this
        std::int64_t position;  // piece at or past this position
        std::function<void()> fault;
        const char* restored;  // nullptr: the run fails with `message`
        std::function<std::string()> message;
    };
    const auto vanished = [this](int n) {
        return [this, n] { return "La parte \"" + Piece(n) + "\" ha desaparecido durante la restauración."; };
    };
    const auto changed = [this](int n, int read) {
        return [this, n, read] {
            return "El tamaño de la parte \"" + Piece(n) +
                   "\" ha cambiado durante la restauración: 25000 bytes al empezar, " + std::to_string(read) +
                   " al leerla.";
        };
    };
    const Row rows[] = {
        {"piece 3 removed during piece 1", "Parte 1", 10000, [this] { Remove(3); }, nullptr, vanished(3)},
        {"piece 2 removed during piece 1", "Parte 1", 20000, [this] { Remove(2); }, nullptr, vanished(2)},
        {"piece 3 shrunk during piece 1", "Parte 1", 10000, [this] { Shrink(3, 100); }, nullptr, changed(3, 100)},
        {"piece 3 grown during piece 1", "Parte 1", 10000, [this] { Grow(3, "0123456789"); }, nullptr,
         changed(3, 25010)},
        {"piece 2 shrunk during its copy", "Parte 2", 35000, [this] { Shrink(2, 15000); }, nullptr, changed(2, 15000)},
        // Removed natively, the piece is still read to its end, but its name
        // no longer leads to the file read: refused (below). Windows refuses
        // to remove a file being read, and the output is whole.
        {"piece 1 removed during its copy", "Parte 1", 10000,
         [this, &removedPiece1] {
             std::error_code ignored;
             removedPiece1 = fs::remove(fs::path(Piece(1)), ignored);
         },
         "123", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        const std::map<int, std::string> original = data;
        testfiles::Write(out / "video.avi", "an older file");
        const faults::HandleWatch handles;
        RecordingMonitor monitor;
        monitor.recordCalls = false;
        bool done = false;
        monitor.onPump = [&](int) {
            if (!done && monitor.panels[0] == row.step && monitor.progress.Position() >= row.position) {
                done = true;
                row.fault();
            }
        };
        removedPiece1 = false;
        const Outcome result = RestoreSet(monitor);
        ASSERT_TRUE(done);
        const char* restored = removedPiece1 ? nullptr : row.restored;
        const std::string message = removedPiece1 ? "La parte \"" + Piece(1) +
                                                        "\" ha cambiado mientras se leía: lo leído puede mezclar dos "
                                                        "archivos."
                                    : restored ? std::string()
                                               : row.message();
        ExpectRestoreOutcome(result, monitor, restored, message);
        ExpectOutput(out.Dir(), restored, restored ? Joined(restored, original) : "");
        for (const auto& [n, bytes] : data) {
            if (testfiles::Exists(Piece(n))) {
                EXPECT_EQ(testfiles::Read(Piece(n)), bytes) << "piece " << n;
            }
        }
        handles.Check();
        faults::ExpectClosedAndDelete(out / "video.avi");
        faults::ExpectEngineStillWorks();
    }
}

TEST_F(Vanished, PieceThatCannotBeRead)
{
    // Piece 1 of a ".0" set is present but every read of it fails: a link
    // to /proc/self/mem, whose offset 0 is never mapped. (Its size reads as
    // 0, which an own set's shape would refuse before reading.)
#ifdef _WIN32
    const std::string dir = faults::HostPath(std::string(FAULT_DISKS_DIR) + "/unreadable");
    if (!platform::IsPresentFile(JoinPath(dir, "video.avi.1")))
        GTEST_SKIP() << "no unreadable piece in " << dir << ": the faults_disks fixture makes it";
#else
    const TempDir scratch;
    const std::string dir = scratch.Dir();
    fs::create_symlink("/proc/self/mem", fs::path(JoinPath(dir, "video.avi.1")));
#endif
    const TempDir out;
    const std::string first = testfiles::Pattern(15000, 1), third = testfiles::Pattern(15000, 3);
    testfiles::Write(JoinPath(dir, "video.avi.0"), first);
    testfiles::Write(JoinPath(dir, "video.avi.2"), third);
    const faults::HandleWatch handles;
    RecordingMonitor monitor;
    const Outcome result = Restore({JoinPath(dir, "video.avi.0"), out.Dir()}, monitor);
    EXPECT_TRUE(result.Failed());
    EXPECT_EQ(result.failure, Failure::FileOperation);
    EXPECT_EQ(result.file, JoinPath(dir, "video.avi.1"));
    EXPECT_EQ(result.message.rfind("Error al leer \"" + JoinPath(dir, "video.avi.1") + "\": ", 0), 0u)
        << result.message;
    EXPECT_EQ(monitor.panels[0], "");
    EXPECT_EQ(monitor.panels[1], "Error en archivos");
    EXPECT_EQ(monitor.panels[2], "");
    EXPECT_TRUE(faults::FilesIn(out.Dir()).empty());  // the first piece went with the temporary file
    EXPECT_EQ(monitor.progress.Position(), 15000);
    EXPECT_EQ(testfiles::Read(JoinPath(dir, "video.avi.0")), first);
    EXPECT_EQ(testfiles::Read(JoinPath(dir, "video.avi.2")), third);
    handles.Check();
    fs::remove(fs::path(JoinPath(dir, "video.avi.0")));
    fs::remove(fs::path(JoinPath(dir, "video.avi.2")));
    faults::ExpectEngineStillWorks();
}

// Restores the set into `directory`, where the output cannot be created.
void ExpectRestoreCannotCreate(const std::string& directory, const std::string& chosenPiece,
                               const std::string& piecesDir)
{
    const auto before = faults::FilesIn(piecesDir);
    const faults::HandleWatch handles;
    RecordingMonitor monitor;
    EXPECT_TRUE(Restore({chosenPiece, directory}, monitor).Failed());
    EXPECT_EQ(monitor.panels[0], "");
    EXPECT_EQ(monitor.panels[1], "Error en archivos");
    EXPECT_EQ(monitor.panels[2], "");
    EXPECT_TRUE(faults::FilesIn(directory).empty());
    EXPECT_EQ(faults::FilesIn(piecesDir), before);
    handles.Check();
    faults::ExpectEngineStillWorks();
}

TEST_F(VanishedPieces, OutputFolderGoneOrRestoredNameTaken)
{
    {
        SCOPED_TRACE("folder removed after it was chosen");
        ExpectRestoreCannotCreate(out / "gone", Piece(2), pieces.Dir());
    }
    SCOPED_TRACE("restored name is a directory");
    fs::create_directories(fs::path(out / "taken") / "video.avi");
    ExpectRestoreCannotCreate(out / "taken", Piece(2), pieces.Dir());
    EXPECT_TRUE(fs::is_directory(fs::path(out / "taken") / "video.avi"));
}

TEST_F(VanishedPieces, OutputOnAReadOnlyDisk)
{
    SmallDisk readOnly("readonly", 4, true);
    SKIP_WITHOUT(readOnly);
    ExpectRestoreCannotCreate(readOnly.Dir(), Piece(2), pieces.Dir());
}

}  // namespace
