// The command line as users get it wrong and right: every bad invocation
// gets one line on stderr, its exit code and nothing written; the good
// ones run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_process.h"
#include "faults/fault_checks.h"
#include "test_files.h"

namespace {

using cli_test::Complaint;
using cli_test::Result;
using cli_test::RunCli;
using cli_test::UsageComplaint;

// The expected texts join a folder and a file name with this character, a backslash on Windows and
// a slash elsewhere, so one table of messages holds on both.
const char kSep = std::filesystem::path::preferred_separator;

// Every file under a folder with its bytes, to see that nothing was written.
std::map<std::string, std::string> Snapshot(const std::string& dir)
{
    // Keyed by path and sorted, so two snapshots compare with == whatever order the directory
    // iterator lists the entries in. A file added, removed or changed by a single byte makes the
    // maps differ.
    std::map<std::string, std::string> files;
    // Folders go in under a fixed marker because they have no bytes to read; an empty folder left
    // behind by a run still shows as a new key.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(dir)))
        files[entry.path().string()] = entry.is_regular_file() ? testfiles::Read(entry.path().string()) : "<dir>";
    return files;
}

// GoogleTest builds a new fixture for each test, so tests never see each other's files. The rows
// within one test do share the folder, and what one row leaves there is what the next one finds.
class Invocations : public testing::Test {
protected:
    void SetUp() override
    {
        // The size fixes the piece counts expected further on: at 4k, for example, two pieces hold
        // 8192 bytes and a third takes the other 1808, giving "Cortes: 3".
        testfiles::Write(dir / "video.avi", testfiles::Pattern(10000));
        // Two bytes are refused even for the default cut in 2 pieces, which makes this the file
        // for the "too small for the count" row.
        testfiles::Write(dir / "tiny.bin", "ab");
        testfiles::Write(dir / "empty.bin", "");
        // A lone fifth piece: the restore has to report piece 1 as missing while a later piece
        // exists.
        testfiles::Write(dir / "5video.avi.cut", testfiles::Pattern(100));
        std::filesystem::create_directory(std::filesystem::path(dir / "carpeta"));
        // Named like a piece, so a refusal as a directory cannot be put down to the extension.
        std::filesystem::create_directory(std::filesystem::path(dir / "carpeta.cut"));
    }

    // Passed to each run as its directory, which is why the rows can name files relatively, as
    // "video.avi".
    testfiles::TempDir dir;
};

// One bad command line and the full answer it must get. In the table, exit code 2 goes with usage
// errors and 1 with files that are missing, of the wrong kind, too small or from an incomplete
// set.
struct Refusal {
    std::vector<std::string> arguments;
    int exitCode;
    std::string err;  // the whole of stderr, in Windows-1252
};

// Each row is run against the same folder and checked for exit code, exact stderr, empty stdout
// and an unchanged folder. A new refusal needs only a new row, provided the files it names are
// made in SetUp.
TEST_F(Invocations, RefusedWithOneLineAndNothingWritten)
{
    // The common start of the messages about -n, used alike for counts below the range, above it
    // and not written in digits. The row adds the value as typed and the range: "1" gives "número
    // de piezas no válido '1' (de 2 a 9)".
    const std::string tooLarge = "número de piezas no válido ";
    const std::string badBlock = "tamaño de bloque no válido ";
    // The row "9999999999G" belongs here because of its magnitude: at 2^30 bytes to the G it is
    // about 1.07e19, beyond the signed 64-bit limit of about 9.22e18, and it must be refused, not
    // wrapped into some usable size.
    const std::string badSize = "tamaño no válido ";
    // The table is built inside the test because its last row quotes the temporary folder's path,
    // known only at run time.
    const Refusal rows[] = {
        // The verb.
        {{}, 2, UsageComplaint("falta la orden (cortar, restaurar o examinar)")},
        {{"partir", "video.avi"}, 2, UsageComplaint("orden desconocida 'partir'")},
        {{"Cortar", "video.avi"}, 2, UsageComplaint("orden desconocida 'Cortar'")},
        {{"-n", "3", "cortar", "video.avi"}, 2, UsageComplaint("opción desconocida '-n' antes de la orden")},
        {{"--version", "x"}, 2, UsageComplaint("sobra el argumento 'x'")},
        // The operand.
        {{"cortar"}, 2, UsageComplaint("falta el archivo a cortar")},
        {{"cut", "-n", "3"}, 2, UsageComplaint("falta el archivo a cortar")},
        {{"restaurar"}, 2, UsageComplaint("falta la pieza")},
        {{"info"}, 2, UsageComplaint("falta la pieza")},
        {{"cortar", "video.avi", "otro"}, 2, UsageComplaint("sobra el argumento 'otro'")},
        {{"examinar", "5video.avi.cut", "x"}, 2, UsageComplaint("sobra el argumento 'x'")},
        // Piece counts 2 to 9, digits only.
        {{"cortar", "video.avi", "-n", "1"}, 2, UsageComplaint(tooLarge + "'1' (de 2 a 9)")},
        {{"cortar", "video.avi", "-n", "10"}, 2, UsageComplaint(tooLarge + "'10' (de 2 a 9)")},
        {{"cortar", "video.avi", "-n", "-3"}, 2, UsageComplaint(tooLarge + "'-3' (de 2 a 9)")},
        {{"cortar", "video.avi", "-n", "3x"}, 2, UsageComplaint(tooLarge + "'3x' (de 2 a 9)")},
        {{"cortar", "video.avi", "-n", "2.5"}, 2, UsageComplaint(tooLarge + "'2.5' (de 2 a 9)")},
        {{"cortar", "video.avi", "-n", ""}, 2, UsageComplaint(tooLarge + "'' (de 2 a 9)")},
        {{"cortar", "video.avi", "--piezas=99999999999999999999"},
         2,
         UsageComplaint(tooLarge + "'99999999999999999999' (de 2 a 9)")},
        // Blocks 1 to 100,000 bytes.
        {{"cortar", "video.avi", "-b", "0"}, 2, UsageComplaint(badBlock + "'0' (de 1 a 100000 bytes)")},
        {{"cortar", "video.avi", "-b", "100001"}, 2, UsageComplaint(badBlock + "'100001' (de 1 a 100000 bytes)")},
        {{"cortar", "video.avi", "-b", "5K"}, 2, UsageComplaint(badBlock + "'5K' (de 1 a 100000 bytes)")},
        // Sizes: bytes, K, M or G.
        {{"cortar", "video.avi", "-t", "0"}, 2, UsageComplaint(badSize + "'0' (bytes, o con K, M o G, o fat32)")},
        {{"cortar", "video.avi", "-t", "25MB"}, 2, UsageComplaint(badSize + "'25MB' (bytes, o con K, M o G, o fat32)")},
        {{"cortar", "video.avi", "-t", "K"}, 2, UsageComplaint(badSize + "'K' (bytes, o con K, M o G, o fat32)")},
        {{"cortar", "video.avi", "-t", "9999999999G"},
         2,
         UsageComplaint(badSize + "'9999999999G' (bytes, o con K, M o G, o fat32)")},
        {{"cortar", "video.avi", "-t", "fat3"}, 2, UsageComplaint(badSize + "'fat3' (bytes, o con K, M o G, o fat32)")},
        // -n and -t together; the join scripts go with a cut by size.
        {{"cortar", "video.avi", "-n", "3", "-t", "4000"},
         2,
         UsageComplaint("-n y -t no van juntas: -n da el número de piezas, -t su tamaño")},
        {{"cortar", "video.avi", "--guion"},
         2,
         UsageComplaint("--guion va con -t: los guiones unen un juego .001, .002...")},
        // Missing values and unknown options, each verb with its own.
        {{"cortar", "video.avi", "-n"}, 2, UsageComplaint("falta el valor de la opción '-n'")},
        {{"cortar", "video.avi", "-o"}, 2, UsageComplaint("falta el valor de la opción '-o'")},
        {{"restaurar", "5video.avi.cut", "--salida"}, 2, UsageComplaint("falta el valor de la opción '--salida'")},
        // A value given to a flag: the flag as written, never a NUL byte or another option's letter.
        {{"cortar", "video.avi", "--sin-suma=yes"}, 2, UsageComplaint("la opción '--sin-suma' no lleva valor")},
        {{"cortar", "video.avi", "--no-checksum=1"}, 2, UsageComplaint("la opción '--no-checksum' no lleva valor")},
        {{"restaurar", "5video.avi.cut", "--silencioso=no"},
         2,
         UsageComplaint("la opción '--silencioso' no lleva valor")},
        {{"examinar", "5video.avi.cut", "--ayuda=1"}, 2, UsageComplaint("la opción '--ayuda' no lleva valor")},
        {{"examinar", "5video.avi.cut", "--sin-suma=yes"}, 2, UsageComplaint("opción desconocida '--sin-suma'")},
        {{"cortar", "video.avi", "-o", ""}, 2, UsageComplaint("el directorio de -o está vacío")},
        {{"cortar", "video.avi", "-x"}, 2, UsageComplaint("opción desconocida '-x'")},
        {{"cortar", "video.avi", "--nada=3"}, 2, UsageComplaint("opción desconocida '--nada'")},
        {{"restaurar", "5video.avi.cut", "-n", "3"}, 2, UsageComplaint("opción desconocida '-n'")},
        {{"examinar", "5video.avi.cut", "-q"}, 2, UsageComplaint("opción desconocida '-q'")},
        {{"examinar", "5video.avi.cut", "-o", "carpeta"}, 2, UsageComplaint("opción desconocida '-o'")},
        // Files: missing, directories, and sources too small for the count.
        {{"cortar", "nada.avi"}, 1, Complaint("nada.avi: no existe")},
        {{"cortar", "carpeta"}, 1, Complaint("carpeta: es un directorio")},
        {{"cortar", "video.avi", "-o", "nada"}, 1, Complaint("nada: el directorio no existe")},
        {{"cortar", "video.avi", "-o", "tiny.bin"}, 1, Complaint("tiny.bin: no es un directorio")},
        {{"cortar", "tiny.bin"}, 1, Complaint("tiny.bin: tiene 2 bytes: no se puede cortar en 2 piezas")},
        {{"cortar", "empty.bin", "-n", "9"}, 1, Complaint("empty.bin: tiene 0 bytes: no se puede cortar en 9 piezas")},
        {{"cortar", "empty.bin", "-t", "1"}, 1, Complaint("empty.bin: tiene 0 bytes: no hay nada que cortar")},
        {{"restaurar", "nada.cut"}, 1, Complaint("nada.cut: no existe")},
        {{"restaurar", "carpeta.cut"}, 1, Complaint("carpeta.cut: es un directorio")},
        {{"restaurar", "5video.avi.cut", "-o", "nada"}, 1, Complaint("nada: el directorio no existe")},
        {{"examinar", "nada.0"}, 1, Complaint("nada.0: no existe")},
        // A set without its first piece restores nothing.
        {{"restaurar", "5video.avi.cut"},
         1,
         Complaint("Error en archivos: Falta la parte \"" + dir.Dir() + kSep +
                   "1video.avi.cut\", pero existe la parte posterior \"" + dir.Dir() + kSep +
                   "5video.avi.cut\": el archivo no se puede restaurar completo.")},
    };
    // Taken once, before the first row, so every row is held to the original state. A row that
    // writes something therefore fails itself and also the rows after it; look at the first
    // failure.
    const auto before = Snapshot(dir.Dir());
    for (const Refusal& row : rows) {
        std::string shown;
        // The brackets keep empty arguments visible: "-n" followed by an empty value shows as "
        // [-n] []".
        for (const std::string& argument : row.arguments)
            shown += " [" + argument + "]";
        SCOPED_TRACE(shown);
        const Result result = RunCli(row.arguments, dir.Dir());
        // EXPECT rather than ASSERT, so that one wrong row does not stop the remaining ones from
        // being run.
        EXPECT_EQ(result.exitCode, row.exitCode);
        EXPECT_EQ(result.err, row.err);
        EXPECT_EQ(result.out, "");
        // Compared within the loop, so the trace names the row that touched the folder.
        EXPECT_EQ(Snapshot(dir.Dir()), before);
    }
}

// A cut by size into more pieces than a cut writes is refused as a usage
// error, with the count it would take; one into more than 100 says the
// count before it starts, and asks nothing.
TEST_F(Invocations, ACutBySizeSaysOrRefusesItsCount)
{
    // With 60000 bytes, pieces of 1 byte would be 60000, over the limit of 50000. Pieces of 599
    // bytes make 100 full ones (59900 bytes) and one of 100, so 101: the smallest count above the
    // 100 from which it is announced.
    testfiles::Write(dir / "big.bin", testfiles::Pattern(60000));
    const auto before = Snapshot(dir.Dir());
    const Result refused = RunCli({"cortar", "big.bin", "-t", "1"}, dir.Dir());
    // A usage error's exit code, although the refusal depends on the size of the file and its text
    // comes without the usage hint.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, Complaint("big.bin: en piezas de 1 bytes serían 60000 piezas (50000 como mucho)"));
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(Snapshot(dir.Dir()), before);

    // Made only after the comparison above, since a new folder would itself count as a change in
    // the snapshot.
    std::filesystem::create_directory(std::filesystem::path(dir / "out"));
    const Result many = RunCli({"cortar", "big.bin", "-t", "599", "-o", "out", "-q"}, dir.Dir());
    EXPECT_EQ(many.exitCode, 0) << many.err;
    // The run has -q, so this also shows that the option does not silence the announcement of the
    // count, which must come first.
    EXPECT_EQ(many.out, "Se escriben 101 piezas de 599 bytes (la última de 100)\nCortes: 101\n"
                        "Archivo talvado con exito\n");
    EXPECT_TRUE(testfiles::Exists(dir / (std::string("out") + kSep + "big.bin.101")));
    // Together with the line above, this pins the numbering: it reaches 101 and goes no further.
    EXPECT_FALSE(testfiles::Exists(dir / (std::string("out") + kSep + "big.bin.102")));
}

// An output directory on a read-only disk: the system's reason after the
// name, exit code 1, nothing written.
TEST_F(Invocations, OutputDirectoryThatTakesNoFiles)
{
    faults::SmallDisk readOnly("readonly", 4, true);
    SKIP_WITHOUT(readOnly);
    const auto before = Snapshot(dir.Dir());
    // The first list spells out its type so that the compiler can deduce the element type of the
    // range; the bare list after it then converts. The restore row names a piece whose set has a
    // gap, yet the complaint expected is the directory's, so the directory has to be reported
    // ahead of the gap.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"cortar", "video.avi", "-o", readOnly.Dir()},
          {"restaurar", "5video.avi.cut", "-o", readOnly.Dir()}}) {
        const Result result = RunCli(arguments, dir.Dir());
        EXPECT_EQ(result.exitCode, 1);
        const std::string said = "talvador-cli: " + readOnly.Dir() + ": no se puede escribir en el directorio: ";
        // rfind with position 0 can match only at the start, so this is a "begins with" test. The
        // rest of the line is the system's own wording, which is not compared.
        EXPECT_EQ(result.err.rfind(said, 0), 0u) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(Snapshot(dir.Dir()), before);
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(readOnly.Dir())));
}

// Files present but not to be opened (the source, the chosen piece, a later
// piece): the system's reason after the name, exit code 1, nothing written.
TEST_F(Invocations, FilesThatCannotBeOpened)
{
    std::filesystem::create_directory(std::filesystem::path(dir / "out"));
    // With the fixture's piece 5 these form a set with a gap after piece 2. The rows below still
    // expect the file that cannot be opened to be named, so that failure must be reported in place
    // of the gap.
    testfiles::Write(dir / "1video.avi.cut", testfiles::Pattern(100));
    testfiles::Write(dir / "2video.avi.cut", testfiles::Pattern(100));
    // The file made impossible to open and the command that runs into it. In the last row the two
    // differ: piece 1 is chosen and piece 2 is the one held.
    const struct {
        const char* held;
        std::vector<std::string> arguments;
    } rows[] = {
        {"video.avi", {"cortar", "video.avi", "-o", "out"}},
        {"2video.avi.cut", {"restaurar", "2video.avi.cut", "-o", "out"}},
        {"2video.avi.cut", {"examinar", "1video.avi.cut"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments[0]);
        // Read before the file is held, while it can still be opened.
        const std::string bytes = testfiles::Read(dir / row.held);
        {
            // Holds the file until the inner block ends, so the run and its checks have to stay
            // inside that block.
            const testfiles::Unopenable held(dir / row.held);
            ASSERT_TRUE(held.Ok());
            const Result result = RunCli(row.arguments, dir.Dir());
            EXPECT_EQ(result.exitCode, 1);
            // The file that cannot be opened, as given or as found in the set.
            const std::string named =
                "talvador-cli: " + (row.held == row.arguments[1] ? row.arguments[1] : dir / row.held) + ": ";
            EXPECT_EQ(result.err.rfind(named, 0), 0u) << result.err;
            // The extra 1 allows for the line's end: the message must have at least one more
            // character after the name, whatever the system's wording is.
            EXPECT_GT(result.err.size(), named.size() + 1) << "no reason given";
            EXPECT_EQ(result.out, "");
            EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(dir / "out")));
        }
        // Written back only once `held` has been destroyed. Two rows in succession use piece 2,
        // and each needs it whole at its start.
        testfiles::Write(dir / row.held, bytes);
    }
}

// A command line that must succeed and its whole stdout. Exit code 0 and an empty stderr are
// common to all the rows, so they are not stored.
struct Accepted {
    std::vector<std::string> arguments;
    std::string out;
};

// The forms of each option, the aliases and the edges of the ranges.
TEST_F(Invocations, AcceptedForms)
{
    // The order matters: the restores read the "out" folder left by the cut just before them, the
    // one into 3 pieces, so a cut by size placed between would take their .cut files away. The
    // counts follow from the 10000 bytes: 6667 leaves 3333 for a second piece, and 1k fills nine
    // pieces (9216 bytes) and leaves 784 for a tenth. FAT32 gives one piece, which a cut by size
    // may make although -n starts at 2.
    const Accepted rows[] = {
        // A cut by size first: the restores below take the last own set.
        {{"cortar", "video.avi", "-t", "6667", "-q", "-o", "out"}, "Cortes: 2\nArchivo talvado con exito\n"},
        {{"cortar", "video.avi", "--tamano=4k", "-o", "out"}, "Cortes: 3\nArchivo talvado con exito\n"},
        {{"cortar", "video.avi", "--tamaño=1k", "--guion", "-o", "out"}, "Cortes: 10\nArchivo talvado con exito\n"},
        {{"cortar", "video.avi", "-t", "FAT32", "-o", "out"}, "Cortes: 1\nArchivo talvado con exito\n"},
        {{"cortar", "video.avi", "-o", "out"}, "Archivo talvado con exito\n"},
        {{"cut", "video.avi", "-n", "2", "-b", "1", "-o", "out"}, "Archivo talvado con exito\n"},
        {{"cortar", "-n9", "-b100000", "-oout", "video.avi"}, "Archivo talvado con exito\n"},
        {{"cortar", "video.avi", "--piezas=3", "--bloque=7", "--salida=out", "--silencioso"},
         "Archivo talvado con exito\n"},
        {{"restaurar", "out/1video.avi.cut", "-o", "back"}, "Restaurado con éxito\n"},
        {{"restore", "out/2video.avi.cut", "--salida=back", "-q"}, "Restaurado con éxito\n"},
        {{"--version"}, "talvador-cli 2.1.0.0\n"},
        {{"-V"}, "talvador-cli 2.1.0.0\n"},
    };
    for (const Accepted& row : rows) {
        std::string shown;
        for (const std::string& argument : row.arguments)
            shown += " [" + argument + "]";
        SCOPED_TRACE(shown);
        const bool cut = row.arguments[0] == "cortar" || row.arguments[0] == "cut";
        if (cut) {
            // Every cut starts with an empty folder, so the piece looked for afterwards cannot
            // come from an earlier row. It is not emptied for the restores, which need its
            // contents.
            std::filesystem::remove_all(std::filesystem::path(dir / "out"));
            std::filesystem::create_directory(std::filesystem::path(dir / "out"));
        } else if (row.arguments[0][0] != '-') {
            // On the second restore the folder already exists; create_directory then returns false
            // without raising an error.
            std::filesystem::create_directory(std::filesystem::path(dir / "back"));
            // Removes what the previous restore wrote, so the bytes compared below are this row's
            // own. Removing a file that is not there is no error either, which covers the first
            // restore.
            std::filesystem::remove(std::filesystem::path(dir / (std::string("back") + kSep + "video.avi")));
        }
        const Result result = RunCli(row.arguments, dir.Dir());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, "");
        // The prefix "--tama" matches both --tamano and --tamaño without depending on how the ñ is
        // encoded. The short option is matched only when it stands apart from its value, as it
        // does in the rows here; a row with "-t4k" would be taken for a cut by count.
        const bool bySize = std::any_of(row.arguments.begin(), row.arguments.end(),
                                        [](const std::string& a) { return a == "-t" || a.rfind("--tama", 0) == 0; });
        if (cut) {
            // The name of the first piece tells which kind of set was written: "video.avi.001" for
            // a cut by size, "1video.avi.cut" for a cut by count.
            EXPECT_TRUE(
                testfiles::Exists(dir / (std::string("out") + kSep + (bySize ? "video.avi.001" : "1video.avi.cut"))));
        } else if (row.arguments[0][0] != '-') {
            // The same call that filled video.avi in SetUp, so it yields the original bytes
            // without reading the source again. Changing the size there means changing it here.
            EXPECT_EQ(testfiles::Read(dir / (std::string("back") + kSep + "video.avi")), testfiles::Pattern(10000));
        }
    }
}

// Help is a success wherever it is asked for, alone or after a verb or its alias: exit code 0, the
// text on stdout, nothing on stderr, and the same checks for every form.
TEST_F(Invocations, Help)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--ayuda"}, {"cortar", "--help"}, {"info", "-h"}}) {
        const Result result = RunCli(arguments, dir.Dir());
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
        // The help must not contain this phrase: a restore can start from any piece, as the last
        // fragment checked below says.
        EXPECT_EQ(result.out.find("desde la primera pieza"), std::string::npos) << result.out;
        const std::string usage =
            "Uso: talvador-cli cortar ARCHIVO [-n PIEZAS | -t TAMAÑO [--guion]] [-b BLOQUE] [-o DIRECTORIO]\n";
        // The usage line has to open the output, not merely appear in it.
        EXPECT_EQ(result.out.rfind(usage, 0), 0u) << result.out;
        // These fragments may start in the middle of a line and hold line breaks and indentation,
        // so rewrapping the help text fails the test even when its words stay the same.
        for (const char* line :
             {"     talvador-cli restaurar PIEZA [-o DIRECTORIO] [-q]\n", "     talvador-cli examinar PIEZA\n",
              "Salida: 0 hecho, 1 fallo, 2 uso incorrecto, 3 sin comprobar (examinar: nada prueba\n"
              "que el juego esté entero), 130 detenido.\n",
              "  -t, --tamaño=TAMAÑO      piezas de TAMAÑO bytes, tantas como haga falta (la última\n",
              "4G es un byte\n                           más de lo que cabe en un archivo: fat32 da 4 GiB - 1.\n",
              "Antes -t elegía de 2 a 9 piezas .cut: ahora es el tamaño\n",
              // Every family restores from any of its pieces.
              "juego, de un juego \".001\", \".002\"... o de un juego \".0\", \".kk0\" o \".0001\" (saltando\n"
              "la cabecera de su primera pieza)."})
            EXPECT_NE(result.out.find(line), std::string::npos) << line;
    }
}

}  // namespace
