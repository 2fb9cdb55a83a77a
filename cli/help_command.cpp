// --help and --version.
#include <string>

#include "commands.h"
#include "platform/conversions.h"
#include "operations/limits.h"
#include "console.h"
#include "report.h"
#include "version.h"

namespace {

// The usage, with the cut's limits as the engine has them.
std::string HelpText()
{
    // The range is put into words once because two places print it, the opening paragraph and the
    // -n option. With limits of 2 and 9 it would read "2 a 9" in both. A changed limit thus
    // reaches the help without an edit to its text.
    const std::string pieces = IntToStr(kFewestPieces) + " a " + IntToStr(kMostPieces);
    // This is one long expression: the compiler joins neighbouring literals, and a + stands where
    // a computed number goes in. Since pieces is a std::string, the first + gives a string and the
    // later ones append to it. The exit codes at the end, the 100 pieces of the -t note and its "2
    // a 9" are typed by hand, so a change of those values elsewhere must be repeated here. The
    // FAT32 remark rests on 4G being 4 x 1024 x 1024 x 1024 = 4294967296 bytes, while the largest
    // file there has 4294967295.
    return "Uso: talvador-cli cortar ARCHIVO [-n PIEZAS | -t TAMAÑO [--guion]] [-b BLOQUE] [-o DIRECTORIO]\n"
           "                            [-q] [--sin-suma] [-r RECUPERACIÓN]\n"
           "     talvador-cli restaurar PIEZA [-o DIRECTORIO] [-q]\n"
           "     talvador-cli examinar PIEZA\n"
           "     talvador-cli reparar PIEZA\n"
           "     talvador-cli --help | --version\n"
           "\n"
           "Corta un archivo en " +
           pieces +
           " piezas 1ARCHIVO.cut, 2ARCHIVO.cut... con la lista de sumas SHA-256\n"
           "ARCHIVO.cut.sha256 (la de sha256sum -c), o, con -t, siempre en piezas de un tamaño\n"
           "ARCHIVO.001, ARCHIVO.002... (las que abren 7-Zip, Total Commander o cat) con su lista\n"
           "ARCHIVO.sha256 y su archivo ARCHIVO.crc, y lo restaura desde cualquier pieza de su\n"
           "juego, de un juego \".001\", \".002\"... o de un juego \".0\", \".kk0\" o \".0001\" (saltando\n"
           "la cabecera de su primera pieza). Al restaurar comprueba la lista de sumas, o el\n"
           "archivo .crc de un juego \".001\", si están junto a las piezas.\n"
           "\n"
           "Órdenes:\n"
           "  cortar, cut          corta ARCHIVO en piezas\n"
           "  restaurar, restore   restaura el archivo del juego de PIEZA\n"
           "  examinar, info       muestra el juego de PIEZA sin restaurarlo y lo comprueba con\n"
           "                       su lista de sumas o su archivo .crc\n"
           "  reparar, repair      reconstruye en su sitio las piezas perdidas o dañadas del juego\n"
           "                       de PIEZA con sus datos de recuperación (PAR2)\n"
           "\n"
           "Opciones:\n"
           "  -n, --piezas=PIEZAS      piezas, de " +
           pieces + " (" + IntToStr(kDefaultPieces) +
           " si no se indica)\n"
           "  -t, --tamaño=TAMAÑO      piezas de TAMAÑO bytes, tantas como haga falta (la última\n"
           "                           con el resto), en un juego ARCHIVO.001, ARCHIVO.002...\n"
           "                           (también --tamano); K, M y G son potencias de 1024:\n"
           "                           25M (correo), 700M (CD), 4G; en FAT32 4G es un byte\n"
           "                           más de lo que cabe en un archivo: fat32 da 4 GiB - 1.\n"
           "                           Antes -t elegía de 2 a 9 piezas .cut: ahora es el tamaño\n"
           "                           de cada pieza. Con más de 100 piezas dice cuántas escribe\n"
           "      --guion              con -t, también ARCHIVO.bat (copy /b) y ARCHIVO.sh (cat\n"
           "                           y sha256sum -c) para unir las piezas sin talvador-cli\n"
           "  -b, --bloque=BLOQUE      bloque de copia en bytes, de 1 a " +
           IntToStr(kLargestBlockSize) + " (" + IntToStr(kDefaultBlockSize) +
           "); cada pieza menos la\n"
           "                           última lleva un número entero de bloques y la última\n"
           "                           el resto, así que puede ser mayor que las demás; un\n"
           "                           bloque que no cabe en una pieza se reduce (con -t,\n"
           "                           " +
           IntToStr(kLargestBlockSize) +
           " si no se indica)\n"
           "  -o, --salida=DIRECTORIO  directorio de las piezas o del archivo restaurado\n"
           "                           (el directorio actual si no se indica)\n"
           "  -q, --silencioso         sin línea de progreso\n"
           "      --sin-suma           sin lista de sumas ni, con -t, archivo .crc (también\n"
           "                           --no-checksum)\n"
           "  -r, --recuperacion=N     escribe datos de recuperación PAR2 (ARCHIVO.cut.par2,\n"
           "                           ARCHIVO.cut.vol0+1.par2...) con los que se reconstruyen\n"
           "                           hasta N piezas perdidas o dañadas (0 si no se indica)\n"
           "  -h, --help               esta ayuda\n"
           "  -V, --version            la versión\n"
           "\n"
           "Ctrl+C (también cerrar la consola, SIGTERM o SIGHUP) detiene el proceso como el botón\n"
           "Stop!: un corte detenido o fallido deja el directorio de salida como estaba, con las\n"
           "piezas de un corte anterior; una restauración detenida borra el archivo a medio\n"
           "restaurar y deja como estaba un archivo anterior del mismo nombre.\n"
           "\n"
           "Un juego sin nada que pruebe que está entero (sin lista de sumas, sin archivo .crc,\n"
           "sin el tamaño en la cabecera de su primera pieza) se restaura, pero no \"con éxito\":\n"
           "la orden dice qué archivo lo habría probado.\n"
           "\n"
           "Salida: 0 hecho, 1 fallo, 2 uso incorrecto, 3 sin comprobar (examinar: nada prueba\n"
           "que el juego esté entero), 130 detenido.\n";
}

}  // namespace

// Run calls this for Verb::Help. The result is kExitDone whether or not the text got out: main
// asks console::OutputError() after the run and turns the code into kExitFailed when stdout could
// not be written. A check here would report the same failure a second time.
int HelpCommand()
{
    // Help that was asked for is a result, so it goes to stdout, where it can be piped; a wrong
    // command line is instead answered by main with Complain and kExitUsage. The text carries its
    // own line ends, the last one included, and is handed over as one block.
    console::Write(console::Stream::Out, console::Text().Own(HelpText()));
    return kExitDone;
}

// Like HelpCommand, it leaves a failed write to main's check of stdout, so its own code does not
// depend on the output.
int VersionCommand()
{
    // The conversion to std::string makes the first + a string join, and the others follow from
    // it; two plain character pointers could not be added. Unlike the help, this text has no line
    // end of its own.
    Say(console::Text().Own(std::string(kProgramName) + " " + TALVADOR_VERSION_TEXT));
    return kExitDone;
}
