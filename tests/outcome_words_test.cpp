// The sentences that the front ends show for a failed cut or restore, one
// row a cause, each written out in full.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "operations/outcome.h"
#include "naming/naming.h"
#include "outcome_words.h"
#include "sets/set_checks.h"

namespace {

// The figures a sentence may quote, filled by position in the rows: {3, 0, 0, 2} is 3 asked for
// and a file of 2 bytes. What a row leaves out stays 0, so the order of the fields must not change
// without the rows.
struct Numbers {
    std::int64_t asked = 0;
    std::int64_t least = 0;
    std::int64_t most = 0;
    std::int64_t fileSize = 0;
    std::int64_t reached = 0;
};

// Builds a failed outcome by hand, with no cut or restore behind it. Failure::Request is the same
// for all causes, so the differences between the sentences come from the cause, the file, the
// numbers and the message.
Outcome Failed(Cause cause, const std::string& file, Numbers numbers, const std::string& message = "")
{
    Outcome outcome = FailedOutcome(Failure::Request, cause, file);
    outcome.message = message;
    outcome.asked = numbers.asked;
    outcome.least = numbers.least;
    outcome.most = numbers.most;
    outcome.fileSize = numbers.fileSize;
    outcome.reached = numbers.reached;
    return outcome;
}

// An outcome about a file that could not be removed or moved. The system's reason is fixed, so
// that the expected text does not depend on the machine or its language. "temporary" is empty for
// the causes that have no temporary file to name.
Outcome Left(Cause cause, const std::string& temporary, const std::string& file)
{
    Outcome outcome = FailedOutcome(Failure::FileLeftBehind, cause, file);
    outcome.temporary = temporary;
    outcome.systemText = "Acceso denegado.";
    return outcome;
}

// Here "file" is the name the earlier file was moved to and "formerName" the one it had. The
// sentence gives the former name first, as the one the user knows, so swapping the two arguments
// would still read well and be wrong.
Outcome Aside(const std::string& aside, const std::string& formerName)
{
    Outcome outcome = Left(Cause::EarlierLeftAside, "", aside);
    outcome.formerName = formerName;
    return outcome;
}

TEST(OutcomeWords, EachCauseIsOneSentenceOfItsFilesAndNumbers)
{
    struct Row {
        Outcome outcome;
        std::string text;
    };
    // Cause::None has no sentence of its own and shows the message as it is. The two
    // SourceSizeChanged rows share a cause but not a wording: 350 read out of 1000 is quoted,
    // while 1001 becomes "más", since reading past the expected end tells only that there is more.
    // In the TooManySizedPieces row, 60000 bytes in pieces of 1 make the 60000 pieces that exceed
    // the 50000 allowed.
    const std::vector<Row> rows = {
        {Failed(Cause::None, "/d/a", {}, "No se puede abrir el archivo \"/d/a\": No existe."),
         "No se puede abrir el archivo \"/d/a\": No existe."},
        {Failed(Cause::BlockSizeOutOfRange, "", {0, 1, 1048576}),
         "Tamaño de bloque no válido: 0 bytes (de 1 a 1048576)"},
        {Failed(Cause::PieceSizeOutOfRange, "", {-5}), "Tamaño de pieza no válido: -5 bytes"},
        {Failed(Cause::PieceCountOutOfRange, "", {1, 2, 999}), "Número de piezas no válido: 1 (de 2 a 999)"},
        {Failed(Cause::RecoverySlicesOutOfRange, "", {4, 0, 3}),
         "Datos de recuperación no válidos: 4 piezas (de 0 a 3)"},
        {Failed(Cause::TooManySizedPieces, "/d/big.bin", {1, 0, 50000, 60000, 60000}),
         "\"/d/big.bin\" tiene 60000 bytes: en piezas de 1 bytes serían 60000 (50000 como mucho)"},
        {Failed(Cause::NothingToCut, "/d/empty.bin", {1, 0, 50000, 0, 0}),
         "\"/d/empty.bin\" tiene 0 bytes: no hay nada que cortar"},
        {Failed(Cause::TooFewBytesForPieces, "/d/tiny.bin", {3, 0, 0, 2}),
         "\"/d/tiny.bin\" tiene 2 bytes: no se puede cortar en 3 piezas"},
        {Failed(Cause::RecoverySlicesOverPieces, "/d/a", {5, 0, 4}), "Datos de recuperación no válidos: 5 de 4 piezas"},
        {Failed(Cause::SourceSizeChanged, "/d/a", {0, 0, 0, 1000, 350}),
         "El tamaño de \"/d/a\" ha cambiado durante el corte: 1000 bytes al empezar, 350 al leerlo."},
        {Failed(Cause::SourceSizeChanged, "/d/a", {0, 0, 0, 1000, 1001}),
         "El tamaño de \"/d/a\" ha cambiado durante el corte: 1000 bytes al empezar, más al leerlo."},
        {Failed(Cause::SourceUnderOutputName, "/d/1a.cut", {}),
         "\"/d/1a.cut\" es el propio archivo que se corta, con otro nombre: el corte no lo reemplaza ni lo borra."},
        {Failed(Cause::ListHashFailed, "/d/a", {}, "no se puede calcular la suma SHA-256"),
         "\"/d/a\": no se puede calcular la suma SHA-256 para su lista."},
        {Failed(Cause::RecoveryFileResized, "/d/1a.cut", {}), "El archivo \"/d/1a.cut\" ha cambiado de tamaño"},
        {Failed(Cause::RecoveryFileRewritten, "/d/1a.cut", {}),
         "El archivo \"/d/1a.cut\" ha cambiado mientras se leía"},
        {Failed(Cause::RestoreBlockSizeOutOfRange, "", {}), "El tamaño de bloque debe ser de 1 byte o más"},
        {Failed(Cause::PiecesHashFailed, "/d/1a.cut", {}, "no se puede calcular la suma SHA-256"),
         "\"/d/1a.cut\": no se puede calcular la suma SHA-256 de las partes del juego."},
        {Left(Cause::TemporaryLeft, "/d/~t1.tmp", "/d/~t1.tmp"),
         "No se puede borrar el archivo temporal \"/d/~t1.tmp\": Acceso denegado."},
        {Left(Cause::TemporaryLeftFor, "/d/~t1.tmp", "/d/1a.cut"),
         "No se puede borrar el archivo temporal \"/d/~t1.tmp\" de \"/d/1a.cut\": Acceso denegado."},
        {Left(Cause::AsideRefused, "", "/d/2a.cut"), "No se puede apartar el archivo \"/d/2a.cut\": Acceso denegado."},
        {Aside("/d/~old3.tmp", "/d/2a.cut"),
         "No se puede borrar el archivo anterior \"/d/2a.cut\", apartado como \"/d/~old3.tmp\": Acceso denegado."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The whole text is compared, so a change to any word, quote or space of a sentence has to
        // be made here too.
        EXPECT_EQ(OutcomeText(row.outcome), row.text);
    }
}

TEST(OutcomeWords, AFileLeftBehindFollowsTheSentenceOfTheFailureBeforeIt)
{
    Outcome left = Left(Cause::TemporaryLeft, "/d/~t2.tmp", "/d/~t2.tmp");
    // The failure that came first hangs from the later one through a shared pointer to a const
    // Outcome. Its sentence is printed first, then a space and the sentence about the file left
    // behind, with no punctuation added between them.
    left.earlier = std::make_shared<const Outcome>(Failed(Cause::RestoreBlockSizeOutOfRange, "", {}));
    EXPECT_EQ(OutcomeText(left), "El tamaño de bloque debe ser de 1 byte o más No se puede borrar el archivo temporal "
                                 "\"/d/~t2.tmp\": Acceso denegado.");
    // A stop leaves no sentence before it.
    EXPECT_EQ(OutcomeText(Left(Cause::TemporaryLeft, "/d/~t2.tmp", "/d/~t2.tmp")),
              "No se puede borrar el archivo temporal \"/d/~t2.tmp\": Acceso denegado.");
}

TEST(OutcomeWords, APublicationThatFailedTellsWhatItCouldNotUndoAfterItsStep)
{
    Outcome failed = Failed(Cause::None, "/d/3a.cut", {}, "No se puede mover el archivo \"/d/~t3.tmp\": Ocupado.");
    // Each entry pairs a step of the undoing that failed with the place where an earlier file
    // still lies. An empty second string, as for "2a.cut", ends the entry after its reason;
    // otherwise the clause "el archivo anterior sigue en" follows, so that the user can find the
    // file. Entries appear in the order of the list.
    failed.notUndone = {{"No se puede mover el archivo \"/d/2a.cut\": Ocupado.", ""},
                        {"No se puede mover el archivo \"/d/~old1.tmp\": Ocupado.", "/d/~old1.tmp"}};
    EXPECT_EQ(OutcomeText(failed),
              "No se puede mover el archivo \"/d/~t3.tmp\": Ocupado.. No se puede mover el archivo "
              "\"/d/2a.cut\": Ocupado.. No se puede mover el archivo \"/d/~old1.tmp\": Ocupado.; "
              "el archivo anterior sigue en \"/d/~old1.tmp\"");
    // The same tail must follow a sentence built from a cause, not only one passed through as a
    // message.
    Outcome refused = Left(Cause::AsideRefused, "", "/d/2a.cut");
    refused.notUndone = {{"No se puede mover el archivo \"/d/~old1.tmp\": Ocupado.", "/d/~old1.tmp"}};
    EXPECT_EQ(OutcomeText(refused),
              "No se puede apartar el archivo \"/d/2a.cut\": Acceso denegado.. No se puede mover "
              "el archivo \"/d/~old1.tmp\": Ocupado.; el archivo anterior sigue en \"/d/~old1.tmp\"");
}

TEST(OutcomeWords, ASetsRefusalIsWordedFromItsCauseFilesAndNumbers)
{
    // Fills a refusal by hand. "size" and "stated" change meaning with the cause: for CrcMismatch
    // they are the computed and the stated sums, for CheckFileTooLarge the file's bytes and the
    // most allowed. The Failure value is the same in each row and none of the sentences shows it.
    const auto refusal = [](Refusal cause, const std::string& file, const std::string& other, std::int64_t size,
                            std::int64_t stated, bool crcFile) {
        SetRefusal r{Failure::Damaged, "", file};
        r.cause = cause;
        r.other = other;
        r.size = size;
        r.stated = stated;
        r.crcFile = crcFile;
        return r;
    };
    // Sums are written as eight capital hexadecimal digits, so 0xABCD12 must appear as "00ABCD12";
    // 0xFFFFFFFF fits because the fields have 64 bits and does not turn negative. LongerPiece
    // shows bare names, and its paths go through JoinPath so that the folder is split off with the
    // platform's own separator. Refusal::None gives an empty text, not a general sentence.
    const struct {
        SetRefusal refusal;
        const char* text;
    } rows[] = {
        {refusal(Refusal::CrcMismatch, "/d/f.crc", "", 0xABCD12, 0xFFFFFFFF, true),
         "La suma CRC-32 del archivo restaurado es 00ABCD12, pero \"/d/f.crc\" indica FFFFFFFF."},
        {refusal(Refusal::CheckFileTooLarge, "/d/f.crc", "", 70000000, 67108864, true),
         "\"/d/f.crc\" tiene 70000000 bytes: es demasiado grande para un archivo .crc (67108864 bytes como mucho)."},
        {refusal(Refusal::CheckFileIsDevice, "/d/f.sha256", "", 0, 0, false),
         "\"/d/f.sha256\" no se puede leer como una lista de sumas: es una tubería o un dispositivo."},
        {refusal(Refusal::ListTwoDigests, "/d/f.sha256", "f.001", 0, 0, false),
         "\"/d/f.sha256\" da dos sumas distintas para \"f.001\": no se puede saber cuál es la buena."},
        {refusal(Refusal::LongerPiece, JoinPath("d", "f.003"), JoinPath("d", "f.001"), 0, 0, false),
         "\"f.003\" es más larga que \"f.001\": el juego está incompleto o mezcla dos cortes"},
        {refusal(Refusal::None, "/d/f.001", "", 0, 0, false), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(RefusalText(row.refusal), row.text);
        // A restore that the refusal fails says it as the window and the
        // console's examination do.
        EXPECT_EQ(OutcomeText(RefusedOutcome(row.refusal)), row.text);
    }
    SetRefusal crc = refusal(Refusal::CrcUnreadable, "/d/f.crc", "", 0, 0, true);
    // CrcUnreadable takes the second half of its sentence from this problem: the fault picks the
    // wording, and the text that could not be read, "5x", is quoted in it.
    crc.problem = CheckFileProblem{CheckFileFault::SizeNotBytes, 0, "5x"};
    EXPECT_EQ(RefusalText(crc),
              "\"/d/f.crc\" no es un archivo .crc válido: el tamaño \"5x\" no es un número de bytes.");
    EXPECT_EQ(ErrorText(Md5Error()), "no se puede calcular la suma MD5");
    // An error that carries a refusal must read exactly like the refusal itself, so the user sees
    // one wording whether the check returned its finding or threw it.
    EXPECT_EQ(ErrorText(SetCheckError(crc)), RefusalText(crc));
}

}  // namespace
