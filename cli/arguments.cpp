// The command line, read with getopt_long (glibc natively, the MinGW
// runtime on Windows), its own messages off so that ours are Spanish.
#include "arguments.h"

#include <getopt.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "platform/conversions.h"

namespace {

// The value of the long options that have no short form.
constexpr int kNoChecksumList = 256;
// Both values start at 256, past the range of a char, so in the switch on getopt_long's result
// they cannot be taken for a short option's letter.
constexpr int kJoinScripts = 257;

struct VerbName {
    const char* name;
    Verb verb;
};

// A name must match whole and in this exact case. The help and version spellings stand here
// because they take the verb's place on the command line, and so must be found before a leading
// "-" is reported as an unknown option.
constexpr VerbName kVerbs[] = {
    {"cortar", Verb::Cut},       {"cut", Verb::Cut},      {"restaurar", Verb::Restore}, {"restore", Verb::Restore},
    {"examinar", Verb::Examine}, {"info", Verb::Examine}, {"reparar", Verb::Repair},    {"repair", Verb::Repair},
    {"--help", Verb::Help},      {"-h", Verb::Help},      {"--ayuda", Verb::Help},      {"--version", Verb::Version},
    {"-V", Verb::Version},
};

// The options that each verb takes.
const char* ShortOptions(Verb verb)
{
    // The leading ":" makes a missing value its own answer (':').
    switch (verb) {
    // A letter followed by ":" takes a value. Each letter also needs its case in ParseArguments'
    // switch, otherwise it ends in the default branch as an error.
    case Verb::Cut: return ":n:t:b:o:r:qh";
    case Verb::Restore: return ":o:qh";
    default: return ":h";
    }
}

// Builds the table for one verb, so another verb's option is refused as unknown. getopt_long also
// accepts an unambiguous prefix, so a new name can break an abbreviation: "--si" means
// "--silencioso" for a restore, but for a cut it could also be "--sin-suma" and is refused.
std::vector<option> LongOptions(Verb verb)
{
    std::vector<option> options;
    if (verb == Verb::Cut) {
        options.push_back({"sin-suma", no_argument, nullptr, kNoChecksumList});
        options.push_back({"no-checksum", no_argument, nullptr, kNoChecksumList});
        options.push_back({"piezas", required_argument, nullptr, 'n'});
        options.push_back({"tamano", required_argument, nullptr, 't'});
        options.push_back({"tamaño", required_argument, nullptr, 't'});
        options.push_back({"guion", no_argument, nullptr, kJoinScripts});
        options.push_back({"guión", no_argument, nullptr, kJoinScripts});
        options.push_back({"bloque", required_argument, nullptr, 'b'});
        options.push_back({"recuperacion", required_argument, nullptr, 'r'});
    }
    if (verb == Verb::Cut || verb == Verb::Restore) {
        options.push_back({"salida", required_argument, nullptr, 'o'});
        options.push_back({"silencioso", no_argument, nullptr, 'q'});
    }
    options.push_back({"help", no_argument, nullptr, 'h'});
    options.push_back({"ayuda", no_argument, nullptr, 'h'});
    // getopt_long has no count of the entries and stops at this all-zero one, so it must stay
    // last.
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
}

// A decimal number of digits only, or -1.
std::int64_t ParseDigits(const char* begin, const char* end)
{
    std::uint64_t value = 0;
    // from_chars takes no blank, no "+" and, for an unsigned type, no "-". "12x" stops before the
    // end and gives -1; so does 9223372036854775808, which fits the unsigned value but not the
    // signed result.
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (begin == end || error != std::errc() || stop != end || value > std::numeric_limits<std::int64_t>::max())
        return -1;
    return static_cast<std::int64_t>(value);
}

// Whether the argument getopt has just read is a long option ("--name" or
// "--name=value"): getopt gives a long option's own value as optopt, a
// number that is no character ("--sin-suma") or another option's letter
// ("--salida" is -o), so its name is taken from the argument itself.
bool IsLongOption(char* argv[], int optionIndex)
{
    return optionIndex >= 0 && std::strncmp(argv[optionIndex], "--", 2) == 0;
}

// The option as the user wrote it, for a message: "-x" or "--name".
std::string OptionAsWritten(char* argv[], int optionIndex, int shortOption)
{
    // A byte of an accented letter can arrive negative or above 127 and is no whole character, so
    // in that case the argument itself is quoted instead.
    if (!IsLongOption(argv, optionIndex) && shortOption > 0 && shortOption < 128)
        return std::string("-") + static_cast<char>(shortOption);
    std::string written = argv[optionIndex];
    return written.substr(0, written.find('='));
}

// A number of digits only from `lowest` to `highest`, or nothing.
std::optional<std::int32_t> DigitsWithin(const std::string& value, std::int64_t lowest, std::int64_t highest)
{
    // The -1 of an unreadable number is refused only because it lies below `lowest`, which must
    // therefore be 0 or more; `highest` must fit in 32 bits for the cast below.
    const std::int64_t number = ParseDigits(value.data(), value.data() + value.size());
    if (number < lowest || number > highest)
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

console::Text Quoted(const char* before, const std::string& value, const std::string& after)
{
    console::Text text;
    text.Own(before).Own("'").System(value).Own("'").Own(after);
    return text;
}

// Starts from a fresh ParsedArguments, so options read before the error do not travel with it.
ParsedArguments Failure(console::Text error)
{
    ParsedArguments parsed;
    parsed.error = std::move(error);
    return parsed;
}

}  // namespace

std::int64_t ParseSize(const std::string& text)
{
    std::string word = text;
    // Only A to Z are lowered, whatever the locale, so "FAT32" and "Fat32" both match. The text as
    // written, not this copy, goes on to the unit parser.
    for (char& c : word)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (word == "fat32")
        return kFat32LargestFile;
    return StrToSizeWithUnit(text).value_or(-1);
}

// Finds the verb, lets getopt_long read the options, then makes the checks that need all of them,
// and last takes the single operand. The first error ends the reading. getopt keeps its state in
// globals, so two calls must not overlap.
ParsedArguments ParseArguments(int argc, char* argv[])
{
    if (argc < 2)
        return Failure(console::Text().Own("falta la orden (cortar, restaurar o examinar)"));
    const std::string verbName = argv[1];
    const VerbName* found = nullptr;
    for (const VerbName& candidate : kVerbs)
        if (verbName == candidate.name)
            found = &candidate;
    if (found == nullptr) {
        if (!verbName.empty() && verbName[0] == '-')
            return Failure(Quoted("opción desconocida ", verbName, " antes de la orden"));
        return Failure(Quoted("orden desconocida ", verbName, ""));
    }

    ParsedArguments parsed;
    Invocation& invocation = parsed.invocation;
    invocation.verb = found->verb;
    if (invocation.verb == Verb::Help || invocation.verb == Verb::Version) {
        if (argc > 2)
            return Failure(Quoted("sobra el argumento ", argv[2], ""));
        parsed.ok = true;
        return parsed;
    }

    // getopt takes the verb for the program's name and reads what follows.
    const std::vector<option> longOptions = LongOptions(invocation.verb);
    // From here indices count from the verb: for "prog cortar -n 3 a.bin", count is 4 and the scan
    // ends with optind at 3, which is a.bin.
    const int count = argc - 1;
    char** arguments = argv + 1;
    opterr = 0;
    optind = 0;  // a fresh scan
    bool piecesGiven = false;
    for (;;) {
        const int c = getopt_long(count, arguments, ShortOptions(invocation.verb), longOptions.data(), nullptr);
        if (c == -1)
            break;
        // optarg is null for an option without a value, and a std::string must not be built from
        // null.
        const std::string value = optarg != nullptr ? optarg : "";
        switch (c) {
        case 'n': {
            const std::optional<std::int32_t> pieces = DigitsWithin(value, kFewestPieces, kMostPieces);
            if (!pieces)
                return Failure(
                    Quoted("número de piezas no válido ", value,
                           " (de " + std::to_string(kFewestPieces) + " a " + std::to_string(kMostPieces) + ")"));
            invocation.pieces = *pieces;
            piecesGiven = true;
            break;
        }
        case 't': {
            const std::int64_t size = ParseSize(value);
            // Refuses the -1 of an unreadable size and 0 as well; the checks after the loop rely
            // on this, as a pieceSize of 0 there means that -t was not given.
            if (size < 1)
                return Failure(Quoted("tamaño no válido ", value, " (bytes, o con K, M o G, o fat32)"));
            invocation.pieceSize = size;
            break;
        }
        case 'b': {
            const std::optional<std::int32_t> block = DigitsWithin(value, 1, kLargestBlockSize);
            if (!block)
                return Failure(Quoted("tamaño de bloque no válido ", value,
                                      " (de 1 a " + std::to_string(kLargestBlockSize) + " bytes)"));
            invocation.block = *block;
            invocation.blockGiven = true;
            break;
        }
        case 'r': {
            const std::optional<std::int32_t> recovery = DigitsWithin(value, 0, kMostPieces);
            if (!recovery)
                return Failure(Quoted("recuperación no válida ", value,
                                      " (las piezas que pueden perderse, de 0 a " + std::to_string(kMostPieces) + ")"));
            invocation.recovery = *recovery;
            break;
        }
        case 'o':
            // "--salida=" does carry a value for getopt, an empty one, so it is caught here.
            if (value.empty())
                return Failure(console::Text().Own("el directorio de -o está vacío"));
            invocation.outputDirectory = value;
            break;
        case 'q': invocation.quiet = true; break;
        case kNoChecksumList: invocation.checksumList = false; break;
        case kJoinScripts: invocation.joinScripts = true; break;
        case 'h':
            // Drops the options read so far and skips the operand check, so "cortar -q -h" gives
            // help. An error earlier in the line has already returned.
            invocation = Invocation();
            invocation.verb = Verb::Help;
            parsed.ok = true;
            return parsed;
        default: {
            // optind is already past the argument at fault, hence the - 1. The test for an
            // unwanted value must come before the one for ':', or the MinGW answer would be
            // reported as a missing value. An unknown name leaves optopt at 0, so "--foo=1" falls
            // through to the last message.
            const std::string written = OptionAsWritten(arguments, optind - 1, optopt);
            // A known long option given a value it does not take
            // ("--sin-suma=yes"), which glibc answers with '?' and the
            // MinGW runtime with ':'.
            if (optopt != 0 && IsLongOption(arguments, optind - 1) &&
                std::strchr(arguments[optind - 1], '=') != nullptr)
                return Failure(Quoted("la opción ", written, " no lleva valor"));
            if (c == ':')
                return Failure(Quoted("falta el valor de la opción ", written, ""));
            return Failure(Quoted("opción desconocida ", written, ""));
        }
        }
    }
    // Checked after the loop because the two options may come in either order.
    if (piecesGiven && invocation.pieceSize > 0)
        return Failure(console::Text().Own("-n y -t no van juntas: -n da el número de piezas, -t su tamaño"));
    if (invocation.joinScripts && invocation.pieceSize == 0)
        return Failure(console::Text().Own("--guion va con -t: los guiones unen un juego .001, .002..."));

    if (optind >= count) {
        const char* missing = invocation.verb == Verb::Cut ? "falta el archivo a cortar" : "falta la pieza";
        return Failure(console::Text().Own(missing));
    }
    // getopt_long normally moves operands behind the options, so "cortar a.bin -n 3" also leaves
    // a.bin at optind.
    invocation.operand = arguments[optind];
    // An unquoted path with a space arrives as two operands and is stopped here, with the second
    // one named.
    if (optind + 1 < count)
        return Failure(Quoted("sobra el argumento ", arguments[optind + 1], ""));
    parsed.ok = true;
    return parsed;
}
