// cortar, restaurar and examinar through the built program: own sets cut
// and restored from any piece, the pieces the same as the window's cut
// makes, real ".0" sets written by hoz, ".kk0" and ".0001" sets with
// headers, and names passed through as the system gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli_process.h"
#include "operations/cut.h"
#include "naming/naming.h"
#include "platform/platform.h"
#include "recording_monitor.h"
#include "test_files.h"

namespace {

using cli_test::Complaint;
using cli_test::Result;
using cli_test::RunCli;

const char kSep = std::filesystem::path::preferred_separator;

std::string In(const std::string& dir, const std::string& name)
{
    return dir + kSep + name;
}

// The words of a set in `dir` whose piece `missing` is missing while a later
// piece, `later`, is there.
std::string GapIn(const std::string& dir, const std::string& missing, const std::string& later)
{
    return "Falta la parte \"" + In(dir, missing) + "\", pero existe la parte posterior \"" + In(dir, later) +
           "\": el archivo no se puede restaurar completo.";
}

// The plain files of a folder with their bytes.
std::map<std::string, std::string> FilesIn(const std::string& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(testfiles::FsPath(dir)))
        files[entry.path().filename().u8string()] = testfiles::Read(entry.path().u8string());
    return files;
}

// The MB text's decimal separator is the user's: the program under Wine
// reads the same locale as this test; natively both run with "." (C.UTF-8).
std::string Decimal(const std::string& whole, const std::string& fraction)
{
#ifdef _WIN32
    return whole + platform::LocaleDecimalSeparator() + fraction;
#else
    return whole + "." + fraction;
#endif
}

struct CutRow {
    std::int64_t size;
    std::vector<std::string> options;
    std::int64_t pieces;         // how many the cut must write
    std::int64_t leading, last;  // their sizes: every piece but the last, and the last
};

TEST(RoundTrip, OwnSetsFromAnyPiece)
{
    const CutRow rows[] = {
        // Blocks of 5000: 66 to a piece of 1000001 / 3.
        {1000001, {"-n", "3"}, 3, 330000, 340001},
        // The block of 5000 is no smaller than 10001 / 2: it shrinks to 10001 / 3.
        {10001, {}, 2, 3333, 6668},
        {100000, {"-n", "3", "-b", "50000"}, 3, 25000, 50000},
        {3, {}, 2, 1, 2},
        // Blocks of 7: 1040 to a piece of 65537 / 9.
        {65537, {"-n", "9", "-b", "7"}, 9, 7280, 7297},
    };
    for (const CutRow& row : rows) {
        SCOPED_TRACE(row.size);
        const testfiles::TempDir dir;
        const std::string source = testfiles::Pattern(static_cast<std::size_t>(row.size), 3);
        testfiles::Write(dir / "video.avi", source);
        std::vector<std::string> arguments{"cortar", "video.avi", "-o", "piezas"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        std::filesystem::create_directory(std::filesystem::path(dir / "piezas"));
        const Result cut = RunCli(arguments, dir.Dir());
        ASSERT_EQ(cut.exitCode, 0) << cut.err;
        EXPECT_EQ(cut.out, "Archivo talvado con exito\n");
        EXPECT_EQ(cut.err, "");

        auto pieces = FilesIn(dir / "piezas");
        // The pieces and their checksum list.
        EXPECT_EQ(pieces.erase("video.avi.cut.sha256"), 1u);
        ASSERT_EQ(pieces.size(), static_cast<std::size_t>(row.pieces));
        for (std::int64_t n = 1; n <= row.pieces; ++n) {
            const auto piece = pieces.find(std::to_string(n) + "video.avi.cut");
            ASSERT_NE(piece, pieces.end()) << n;
            EXPECT_EQ(static_cast<std::int64_t>(piece->second.size()), n < row.pieces ? row.leading : row.last)
                << "piece " << n;
        }

        for (const std::int64_t n : {std::int64_t{1}, row.pieces}) {
            const std::string back = "vuelta" + std::to_string(n);
            std::filesystem::create_directory(std::filesystem::path(dir / back));
            const std::string piece = In("piezas", std::to_string(n) + "video.avi.cut");
            const Result restored = RunCli({"restaurar", piece, "-o", back}, dir.Dir());
            EXPECT_EQ(restored.exitCode, 0) << restored.err;
            EXPECT_EQ(restored.out, "Restaurado con éxito\n");
            EXPECT_EQ(restored.err, "");
            EXPECT_TRUE(testfiles::Read(In(dir / back, "video.avi")) == source) << "from piece " << n;
        }
    }
}

// The default output directory is the current one.
// Two cuts into one folder at once: the second, its pieces written, waits
// for the first's naming (here the folder's lock, held by this test as a
// cut holds it while it gives names) and says so on stderr, its pieces not
// named yet; once the lock is let go it names them and ends. With -q it
// says nothing.
TEST(RoundTrip, ACutWaitingForAnotherCutsNamingSaysSo)
{
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "-q" : "not quiet");
        const testfiles::TempDir dir;
        const std::string source = testfiles::Pattern(3000, 9);
        testfiles::Write(dir / "video.avi", source);
        std::optional<platform::FolderLock> held = platform::FolderLock::Take(dir.Dir(), 0);
        ASSERT_TRUE(held.has_value());
        std::vector<std::string> arguments{"cortar", "video.avi", "-n", "3", "--sin-suma", "-o", dir.Dir()};
        if (quiet)
            arguments.push_back("-q");
        cli_test::Process cut(arguments, dir.Dir());
        ASSERT_TRUE(cut.Started());
        const std::string said = Complaint(dir.Dir() + ": esperando a que otro corte termine en el directorio");
        // Its three pieces written under temporary names, none named.
        EXPECT_TRUE(cli_test::WaitFor([&] { return testfiles::TemporaryFiles(dir.Dir()).size() == 3; }));
        if (!quiet) {
            EXPECT_TRUE(cli_test::WaitFor([&] { return cut.ErrorsSoFar() == said; })) << cut.ErrorsSoFar();
        }
        EXPECT_FALSE(testfiles::Exists(dir / "1video.avi.cut"));
        held.reset();
        const Result result = cut.Wait();
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, quiet ? "" : said);
        EXPECT_TRUE(testfiles::Read(dir / "1video.avi.cut") + testfiles::Read(dir / "2video.avi.cut") +
                        testfiles::Read(dir / "3video.avi.cut") ==
                    source);
    }
}

TEST(RoundTrip, IntoTheCurrentDirectory)
{
    const testfiles::TempDir dir;
    const std::string source = testfiles::Pattern(12345, 4);
    testfiles::Write(dir / "a.bin", source);
    ASSERT_EQ(RunCli({"cut", "a.bin"}, dir.Dir()).exitCode, 0);
    EXPECT_TRUE(testfiles::Exists(dir / "1a.bin.cut"));
    EXPECT_TRUE(testfiles::Exists(dir / "2a.bin.cut"));
    std::filesystem::remove(std::filesystem::path(dir / "a.bin"));
    const Result restored = RunCli({"restore", "2a.bin.cut"}, dir.Dir());
    EXPECT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_TRUE(testfiles::Read(dir / "a.bin") == source);
}

// A folder that held a 5-piece set of an earlier, longer video.avi, cut
// again into 3: the earlier pieces 4 and 5 are gone, and the set restores
// the new file, also from pieces written in capitals.
TEST(RoundTrip, ACutIntoFewerPiecesLeavesNoPieceOfTheEarlierSet)
{
    const testfiles::TempDir dir;
    testfiles::Write(dir / "video.avi", testfiles::Pattern(2000000, 1));
    ASSERT_EQ(RunCli({"cortar", "video.avi", "-n", "5"}, dir.Dir()).exitCode, 0);
    const std::string source = testfiles::Pattern(1100000, 2);
    testfiles::Write(dir / "video.avi", source);
    const Result cut = RunCli({"cortar", "video.avi", "-n", "3"}, dir.Dir());
    ASSERT_EQ(cut.exitCode, 0) << cut.err;
    for (const int n : {4, 5})
        EXPECT_FALSE(testfiles::Exists(dir / (std::to_string(n) + "video.avi.cut"))) << n;

    std::filesystem::create_directory(std::filesystem::path(dir / "vuelta"));
    const Result restored = RunCli({"restaurar", "1video.avi.cut", "-o", "vuelta"}, dir.Dir());
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_TRUE(testfiles::Read(In(dir / "vuelta", "video.avi")) == source);

    // The same set as a tool that writes capitals names it.
    for (int n = 1; n <= 3; ++n)
        std::filesystem::rename(std::filesystem::path(dir / (std::to_string(n) + "video.avi.cut")),
                                std::filesystem::path(dir / (std::to_string(n) + "VIDEO.AVI.CUT")));
    std::filesystem::create_directory(std::filesystem::path(dir / "mayusculas"));
    const Result capitals = RunCli({"restaurar", "2VIDEO.AVI.CUT", "-o", "mayusculas"}, dir.Dir());
    ASSERT_EQ(capitals.exitCode, 0) << capitals.err;
    // Where names tell case apart the list "video.avi.cut.sha256" is another
    // file's: nothing checks the set, and the console says which list would.
    if (platform::kNamesIgnoreCase)
        EXPECT_EQ(capitals.out, "Restaurado con éxito\n");
    else
        EXPECT_EQ(capitals.out, "Restaurado sin comprobar que esté completo: falta \"" +
                                    (dir / "VIDEO.AVI.cut.sha256") + "\", la lista de sumas que lo probaría.\n");
    EXPECT_TRUE(testfiles::Read(In(dir / "mayusculas", "VIDEO.AVI")) == source);
}

// The cut's checksum list: examinar checks each piece and the whole file
// against it and says which fails; --sin-suma writes none.
TEST(RoundTrip, ExamineChecksASetAgainstItsChecksumList)
{
    const testfiles::TempDir dir;
    testfiles::Write(dir / "video.avi", testfiles::Pattern(30000, 5));
    ASSERT_EQ(RunCli({"cortar", "video.avi", "-n", "3", "-b", "100"}, dir.Dir()).exitCode, 0);
    ASSERT_TRUE(testfiles::Exists(dir / "video.avi.cut.sha256"));
    const std::string head = "Archivo a restaurar: 1video.avi.cut\n"
                             "Archivo restaurado: video.avi\n"
                             "Tamaño restaurado: 29 KB (" +
                             Decimal("0", "02863") +
                             " MB)\n"
                             "Partes a utilizar para restaurar: \"video.avi\" dividido en 3 partes\n"
                             "Comprobado con: video.avi.cut.sha256\n";
    const Result sound = RunCli({"examinar", "1video.avi.cut"}, dir.Dir());
    EXPECT_EQ(sound.exitCode, 0) << sound.err;
    EXPECT_EQ(sound.out, head + "Parte 1: 1video.avi.cut (10000 bytes): correcta\n"
                                "Parte 2: 2video.avi.cut (10000 bytes): correcta\n"
                                "Parte 3: 3video.avi.cut (10000 bytes): correcta\n"
                                "Primera parte que falta: 4video.avi.cut\n"
                                "Archivo restaurado: correcto\n");

    std::string piece = testfiles::Read(dir / "2video.avi.cut");
    piece[5000] ^= 1;
    testfiles::Write(dir / "2video.avi.cut", piece);
    const Result damaged = RunCli({"examinar", "1video.avi.cut"}, dir.Dir());
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.out.find("Parte 2: 2video.avi.cut (10000 bytes): dañada\n"), std::string::npos) << damaged.out;
    EXPECT_NE(damaged.out.find("Archivo restaurado: dañado\n"), std::string::npos) << damaged.out;
    EXPECT_EQ(damaged.err, Complaint("La parte \"" + In(dir.Dir(), "2video.avi.cut") +
                                     "\" está dañada: no "
                                     "coincide con su suma SHA-256 en \"" +
                                     In(dir.Dir(), "video.avi.cut.sha256") + "\"."));

    std::filesystem::remove(std::filesystem::path(dir / "3video.avi.cut"));
    const Result missing = RunCli({"examinar", "1video.avi.cut"}, dir.Dir());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("Parte de la lista que falta: 3video.avi.cut\n"), std::string::npos) << missing.out;

    const Result unlisted = RunCli({"cortar", "video.avi", "-n", "3", "--sin-suma"}, dir.Dir());
    ASSERT_EQ(unlisted.exitCode, 0) << unlisted.err;
    EXPECT_FALSE(testfiles::Exists(dir / "video.avi.cut.sha256"));
}

// A set of one own piece, or of pieces that no cut writes, is refused with
// the piece that shows it, and nothing is written.
TEST(RoundTrip, ASetOfAShapeNoCutWritesIsRefused)
{
    const testfiles::TempDir dir;
    testfiles::Write(dir / "1v.bin.cut", testfiles::Pattern(3000, 1));
    std::filesystem::create_directory(std::filesystem::path(dir / "out"));
    const Result alone = RunCli({"restaurar", "1v.bin.cut", "-o", "out"}, dir.Dir());
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_EQ(alone.err, Complaint("Error en archivos: \"1v.bin.cut\" es la única parte: el juego está incompleto "
                                   "(un corte hace al menos dos partes)"));
    testfiles::Write(dir / "2v.bin.cut", testfiles::Pattern(2000, 2));
    const Result shorter = RunCli({"restaurar", "2v.bin.cut", "-o", "out"}, dir.Dir());
    EXPECT_EQ(shorter.exitCode, 1);
    EXPECT_EQ(shorter.err, Complaint("Error en archivos: \"2v.bin.cut\" es más corta que \"1v.bin.cut\": el juego está "
                                     "incompleto o mezcla dos cortes"));
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(dir / "out")));
}

// The pieces of cortar are those that the window's cut makes: Cut
// called as the cut page calls it, for the same file, count and block.
TEST(RoundTrip, SamePiecesAsTheWindow)
{
    struct Row {
        std::int64_t size, pieces, block;
    };
    const Row rows[] = {
        {1000000, 3, 5000}, {1000001, 3, 5000},  {100000, 3, 50000}, {10001, 2, 5000}, {3, 2, 5000},
        {99999, 9, 1},      {250000, 7, 100000}, {123457, 5, 4999},  {4, 3, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.size << " bytes, " << row.pieces << " pieces, block " << row.block);
        const testfiles::TempDir dir;
        testfiles::Write(dir / "video.avi", testfiles::Pattern(static_cast<std::size_t>(row.size), 5));
        std::filesystem::create_directory(std::filesystem::path(dir / "cli"));
        std::filesystem::create_directory(std::filesystem::path(dir / "window"));
        const Result cut = RunCli(
            {"cortar", "video.avi", "-n", std::to_string(row.pieces), "-b", std::to_string(row.block), "-o", "cli"},
            dir.Dir());
        ASSERT_EQ(cut.exitCode, 0) << cut.err;

        RecordingMonitor monitor;
        monitor.recordCalls = false;
        StopRequested = false;
        ASSERT_TRUE(
            Cut({dir / "video.avi", dir / "window", row.block, static_cast<std::int32_t>(row.pieces)}, monitor).Done());
        // The same pieces; the console's checksum list besides.
        auto console = FilesIn(dir / "cli");
        EXPECT_EQ(console.erase("video.avi.cut.sha256"), 1u);
        EXPECT_TRUE(console == FilesIn(dir / "window"));
        EXPECT_EQ(console.size(), static_cast<std::size_t>(row.pieces));
    }
}

// Sets that other tools write, from the console: whole, or refused naming
// the piece and the reason.
TEST(RoundTrip, TheSetsOtherToolsWrite)
{
    const auto sets = [](const std::string& folder) {
        return testfiles::HostPath(std::string(PEER_SETS_DIR) + "/" + folder);
    };
    const testfiles::TempDir out;
    // split writes no .crc file: its sets are joined whole, but nothing could
    // show a lost last slice, and the console says so.
    const struct {
        std::string folder, chosen, restored;
        bool proven;
    } whole[] = {
        {"split-d/3", "f.iso.000", "f.iso", false},
        {"split-d/3", "f.iso.007", "f.iso", false},
        {"split-d/2", "f.iso.05", "f.iso", false},
        {"split-d/4", "f.iso.0001", "f.iso", false},
        {"tc", "fotos.003", "fotos.zip", true},
        // split -n's chunks, split's widened digits and letters, -a 4 past 9.
        {"split-n", "f.bin.003", "f.bin", false},
        {"split-n", "f.iso.ab", "f.iso", false},
        {"split-wide", "f.9005", "f", false},
        {"split-letters", "f.iso.zaab", "f.iso", false},
        {"split-a4", "f.bin.0010", "f.bin", false},
        {"raw-d1", "f.bin.3", "f.bin", false},
    };
    for (const auto& row : whole) {
        SCOPED_TRACE(row.chosen);
        const Result restored = RunCli({"restaurar", In(sets(row.folder), row.chosen), "-o", out.Dir(), "-q"}, ".");
        EXPECT_EQ(restored.exitCode, 0) << restored.err;
        // A numbered set lacks its .crc file; a ".0" set, a header that
        // states the size.
        const std::string why =
            row.folder == "raw-d1"
                ? "\"" + In(sets(row.folder), "f.bin.0") + "\" no indica en una cabecera el tamaño del archivo.\n"
                : "falta \"" + In(sets(row.folder), row.restored + ".crc") + "\", el archivo .crc que lo probaría.\n";
        EXPECT_EQ(restored.out, row.proven ? std::string("Restaurado con éxito\n")
                                           : "Restaurado sin comprobar que esté completo: " + why);
        EXPECT_TRUE(testfiles::Read(In(out.Dir(), row.restored)) ==
                    testfiles::Read(In(sets(row.folder), "source.bin")));
        std::filesystem::remove(testfiles::FsPath(In(out.Dir(), row.restored)));
    }

    // examinar finds the same sets from any piece.
    const struct {
        std::string folder, chosen, summary;
    } examined[] = {
        {"split-wide", "f.9010", "\"f\" dividido en 101 partes"},
        {"split-letters", "f.iso.ab", "\"f.iso\" dividido en 652 partes"},
        {"split-a4", "f.bin.0010", "\"f.bin\" dividido en 12 partes"},
        {"hoz/pieces", "source.bin.12", "\"source.bin\" dividido en 13 partes"},
    };
    for (const auto& row : examined) {
        SCOPED_TRACE(row.chosen);
        const Result shown = RunCli({"examinar", In(sets(row.folder), row.chosen)}, ".");
        EXPECT_NE(shown.out.find("Partes a utilizar para restaurar: " + row.summary + "\n"), std::string::npos)
            << shown.out;
    }

    // Split twice into one folder: refused, naming the slice that shows it.
    const Result resplit = RunCli({"restaurar", In(sets("resplit"), "f.bin.001"), "-o", out.Dir()}, ".");
    EXPECT_EQ(resplit.exitCode, 1);
    EXPECT_EQ(resplit.err, Complaint("Error en archivos: \"f.bin.003\" es más corta que \"f.bin.001\": el juego está "
                                     "incompleto o mezcla dos cortes"));
    const Result leftover = RunCli({"restaurar", In(sets("split-n/n-leftover"), "f.bin.001"), "-o", out.Dir()}, ".");
    EXPECT_EQ(leftover.exitCode, 1);
    EXPECT_EQ(leftover.err, Complaint("Error en archivos: \"f.bin.003\" es más larga que \"f.bin.001\": el juego "
                                      "está incompleto o mezcla dos cortes"));

    // A .crc file whose name cannot be written as it is: the console says so,
    // and restores under the pieces' name.
    const testfiles::TempDir set;
    for (const char* name : {"fotos.001", "fotos.002", "fotos.003"})
        std::filesystem::copy_file(testfiles::FsPath(In(sets("tc"), name)), testfiles::FsPath(In(set.Dir(), name)));
    const std::string crc = testfiles::Read(In(sets("tc"), "fotos.crc"));
    testfiles::Write(In(set.Dir(), "fotos.crc"), "filename=../fotos.zip\r\n" + crc.substr(crc.find("size=")));
    const Result renamed = RunCli({"restaurar", In(set.Dir(), "fotos.001"), "-o", out.Dir(), "-q"}, ".");
    EXPECT_EQ(renamed.exitCode, 0);
    EXPECT_EQ(renamed.err,
              Complaint("\"fotos.crc\" da el nombre \"../fotos.zip\", que no es un nombre de archivo válido: "
                        "se restaura como \"fotos\""));
    EXPECT_TRUE(testfiles::Read(In(out.Dir(), "fotos")) == testfiles::Read(In(sets("tc"), "source.bin")));

    // A file that is no piece of any family is said to be none.
    testfiles::Write(In(set.Dir(), "f.bin"), "data");
    const Result none = RunCli({"examinar", In(set.Dir(), "f.bin")}, ".");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err, Complaint("\"" + In(set.Dir(), "f.bin") +
                                  "\" no es una parte de ningún juego: su nombre no acaba en .cut, .0, .kk0, .0001, "
                                  ".001 ni en otro número de parte."));
}

// The files of a peer's set but those left out, copied into `into`.
void CopyPeerSet(const std::string& folder, const std::string& into, const std::vector<std::string>& leftOut = {})
{
    const std::string from = testfiles::HostPath(std::string(PEER_SETS_DIR) + "/" + folder);
    for (const auto& entry : std::filesystem::directory_iterator(testfiles::FsPath(from))) {
        const std::string name = entry.path().filename().u8string();
        if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end() && entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), testfiles::FsPath(In(into, name)));
    }
}

// examinar and restaurar give the restore page's verdict: proven (exit 0,
// "con éxito"), unproven (examinar 3, restaurar 0 without "con éxito", both
// saying which file would have proved it) or refused (1, with the reason).
TEST(RoundTrip, ExamineAndRestoreGiveOneVerdict)
{
    const testfiles::TempDir cut;
    testfiles::Write(cut / "video.avi", testfiles::Pattern(1000001, 3));
    // The plain cut of a new user: its leading pieces are of one size.
    std::filesystem::create_directory(testfiles::FsPath(cut / "plain"));
    std::filesystem::create_directory(testfiles::FsPath(cut / "listed"));
    ASSERT_EQ(RunCli({"cortar", "video.avi", "-n", "3", "--sin-suma", "-o", "plain", "-q"}, cut.Dir()).exitCode, 0);
    ASSERT_EQ(RunCli({"cortar", "video.avi", "-n", "3", "-o", "listed", "-q"}, cut.Dir()).exitCode, 0);
    for (const char* folder : {"plain", "listed"})
        std::filesystem::remove(testfiles::FsPath(In(cut / folder, "3video.avi.cut")));

    enum class Answer { Proven, Unproven, Refused };
    struct Row {
        const char* what;
        std::function<void(const std::string& into)> make;  // the set, in its folder
        const char* chosen;
        Answer answer;
        // Unproven: the reason; refused: the complaint's reason.
        std::function<std::string(const std::string& pieces)> why;
    };
    const auto peer = [](const char* folder, std::vector<std::string> leftOut) {
        return [folder, leftOut](const std::string& into) { CopyPeerSet(folder, into, leftOut); };
    };
    const auto ours = [&cut](const char* folder) {
        return [&cut, folder](const std::string& into) {
            for (const auto& entry : std::filesystem::directory_iterator(testfiles::FsPath(cut / folder)))
                std::filesystem::copy_file(entry.path(),
                                           testfiles::FsPath(In(into, entry.path().filename().u8string())));
        };
    };
    const Row rows[] = {
        {"a plain cut that lost its last piece", ours("plain"), "1video.avi.cut", Answer::Unproven,
         [](const std::string& p) {
             return "falta \"" + In(p, "video.avi.cut.sha256") + "\", la lista de sumas que lo probaría";
         }},
        {"a cut with its list that lost its last piece", ours("listed"), "2video.avi.cut", Answer::Refused,
         [](const std::string& p) {
             return "Falta la parte \"" + In(p, "3video.avi.cut") + "\", que \"" + In(p, "video.avi.cut.sha256") +
                    "\" incluye en el juego: el archivo no se puede restaurar completo.";
         }},
        {"hoz, whole", peer("hoz/pieces", {}), "source.bin.4", Answer::Proven, nullptr},
        {"hoz, its last piece lost", peer("hoz/pieces", {"source.bin.12"}), "source.bin.0", Answer::Refused,
         [](const std::string& p) {
             return "La cabecera de \"" + In(p, "source.bin.0") +
                    "\" indica un archivo de 1234567 bytes, pero las partes contienen 1228800.";
         }},
        {"7-Zip volumes, the last one lost", peer("7z/vol", {"a.7z.005"}), "a.7z.001", Answer::Unproven,
         [](const std::string& p) { return "falta \"" + In(p, "a.7z.crc") + "\", el archivo .crc que lo probaría"; }},
        {"split with its .crc file", peer("split", {"source.bin"}), "peli.mkv.004", Answer::Proven, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const testfiles::TempDir folder;
        const std::string pieces = folder.Dir();
        row.make(pieces);
        const std::string chosen = In(pieces, row.chosen);
        const testfiles::TempDir out;
        const Result examined = RunCli({"examinar", chosen}, ".");
        const Result restored = RunCli({"restaurar", chosen, "-o", out.Dir(), "-q"}, ".");
        switch (row.answer) {
        case Answer::Proven:
            EXPECT_EQ(examined.exitCode, 0) << examined.err;
            EXPECT_EQ(examined.err, "");
            EXPECT_EQ(restored.exitCode, 0) << restored.err;
            EXPECT_EQ(restored.out, "Restaurado con éxito\n");
            break;
        case Answer::Unproven:
            EXPECT_EQ(examined.exitCode, 3) << examined.err;
            EXPECT_NE(
                examined.out.find("\nNo se puede comprobar que el juego esté completo: " + row.why(pieces) + ".\n"),
                std::string::npos)
                << examined.out;
            EXPECT_EQ(restored.exitCode, 0) << restored.err;
            EXPECT_EQ(restored.out, "Restaurado sin comprobar que esté completo: " + row.why(pieces) + ".\n");
            break;
        case Answer::Refused:
            EXPECT_EQ(examined.exitCode, 1);
            EXPECT_EQ(examined.err, Complaint(row.why(pieces)));
            EXPECT_EQ(restored.exitCode, 1);
            EXPECT_EQ(restored.err, Complaint("Error en archivos: " + row.why(pieces)));
            EXPECT_TRUE(std::filesystem::is_empty(testfiles::FsPath(out.Dir())));
            break;
        }
    }
}

// A .crc file that names a file of the set itself: restored into the
// pieces' own folder, the set is kept, the file takes the pieces' name and
// the console says why.
TEST(RoundTrip, ACrcNameNeverReplacesTheSetsOwnFiles)
{
    const std::string source =
        testfiles::Read(testfiles::HostPath(std::string(PEER_SETS_DIR) + "/crc-names/source.bin"));
    for (const char* given : {"piece", "crc", "later"}) {
        SCOPED_TRACE(given);
        const testfiles::TempDir set;
        CopyPeerSet("crc-names/" + std::string(given), set.Dir());
        const auto before = testfiles::FolderSnapshot(set.Dir());
        const std::string crc = testfiles::Read(In(set.Dir(), "fotos.zip.crc"));
        const std::string name = crc.substr(9, crc.find('\r') - 9);
        const Result restored = RunCli({"restaurar", "fotos.zip.002", "-q"}, set.Dir());
        EXPECT_EQ(restored.exitCode, 0) << restored.err;
        EXPECT_EQ(restored.out, "Restaurado con éxito\n");
        EXPECT_EQ(restored.err,
                  Complaint("\"fotos.zip.crc\" da el nombre \"" + name + "\", que en el directorio de salida es \"" +
                            In(set.Dir(), name) + "\", un archivo del propio juego: se restaura como \"fotos.zip\""));
        auto after = testfiles::FolderSnapshot(set.Dir());
        ASSERT_EQ(after.count("fotos.zip"), 1u);
        EXPECT_TRUE(after["fotos.zip"] == source);
        after.erase("fotos.zip");
        EXPECT_TRUE(after == before);
    }
}

TEST(RoundTrip, ExamineShowsWhatTheRestorePageShows)
{
    const testfiles::TempDir dir;
    for (int n = 1; n <= 3; ++n)
        testfiles::Write(dir / (std::to_string(n) + "video.avi.cut"), testfiles::Pattern(1000000, n));
    const Result shown = RunCli({"examinar", "2video.avi.cut"}, dir.Dir());
    // No list: the set is shown, and the exit code tells a script that
    // nothing could check it.
    EXPECT_EQ(shown.exitCode, 3);
    EXPECT_EQ(shown.err, "");
    EXPECT_EQ(shown.out, "Archivo a restaurar: 2video.avi.cut\n"
                         "Archivo restaurado: video.avi\n"
                         "Tamaño restaurado: 2929 KB (" +
                             Decimal("2", "863") +
                             " MB)\n"
                             "Partes a utilizar para restaurar: \"video.avi\" dividido en 3 partes\n"
                             "Parte 1: 1video.avi.cut (1000000 bytes)\n"
                             "Parte 2: 2video.avi.cut (1000000 bytes)\n"
                             "Parte 3: 3video.avi.cut (1000000 bytes)\n"
                             "Primera parte que falta: 4video.avi.cut\n"
                             "No se puede comprobar que el juego esté completo: falta \"" +
                             In(dir.Dir(), "video.avi.cut.sha256") + "\", la lista de sumas que lo probaría.\n");

    // A gap: the set ends before the first missing piece, and the piece
    // behind it is named as the reason the set cannot be restored.
    std::filesystem::rename(std::filesystem::path(dir / "3video.avi.cut"),
                            std::filesystem::path(dir / "4video.avi.cut"));
    const Result gap = RunCli({"info", "4video.avi.cut"}, dir.Dir());
    EXPECT_EQ(gap.exitCode, 1);
    EXPECT_EQ(gap.out, "Archivo a restaurar: 4video.avi.cut\n"
                       "Archivo restaurado: video.avi\n"
                       "Tamaño restaurado: 1953 KB (" +
                           Decimal("1", "908") +
                           " MB)\n"
                           "Partes a utilizar para restaurar: \"video.avi\" dividido en 2 partes\n"
                           "Parte 1: 1video.avi.cut (1000000 bytes)\n"
                           "Parte 2: 2video.avi.cut (1000000 bytes)\n"
                           "Primera parte que falta: 3video.avi.cut\n");
    // The same verdict as the restore's, in the same words.
    EXPECT_EQ(gap.err, Complaint(GapIn(dir.Dir(), "3video.avi.cut", "4video.avi.cut")));

    // The restore refuses the set, naming both pieces, and writes nothing.
    const testfiles::TempDir out;
    const Result refused = RunCli({"restaurar", "1video.avi.cut", "-o", out.Dir()}, dir.Dir());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, Complaint("Error en archivos: " + GapIn(dir.Dir(), "3video.avi.cut", "4video.avi.cut")));
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(out.Dir())));

    // Without its first piece the set is shown empty, and said to be unusable.
    std::filesystem::remove(std::filesystem::path(dir / "1video.avi.cut"));
    const Result empty = RunCli({"info", "4video.avi.cut"}, dir.Dir());
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.out, "Archivo a restaurar: 4video.avi.cut\n"
                         "Archivo restaurado: video.avi\n"
                         "Tamaño restaurado: 0 KB (0 MB)\n"
                         "Partes a utilizar para restaurar: \"video.avi\" dividido en 0 partes\n"
                         "Primera parte que falta: 1video.avi.cut\n");
    EXPECT_EQ(empty.err, Complaint(GapIn(dir.Dir(), "1video.avi.cut", "2video.avi.cut")));
}

// A name in any script, given on the command line, cut, examined and
// restored byte for byte; the output names it as it is. On Windows the
// program reads the UTF-16 command line and writes UTF-8 into a file;
// natively names are bytes, here UTF-8.
TEST(RoundTrip, NamesInEveryScript)
{
    for (const std::string name :
         {"vídeo ñandú.avi", "Видео отпуск.avi", "Διακοπές.mkv", "表ソ予 ビデオ.mp4", "clip 😀.avi", "ñ€.bin"}) {
        SCOPED_TRACE(name);
        const testfiles::TempDir dir;
        const std::string source = testfiles::Pattern(20000, 6);
        testfiles::Write(In(dir.Dir(), name), source);
        const Result cut = RunCli({"cortar", name, "-n", "4"}, dir.Dir());
        ASSERT_EQ(cut.exitCode, 0) << cut.err;
        EXPECT_TRUE(platform::IsPresentFile(In(dir.Dir(), "4" + name + ".cut")));
        const Result shown = RunCli({"examinar", "3" + name + ".cut"}, dir.Dir());
        EXPECT_EQ(shown.exitCode, 0);
        const std::string expected =
            "Archivo a restaurar: 3" + name + ".cut\nArchivo restaurado: " + name + "\n" +
            "Tamaño restaurado: 19 KB (" + Decimal("0", "01908") + " MB)\n" + "Partes a utilizar para restaurar: \"" +
            name + "\" dividido en 4 partes\n" + "Comprobado con: " + name + ".cut.sha256\n" + "Parte 1: 1" + name +
            ".cut (4000 bytes): correcta\nParte 2: 2" + name + ".cut (4000 bytes): correcta\nParte 3: 3" + name +
            ".cut (4000 bytes): correcta\nParte 4: 4" + name +
            ".cut (8000 bytes): correcta\nPrimera parte que falta: 5" + name + ".cut\nArchivo restaurado: correcto\n";
        EXPECT_EQ(shown.out, expected);
        std::filesystem::create_directory(testfiles::FsPath(dir / "out"));
        ASSERT_EQ(RunCli({"restaurar", "3" + name + ".cut", "-o", "out"}, dir.Dir()).exitCode, 0);
        EXPECT_TRUE(testfiles::Read(In(In(dir.Dir(), "out"), name)) == source);

        const Result missing = RunCli({"restaurar", "x" + name}, dir.Dir());
        EXPECT_EQ(missing.err, "talvador-cli: x" + name + ": no existe\n");
    }
}

#ifndef _WIN32
// Natively the program's own texts take the encoding of the user's locale,
// here Latin-1; a name stays the bytes it is.
TEST(RoundTrip, OwnTextsInTheLocalesEncoding)
{
    const testfiles::TempDir dir;
    const std::string name = "vídeo.avi";  // UTF-8 on disk
    testfiles::Write(In(dir.Dir(), name), testfiles::Pattern(20000, 4));
    ASSERT_EQ(RunCli({"cortar", name, "-n", "2", "-q"}, dir.Dir()).exitCode, 0);
    const std::vector<std::string> latin1{"LC_ALL=es_ES.ISO-8859-1", "LOCPATH=" TEST_LOCALES_DIR};
    cli_test::Process examine({"examinar", "1" + name + ".cut"}, dir.Dir(), cli_test::Console::Inherited, latin1);
    const Result shown = examine.Wait();
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("Archivo restaurado: v\xC3\xAD"
                             "deo.avi\nTama\xF1o restaurado: 19 KB (0,01908 MB)\n"),
              std::string::npos)
        << shown.out;
    cli_test::Process cut({"cortar", name, "-n", "12"}, dir.Dir(), cli_test::Console::Inherited, latin1);
    EXPECT_EQ(cut.Wait().err,
              "talvador-cli: n\xFAmero de piezas no v\xE1lido '12' (de 2 a 9); pruebe 'talvador-cli --help'\n");
}
#endif

// A relative path that makes an absolute one of more than 300 characters:
// the console makes it absolute, and the cut and the restore work there.
TEST(RoundTrip, PathsPastMaxPath)
{
    const testfiles::TempDir dir;
    std::string relative;
    for (const char letter : {'a', 'b', 'c'}) {
        relative += (relative.empty() ? "" : std::string(1, kSep)) + std::string(100, letter);
        std::filesystem::create_directory(testfiles::FsPath(In(dir.Dir(), relative)));
    }
    const std::string name = "Видео " + std::string(40, 'v') + ".avi";
    const std::string path = In(In(dir.Dir(), relative), name);
    ASSERT_GT(path.size(), 300u);
    const std::string source = testfiles::Pattern(30000, 8);
    testfiles::Write(path, source);
    const Result cut = RunCli({"cortar", In(relative, name), "-n", "3", "-o", relative}, dir.Dir());
    ASSERT_EQ(cut.exitCode, 0) << cut.err;
    const std::string out = In(In(dir.Dir(), relative), "out");
    std::filesystem::create_directory(testfiles::FsPath(out));
    const Result restored =
        RunCli({"restaurar", In(relative, "2" + name + ".cut"), "-o", In(relative, "out")}, dir.Dir());
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(restored.out, "Restaurado con éxito\n");
    EXPECT_TRUE(testfiles::Read(In(out, name)) == source);
}

// Sets written by hoz, a real splitter of the ".0" family: a header on the
// first piece, 13 pieces, numbers past 9 unpadded.
TEST(RoundTrip, HozSets)
{
    const std::string sets = testfiles::HostPath(std::string(PEER_SETS_DIR) + "/hoz");
    const testfiles::TempDir out;
    const std::string first = In(In(sets, "pieces"), "source.bin.0");
    const Result shown = RunCli({"examinar", first});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("Partes a utilizar para restaurar: \"source.bin\" dividido en 13 partes\n"),
              std::string::npos)
        << shown.out;
    const Result restored = RunCli({"restaurar", first, "-o", out.Dir()});
    EXPECT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(restored.out, "Restaurado con éxito\n");
    const std::string source = testfiles::Read(In(sets, "source.bin"));
    ASSERT_EQ(source.size(), 1234567u);
    EXPECT_TRUE(testfiles::Read(out / "source.bin") == source);
}

// A header as every header is laid out: five "?", 4 bytes, five "?" (the
// 14 fixed bytes), then three fields, each followed by five "?".
std::string Header(const std::string& fixed14, const std::string& field1)
{
    return fixed14 + field1 + "????" + "b?" + "????" + "c?" + "????";
}

// ".kk0" and ".0001" sets (and a ".0" one made by hand), each with a header
// on its first piece and on a later one.
TEST(RoundTrip, ForeignSetsWithHeaders)
{
    struct Family {
        const char* first;
        std::vector<std::string> names;
    };
    const Family families[] = {
        {"v.avi.kk0", {"v.avi.kk0", "v.avi.kk1", "v.avi.kk2", "v.avi.kk3"}},
        {"v.avi.0001", {"v.avi.0001", "v.avi.0002", "v.avi.0003", "v.avi.0004"}},
        {"v.avi.0", {"v.avi.0", "v.avi.1", "v.avi.2", "v.avi.3"}},
    };
    const std::string data = testfiles::Pattern(35000, 8);
    for (const Family& family : families) {
        SCOPED_TRACE(family.first);
        const testfiles::TempDir dir;
        testfiles::Write(dir / family.names[0], Header("?????hhhh?????", "KFK?") + data.substr(0, 10000));
        testfiles::Write(dir / family.names[1], data.substr(10000, 10000));
        testfiles::Write(dir / family.names[2], Header("?????h?hh?????", "a?") + data.substr(20000, 10000));
        testfiles::Write(dir / family.names[3], data.substr(30000));
        const Result shown = RunCli({"info", family.first}, dir.Dir());
        // These headers state no size: nothing could show a lost last piece.
        EXPECT_EQ(shown.exitCode, 3) << shown.err;
        EXPECT_NE(shown.out.find("No se puede comprobar que el juego esté completo: \"" + (dir / family.first) +
                                 "\" no indica en una cabecera el tamaño del archivo.\n"),
                  std::string::npos)
            << shown.out;
        EXPECT_NE(shown.out.find("Archivo restaurado: v.avi\n"), std::string::npos) << shown.out;
        EXPECT_NE(shown.out.find("\"v.avi\" dividido en 4 partes\n"), std::string::npos) << shown.out;
        std::filesystem::create_directory(std::filesystem::path(dir / "out"));
        const Result restored = RunCli({"restaurar", family.first, "-o", "out"}, dir.Dir());
        EXPECT_EQ(restored.exitCode, 0) << restored.err;
        EXPECT_TRUE(testfiles::Read(In(dir / "out", "v.avi")) == data);
    }
}

}  // namespace
