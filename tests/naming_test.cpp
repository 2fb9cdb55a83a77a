// The piece-set naming rules and path helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>
#include <vector>

#include "naming/naming.h"
#include "platform/platform.h"

namespace {

// The rows are written in the Windows form. The POSIX build, whose only
// delimiter is "/", runs the rows without a drive with "\" read as "/".
bool ToPlatform(std::string& path)
{
    // With a backslash as the delimiter the rows already have the platform's form, so the path
    // stays as it is and no row is dropped.
    if (platform::kDirSeparator == '\\')
        return true;
    // A drive has no counterpart under POSIX. The false tells the caller to skip the whole row, so
    // a row must not be compared once one of its paths has been turned down.
    if (path.find(':') != std::string::npos)
        return false;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return true;
}

// The expected split of one path. "dir" drops the delimiter before the name unless it is the
// root's or follows another one: "C:\video.avi.0" gives "C:\", and the doubled delimiter of the
// "x.cut" row stays whole. "ext" keeps its dot.
struct PathRow {
    std::string path, name, dir, ext;
};

TEST(PathHelpers, SplitPaths)
{
    // Only a dot in the last component starts an extension: "D:\dir.d\name" has none, while
    // "name." has the single dot. A path that ends in a delimiter has an empty name, and its
    // folder is what stands before that delimiter.
    const PathRow rows[] = {
        {"C:\\films\\video.avi.0", "video.avi.0", "C:\\films", ".0"},
        {"C:\\video.avi.0", "video.avi.0", "C:\\", ".0"},
        {"C:video.avi", "video.avi", "C:", ".avi"},
        {"video", "video", "", ""},
        {"\\video.cut", "video.cut", "\\", ".cut"},
        {"D:\\dir.d\\name", "name", "D:\\dir.d", ""},
        {"D:\\out\\name.", "name.", "D:\\out", "."},
        {"D:\\out\\\\x.cut", "x.cut", "D:\\out\\\\", ".cut"},
        {"a\\b\\", "", "a\\b", ""},
    };
    // Taken by value, because ToPlatform rewrites the strings in place and the table is const.
    for (PathRow row : rows) {
        // "ext" is not converted: no row has a delimiter or a drive in it.
        if (!ToPlatform(row.path) || !ToPlatform(row.name) || !ToPlatform(row.dir))
            continue;
        SCOPED_TRACE(row.path);
        EXPECT_EQ(ExtractFileName(row.path), row.name);
        EXPECT_EQ(ExtractFileDir(row.path), row.dir);
        EXPECT_EQ(ExtractFileExt(row.path), row.ext);
    }
}

TEST(PieceSetExtension, TheExtensionsThatTheFileFilterOffers)
{
    // A true row is a name that can open a restore without a look at the folder. The
    // unnumbered-looking families need their first piece, so ".0" passes and ".1" does not, but a
    // number of three digits, or a longer one without a leading zero, passes at any value: ".017"
    // and ".1000" do, ".0100" does not. Only the end of the last component counts, so neither
    // "C:\pieces.cut\video" nor a bare "cut" is taken.
    const std::pair<std::string, bool> rows[] = {
        {"C:\\films\\1video.avi.cut", true},
        {"video.avi.0", true},
        {"video.avi.kk0", true},
        {"video.avi.0001", true},
        {"C:\\FILMS\\1VIDEO.AVI.CUT", true},
        {"video.avi.KK0", true},
        {"video.avi", false},
        {"video.avi.1", false},
        {"video.avi.kk1", false},
        {"video.avi.0002", false},
        {"peli.mkv.001", true},
        {"peli.mkv.017", true},
        {"peli.mkv.1000", true},
        {"peli.mkv.000", true},
        {"peli.mkv.0100", false},
        // The first pieces of split's runs.
        {"f.iso.00", true},
        {"f.iso.aa", true},
        {"f.iso.AA", true},
        {"f.iso.ab", false},
        {"notes.gz", false},
        {"video.cut.avi", false},
        {"video.avi.cutx", false},
        {"C:\\pieces.cut\\video", false},
        {"cut", false},
    };
    // The binding copies each pair, which leaves "path" free for ToPlatform to change.
    for (auto [path, expected] : rows) {
        if (!ToPlatform(path))
            continue;
        SCOPED_TRACE(path);
        EXPECT_EQ(StartsARestoreByName(path), expected);
    }
}

TEST(PathHelpers, JoinPathNeverDoublesTheSeparator)
{
    // A separator is added unless the folder already ends in one. An empty folder gets one too, so
    // "" and "x" give "\x", a path at the root and not a relative one. Under POSIX the two rows
    // with a drive drop out and the last two still cover both cases.
    const std::string rows[][3] = {
        {"D:\\", "1video.avi.cut", "D:\\1video.avi.cut"},
        {"D:\\out", "1video.avi.cut", "D:\\out\\1video.avi.cut"},
        {"\\out\\", "x", "\\out\\x"},
        {"", "x", "\\x"},
    };
    for (const auto& constRow : rows) {
        // The row is copied into an array that ToPlatform may edit. The middle string is a bare
        // name, the same on both platforms, and needs no conversion.
        std::array<std::string, 3> row = {constRow[0], constRow[1], constRow[2]};
        if (!ToPlatform(row[0]) || !ToPlatform(row[2]))
            continue;
        EXPECT_EQ(JoinPath(row[0], row[1]), row[2]);
    }
}

// What a single chosen name tells about its whole set. The third of "names" is there for the
// padding: ten past the first is "011" in a Numbered set but "00011" in a SandM one, where the
// number simply follows the fixed zeros.
struct PatternRow {
    std::string chosen;
    PieceFamily family;
    std::string baseName;
    int first;
    std::string names[3];  // pieces first, first + 1, first + 10
    std::string restored;
};

TEST(PieceNaming, FamiliesBaseNamesAndRestoredNames)
{
    // PieceSetPatternOf sees the name alone. For Own, baseName is what stands between the leading
    // digit and ".cut"; for the other families it is the fixed text before the number, so it keeps
    // the dot, "kk" or zeros that the restored name loses. A name that fits no other form falls to
    // Hacha, which takes its last character as the number: "video" gives the base "vide" and
    // restores "vid".
    const PatternRow rows[] = {
        {"2video.avi.cut",
         PieceFamily::Own,
         "video.avi",
         1,
         {"1video.avi.cut", "2video.avi.cut", "11video.avi.cut"},
         "video.avi"},
        {"7video.avi.cut",
         PieceFamily::Own,
         "video.avi",
         1,
         {"1video.avi.cut", "2video.avi.cut", "11video.avi.cut"},
         "video.avi"},
        {"video.avi.0",
         PieceFamily::Hacha,
         "video.avi.",
         0,
         {"video.avi.0", "video.avi.1", "video.avi.10"},
         "video.avi"},
        {"video.avi.3",
         PieceFamily::Hacha,
         "video.avi.",
         0,
         {"video.avi.0", "video.avi.1", "video.avi.10"},
         "video.avi"},
        // A piece past 9 leads to its set's first piece, and restores the
        // name without its number and dot.
        {"video.avi.12",
         PieceFamily::Hacha,
         "video.avi.",
         0,
         {"video.avi.0", "video.avi.1", "video.avi.10"},
         "video.avi"},
        {"video.avi.kk12",
         PieceFamily::Kfk,
         "video.avi.kk",
         0,
         {"video.avi.kk0", "video.avi.kk1", "video.avi.kk10"},
         "video.avi"},
        {"video.avi.KK10",
         PieceFamily::Kfk,
         "video.avi.KK",
         0,
         {"video.avi.KK0", "video.avi.KK1", "video.avi.KK10"},
         "video.avi"},
        {"video.avi.00010",
         PieceFamily::SandM,
         "video.avi.000",
         1,
         {"video.avi.0001", "video.avi.0002", "video.avi.00011"},
         "video.avi"},
        {"video.avi.kk0",
         PieceFamily::Kfk,
         "video.avi.kk",
         0,
         {"video.avi.kk0", "video.avi.kk1", "video.avi.kk10"},
         "video.avi"},
        {"video.avi.0001",
         PieceFamily::SandM,
         "video.avi.000",
         1,
         {"video.avi.0001", "video.avi.0002", "video.avi.00011"},
         "video.avi"},
        {"video.avi.0002",
         PieceFamily::SandM,
         "video.avi.000",
         0,
         {"video.avi.0000", "video.avi.0001", "video.avi.00010"},
         "video.avi"},
        // ".cut" in any case is an own piece; the set keeps the case as written.
        {"1video.avi.CUT",
         PieceFamily::Own,
         "video.avi",
         1,
         {"1video.avi.CUT", "2video.avi.CUT", "11video.avi.CUT"},
         "video.avi"},
        {"3VIDEO.AVI.Cut",
         PieceFamily::Own,
         "VIDEO.AVI",
         1,
         {"1VIDEO.AVI.Cut", "2VIDEO.AVI.Cut", "11VIDEO.AVI.Cut"},
         "VIDEO.AVI"},
        {"video.avi.CU0",
         PieceFamily::Kfk,
         "video.avi.CU",
         0,
         {"video.avi.CU0", "video.avi.CU1", "video.avi.CU10"},
         "video.avi"},
        {"video", PieceFamily::Hacha, "vide", 0, {"vide0", "vide1", "vide10"}, "vid"},
        {"1.cut", PieceFamily::Own, "", 1, {"1.cut", "2.cut", "11.cut"}, ""},
        {"x", PieceFamily::Hacha, "", 0, {"0", "1", "10"}, ""},
        {"a.kk0", PieceFamily::Kfk, "a.kk", 0, {"a.kk0", "a.kk1", "a.kk10"}, "a"},
        {".0001", PieceFamily::SandM, ".000", 1, {".0001", ".0002", ".00011"}, ""},
        // Numbered slices from any piece: three digits, then 1000 on.
        {"peli.mkv.003",
         PieceFamily::Numbered,
         "peli.mkv.",
         1,
         {"peli.mkv.001", "peli.mkv.002", "peli.mkv.011"},
         "peli.mkv"},
        {"a.7z.001", PieceFamily::Numbered, "a.7z.", 1, {"a.7z.001", "a.7z.002", "a.7z.011"}, "a.7z"},
        {"x.999", PieceFamily::Numbered, "x.", 1, {"x.001", "x.002", "x.011"}, "x"},
        {"x.1000", PieceFamily::Numbered, "x.", 1, {"x.001", "x.002", "x.011"}, "x"},
        {"x.12345", PieceFamily::Numbered, "x.", 1, {"x.001", "x.002", "x.011"}, "x"},
        // GNU split -d numbers from .000: a numbered piece too, whose set the
        // folder decides to start at 0 or at 1.
        {"x.000", PieceFamily::Numbered, "x.", 1, {"x.001", "x.002", "x.011"}, "x"},
        // Not numbered by their names alone: kept by the other families' rules.
        {"x.0100", PieceFamily::SandM, "x.010", 0, {"x.0100", "x.0101", "x.01010"}, "x"},
        {"x.000100", PieceFamily::SandM, "x.000", 1, {"x.0001", "x.0002", "x.00011"}, "x"},
        {"x.00001", PieceFamily::Hacha, "x.0000", 0, {"x.00000", "x.00001", "x.000010"}, "x.000"},
        {"x.012", PieceFamily::Numbered, "x.", 1, {"x.001", "x.002", "x.011"}, "x"},
        {"x.05", PieceFamily::Hacha, "x.0", 0, {"x.00", "x.01", "x.010"}, "x."},
    };
    for (const PatternRow& row : rows) {
        SCOPED_TRACE(row.chosen);
        const PieceSetPattern pattern = PieceSetPatternOf(row.chosen);
        EXPECT_EQ(pattern.family, row.family);
        EXPECT_EQ(pattern.baseName, row.baseName);
        // The first number is part of what the name decides: ".0001" gives 1 but ".0002" alone
        // gives 0. With ".0001" beside it, the same ".0002" leads to a set from 1, as the rows of
        // TheNamesBesideDecideASet show.
        EXPECT_EQ(pattern.firstNumber, row.first);
        EXPECT_EQ(PieceNameAt(pattern, row.first), row.names[0]);
        EXPECT_EQ(PieceNameAt(pattern, row.first + 1), row.names[1]);
        EXPECT_EQ(PieceNameAt(pattern, row.first + 10), row.names[2]);
        // RestoredFileName starts again from the chosen name, not from the pattern above, so this
        // also checks that both read the name the same way.
        EXPECT_EQ(RestoredFileName(row.chosen), row.restored);
    }
}

TEST(PieceNaming, NumberedPiecesPastTheThreeDigits)
{
    // 7-Zip's rule: .999 is followed by .1000.
    const PieceSetPattern pattern = PieceSetPatternOf("v.001");
    // Three digits are the least width, not a limit: shorter numbers are padded and longer ones
    // are written whole.
    EXPECT_EQ(PieceNameAt(pattern, 999), "v.999");
    EXPECT_EQ(PieceNameAt(pattern, 1000), "v.1000");
    EXPECT_EQ(PieceNameAt(pattern, 12345), "v.12345");
    const std::pair<const char*, std::int64_t> tails[] = {{"001", 1}, {"999", 999}, {"1000", 1000},
                                                          {"000", 0}, {"0100", -1}, {"01", -1},
                                                          {"1", -1},  {"12a", -1},  {"", -1}};
    // -1 means that the tail is no number of the run, which keeps it apart from "000", a real
    // piece 0. A tail shorter than three digits is refused, and so is a longer one that begins
    // with a zero, since no run writes it: after "999" comes "1000", never "0100".
    for (const auto& [tail, number] : tails)
        EXPECT_EQ(NumberedPieceNumber(tail), number) << tail;
    // split -d -a 2 and -a 4.
    const std::tuple<const char*, std::size_t, std::int64_t> widths[] = {
        {"00", 2, 0},   {"07", 2, 7},    {"99", 2, 99},  {"100", 2, 100},    {"007", 2, -1},
        {"0000", 4, 0}, {"0010", 4, 10}, {"010", 4, -1}, {"10000", 4, 10000}};
    // The width given takes the place of the default three. "0010" is 10 at width 4, while "007"
    // at width 2 has a zero too many and "010" at width 4 has a digit too few.
    for (const auto& [tail, width, number] : widths)
        EXPECT_EQ(NumberedPieceNumber(tail, width), number) << tail << " " << width;
}

TEST(PieceNaming, PieceNamesOfAnyFamily)
{
    // Unlike StartsARestoreByName, this accepts later pieces such as "v.12". An own piece needs a
    // digit from 1 to 9 and something between it and ".cut", so "1.cut" is refused here although
    // PieceSetPatternOf still gives it the Own family with an empty base. For the rest the number
    // must run to the end of the name: "f.1a" and "f.-1" fail.
    const std::pair<const char*, bool> rows[] = {
        {"1video.avi.cut", true},
        {"9V.CUT", true},
        {"video.avi.cut", false},
        {"0v.cut", false},
        {"1.cut", false},
        {"v.0", true},
        {"v.12", true},
        {"v.kk0", true},
        {"v.KK3", true},
        {"v.0001", true},
        {"v.000", true},
        {"v.00", true},
        {"f.bin", false},
        {"f.kk", false},
        {"f", false},
        {"f.", false},
        {"f.1a", false},
        {"f.-1", false},
        {"v.00010", true},
        {"v.kk12", true},
        // Letters are a piece only beside their run's first name.
        {"f.iso.aa", false},
        {"notes.gz", false},
    };
    for (const auto& [name, piece] : rows)
        EXPECT_EQ(IsPieceName(name), piece) << name;
}

TEST(PieceNaming, NamesFromOutsideThatCanBeWrittenAsTheyAre)
{
    // The answers do not depend on the platform, so the rows skip ToPlatform and a backslash or a
    // colon is refused under POSIX as well. Device names are refused in any case and with any
    // extension, but only as the whole stem: "con.txt" fails and "console" passes. The ports run
    // from 1 to 9, so "COM10" and "LPT0" are ordinary names.
    const std::pair<const char*, bool> rows[] = {
        {"fotos.zip", true}, {"Canción.mp3", true}, {"a b", true},       {".hidden", true}, {"", false},
        {".", false},        {"..", false},         {"../x", false},     {"a/b", false},    {"a\\b", false},
        {"C:x", false},      {"a?", false},         {"a*", false},       {"a<b", false},    {"a|b", false},
        {"a\"b", false},     {"tab\there", false},  {"dot.", false},     {"space ", false}, {"CON", false},
        {"con.txt", false},  {"Nul", false},        {"COM1.zip", false}, {"lpt9", false},   {"COM10", true},
        {"console", true},   {"LPT0", true},        {"CONOUT$", false},
    };
    // Windows opens the ports COM¹ to COM³ and LPT¹ to LPT³ too.
    const std::pair<const char*, bool> superscripts[] = {
        {"COM\xC2\xB9", false},  {"com\xC2\xB2.zip", false},    {"COM\xC2\xB3", false}, {"LPT\xC2\xB9", false},
        {"lpt\xC2\xB2", false},  {"LPT\xC2\xB3.txt", false},    {"COM\xC2\xB4", true},  {"CON\xC2\xB9", true},
        {"LPT\xC2\xB9 ", false}, {"COM\xC2\xB9\xC2\xB9", true},
    };
    // The escapes are the UTF-8 bytes of the superscripts, with 0xC2 0xB4 as a neighbour that is
    // no digit. One superscript after COM or LPT makes a port; two of them, or one after CON, do
    // not.
    for (const auto& [name, plain] : superscripts)
        EXPECT_EQ(IsPlainFileName(name), plain) << name;
    for (const auto& [name, plain] : rows)
        EXPECT_EQ(IsPlainFileName(name), plain) << name;
    // A four-byte character must pass: names may hold characters outside the basic plane.
    EXPECT_TRUE(IsValidUtf8("Canción \xF0\x9F\x8E\xB5"));
    // One sample of each way to be malformed: a lone Latin-1 byte, a cut-off sequence, an overlong
    // slash in two bytes, a surrogate, a value past U+10FFFF, and the overlong slash in three
    // bytes. The overlong forms matter because a lax decoder would turn them into a "/".
    for (const char* bad : {"\xE9", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE0\x80\xAF"})
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
}

TEST(PieceNaming, CutPieceNames)
{
    // The number goes in front without padding, and ".cut" behind the source's full name,
    // extension included, so that a restore gets the name back by removing both ends.
    EXPECT_EQ(CutPieceName("video.avi", 2), "2video.avi.cut");
    EXPECT_EQ(CutPieceName("a", 9), "9a.cut");
}

// One name of a run. "width" is the least number of characters, "letters" counts with a to z in
// place of digits, and "widens" chooses how the run goes on when the width is used up: split's
// way, with a prefix of 9s or z's, or plain counting with one more character.
struct TailRow {
    std::int64_t number;
    std::size_t width;
    bool letters, widens;
    const char* tail;
};

// Oracles: the names that GNU split writes (coreutils 9.1), as listed by ls
// after split -d -b 1000 of 101 KB ("f.89", "f.9000"), split -d -b 100 of
// the same (".9899", ".990000"), split -b 1000 of 700 KB (".yz", ".zaaa"),
// split -a 4 --numeric-suffixes=1 (".0010") and 7-Zip's volumes (".1000").
TEST(PieceNaming, TheNthNameOfANumberedRun)
{
    // With "widens", the last leading character is kept back to announce a longer name. Two digits
    // give 00 to 89, 90 names; then "9" and three digits give 9000 to 9899, 900 more, so number
    // 990 is "990000". Two letters give 25 * 26 = 650 names up to "yz", then 25 * 26 * 26 = 16900
    // from "zaaa", which puts 650 + 16900 at "zzaaaa". Without it "a" counts as zero, and 676
    // after "zz" is "baa".
    const TailRow rows[] = {
        {0, 3, false, false, "000"},
        {7, 3, false, false, "007"},
        {999, 3, false, false, "999"},
        {1000, 3, false, false, "1000"},
        {10, 4, false, false, "0010"},
        {9, 2, false, false, "09"},
        {0, 2, false, true, "00"},
        {89, 2, false, true, "89"},
        {90, 2, false, true, "9000"},
        {91, 2, false, true, "9001"},
        {989, 2, false, true, "9899"},
        {990, 2, false, true, "990000"},
        {0, 2, true, true, "aa"},
        {1, 2, true, true, "ab"},
        {26, 2, true, true, "ba"},
        {649, 2, true, true, "yz"},
        {650, 2, true, true, "zaaa"},
        {651, 2, true, true, "zaab"},
        {650 + 16900, 2, true, true, "zzaaaa"},
        {0, 3, true, false, "aaa"},
        {675, 2, true, false, "zz"},
        {676, 2, true, false, "baa"},
    };
    for (const TailRow& row : rows) {
        SCOPED_TRACE(row.tail);
        // Each row is checked both ways, so writing a name and reading it back must stay exact
        // inverses for the same width and flags.
        EXPECT_EQ(NumberedTail(row.number, row.width, row.letters, row.widens), row.tail);
        EXPECT_EQ(NumberedTailNumber(row.tail, row.width, row.letters, row.widens), row.number);
    }
    // Tails that no name of the run ends with.
    const TailRow none[] = {
        {-1, 2, false, true, "90"},   {-1, 2, false, true, "99"},    {-1, 2, false, true, "900"},
        {-1, 2, false, true, "9900"}, {-1, 2, true, true, "za"},     {-1, 2, true, true, "zaa"},
        {-1, 2, true, true, "zzaa"},  {-1, 2, true, true, "a"},      {-1, 2, true, true, "aB"},
        {-1, 2, true, false, "aaa"},  {-1, 3, false, false, "0100"}, {-1, 2, false, true, "a0"},
    };
    // "90" and "za" begin with the character kept back for widening, and "900" or "zaa" has a
    // length that no step of the run produces. "aaa" without widening is a padded zero, as "0100"
    // is a padded 100.
    for (const TailRow& row : none)
        EXPECT_EQ(NumberedTailNumber(row.tail, row.width, row.letters, row.widens), -1) << row.tail;
}

// A chosen name together with the folder it lies in. "names" is compared from the pattern's own
// first number, so it also pins that number: a digit set with "f.00" beside still lists "f.01"
// first, which means 1, whereas a letter set lists "aa", its number 0.
struct AmongRow {
    const char* what;
    const char* chosen;
    std::vector<const char*> beside;  // the folder's other names
    PieceFamily family;
    const char* baseName;
    std::vector<const char*> names;  // its first pieces, from the first number
    const char* restored;
};

TEST(PieceNaming, TheNamesBesideDecideASet)
{
    // Pairs of rows differ by one neighbour that changes the answer. "f.0001" is SandM beside
    // ".0002" and ".0009", but Numbered once ".0010" or ".0011" is there, since SandM would write
    // its tenth piece as ".00010". "f.bin.100" follows ".0" into Hacha until ".001" appears.
    // Letters other than the first name need that name beside them: "f.abc" needs "f.aaa", and
    // "notes.gz" without "notes.aa" falls to the last-character rule.
    const AmongRow rows[] = {
        {"split's letters, widened",
         "f.iso.zaab",
         {"f.iso.aa", "f.iso.ab"},
         PieceFamily::Numbered,
         "f.iso.",
         {"f.iso.aa", "f.iso.ab"},
         "f.iso"},
        {"the first letter piece", "f.iso.aa", {}, PieceFamily::Numbered, "f.iso.", {"f.iso.aa", "f.iso.ab"}, "f.iso"},
        {"a letter piece beside aa", "f.iso.ab", {"f.iso.aa"}, PieceFamily::Numbered, "f.iso.", {"f.iso.aa"}, "f.iso"},
        {"no aa beside: no letter piece",
         "notes.gz",
         {"notes.txt"},
         PieceFamily::Hacha,
         "notes.g",
         {"notes.g0"},
         "notes."},
        {"an .ab alone: no letter piece",
         "backup.ab",
         {"backup.ac"},
         PieceFamily::Hacha,
         "backup.a",
         {"backup.a0"},
         "backup."},
        {"split -a 3 letters", "f.abc", {"f.aaa"}, PieceFamily::Numbered, "f.", {"f.aaa", "f.aab"}, "f"},
        {"split -d, widened past 89",
         "f.9001",
         {"f.00", "f.01", "f.89", "f.9000"},
         PieceFamily::Numbered,
         "f.",
         {"f.01", "f.02"},
         "f"},
        {"split -d -a 2: .90 is there", "f.05", {"f.00", "f.90"}, PieceFamily::Numbered, "f.", {"f.01"}, "f"},
        {"--numeric-suffixes=1, two digits", "f.12", {"f.01"}, PieceFamily::Numbered, "f.", {"f.01", "f.02"}, "f"},
        {"split -a 4 --numeric-suffixes=1 past 9",
         "f.0010",
         {"f.0001", "f.0009"},
         PieceFamily::Numbered,
         "f.",
         {"f.0001", "f.0002"},
         "f"},
        {"its first piece with .0010 beside",
         "f.0001",
         {"f.0010"},
         PieceFamily::Numbered,
         "f.",
         {"f.0001", "f.0002"},
         "f"},
        {"S&M's nine pieces", "f.0001", {"f.0002", "f.0009"}, PieceFamily::SandM, "f.000", {"f.0001", "f.0002"}, "f"},
        {"a four-digit set that lost its .0010",
         "f.0001",
         {"f.0009", "f.0011"},
         PieceFamily::Numbered,
         "f.",
         {"f.0001", "f.0002"},
         "f"},
        {"S&M's second piece", "f.0002", {"f.0001"}, PieceFamily::SandM, "f.000", {"f.0001", "f.0002"}, "f"},
        {"S&M's tenth piece", "f.00010", {"f.0001"}, PieceFamily::SandM, "f.000", {"f.0001", "f.0002"}, "f"},
        {"split -d -a 4 from 0", "f.0003", {"f.0000"}, PieceFamily::Numbered, "f.", {"f.0001", "f.0002"}, "f"},
        {"hoz's piece 100",
         "f.bin.100",
         {"f.bin.0", "f.bin.1"},
         PieceFamily::Hacha,
         "f.bin.",
         {"f.bin.0", "f.bin.1"},
         "f.bin"},
        {"a volume 100 beside .001",
         "f.bin.100",
         {"f.bin.0", "f.bin.001"},
         PieceFamily::Numbered,
         "f.bin.",
         {"f.bin.001"},
         "f.bin"},
        {"hoz's piece 12", "f.bin.12", {"f.bin.0"}, PieceFamily::Hacha, "f.bin.", {"f.bin.0", "f.bin.1"}, "f.bin"},
        {"an own piece", "2f.aa.cut", {"f.aa"}, PieceFamily::Own, "f.aa", {"1f.aa.cut"}, "f.aa"},
    };
    for (const AmongRow& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> folder(row.beside.begin(), row.beside.end());
        // The chosen file is in its own folder too. It is added before the lookup is used, so that
        // both the list and "holds" contain it.
        folder.push_back(row.chosen);
        // The folder is searched by exact, case-sensitive comparison on both platforms, so the
        // rows give the same result wherever they run.
        const auto holds = [&folder](const std::string& name) {
            return std::find(folder.begin(), folder.end(), name) != folder.end();
        };
        const PieceSetPattern pattern = PieceSetPatternAmong(row.chosen, folder, holds);
        EXPECT_EQ(pattern.family, row.family);
        EXPECT_EQ(pattern.baseName, row.baseName);
        // Names are built upwards from the pattern's first number, as many as the row lists; a row
        // with one name checks the start alone.
        for (std::size_t i = 0; i < row.names.size(); ++i)
            EXPECT_EQ(PieceNameAt(pattern, pattern.firstNumber + static_cast<std::int64_t>(i)), row.names[i]);
        // The restored name comes from the pattern found among the neighbours. RestoredFileName
        // could not serve here, since from the name alone it would cut "f.iso.ab" down by its last
        // character.
        EXPECT_EQ(RestoredNameOfSet(pattern, row.chosen), row.restored);
        // The chosen file is a piece of its set, or no piece at all.
        if (IsPieceName(row.chosen) || pattern.letters) {
            // IsPieceName refuses letter names, because it cannot see the folder; the pattern's
            // own flag lets them in here.
            EXPECT_GE(PieceNumberIn(pattern, row.chosen), 0);
        } else {
            // These are names such as "notes.gz", given a Hacha pattern for want of a better one.
            // What follows the base "notes.g" is "z", no number, so the pattern does not count the
            // very file it was made from.
            EXPECT_EQ(PieceNumberIn(pattern, row.chosen), -1);
        }
    }
}

TEST(PieceNaming, TheNumberOfANameInASet)
{
    // Builds a pattern from a folder that holds the chosen name and the given others. The name is
    // added before the inner lambda copies the folder, so the lookup finds it and does not depend
    // on the local list.
    const auto among = [](const char* chosen, std::vector<std::string> folder) {
        folder.push_back(chosen);
        return PieceSetPatternAmong(chosen, folder, [folder](const std::string& name) {
            return std::find(folder.begin(), folder.end(), name) != folder.end();
        });
    };
    // The lone neighbour "f.9000" is what tells a widening two-digit run from one that would go on
    // with "100".
    const PieceSetPattern widened = among("f.00", {"f.9000"});
    const PieceSetPattern letters = among("f.aa", {});
    const PieceSetPattern hoz = PieceSetPatternOf("f.bin.0");
    // The rows point at their patterns so that one table can serve three sets. PieceNumberIn is
    // laxer than NumberedTailNumber in a widened run: "f.za" is read by plain counting as 25 * 26
    // = 650, the number that "f.zaaa" has as well, so two names may give one number. Another base,
    // the wrong case, an added zero or another family's mark gives -1.
    const std::tuple<const PieceSetPattern*, const char*, std::int64_t> rows[] = {
        {&widened, "f.89", 89},
        {&widened, "f.9000", 90},
        {&widened, "f.990000", 990},
        // Written the other way, a later piece all the same.
        {&widened, "f.91", 91},
        {&widened, "g.01", -1},
        {&widened, "f.", -1},
        {&letters, "f.zaaa", 650},
        {&letters, "f.za", 650},
        {&letters, "f.gz", 6 * 26 + 25},
        {&letters, "f.Ab", -1},
        {&hoz, "f.bin.12", 12},
        {&hoz, "f.bin.012", -1},
        {&hoz, "f.bin.kk1", -1},
    };
    for (const auto& [pattern, name, number] : rows)
        EXPECT_EQ(PieceNumberIn(*pattern, name), number) << name;
    const PieceSetPattern own = PieceSetPatternOf("3v.cut");
    EXPECT_EQ(PieceNumberIn(own, "7v.cut"), 7);
    // One leading digit is read as the number, so "10v.cut" would be piece 1 of "0v", not piece 10
    // of "v".
    EXPECT_EQ(PieceNumberIn(own, "10v.cut"), -1);
}

TEST(PieceNaming, NumberedPiecesThatACutBySizeWrites)
{
    // The same three-digit padding as in a Numbered pattern, with no upper limit at 999. Changing
    // it here alone would leave cuts whose pieces a restore looks for under other names.
    EXPECT_EQ(NumberedCutPieceName("video.avi", 1), "video.avi.001");
    EXPECT_EQ(NumberedCutPieceName("video.avi", 42), "video.avi.042");
    EXPECT_EQ(NumberedCutPieceName("video.avi", 999), "video.avi.999");
    EXPECT_EQ(NumberedCutPieceName("video.avi", 1000), "video.avi.1000");
    EXPECT_EQ(NumberedCutPieceName("video.avi", 10000), "video.avi.10000");
    // Each is a piece of the numbered set that restores the source.
    for (const char* name : {"video.avi.001", "video.avi.1000"}) {
        // Ties the writing side to the reading side: a name made by a cut must lead back to the
        // Numbered family and to the source's name, on both sides of the step from three digits to
        // four.
        EXPECT_EQ(PieceSetPatternOf(name).family, PieceFamily::Numbered) << name;
        EXPECT_EQ(RestoredFileName(name), "video.avi") << name;
    }
}

}  // namespace
