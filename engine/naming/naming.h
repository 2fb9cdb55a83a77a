// Every file-name rule of the piece sets, as pure string functions: they
// open and test no file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The file name part: everything after the last directory delimiter.
std::string ExtractFileName(const std::string& path);
// The directory part, without its final separator unless it is a root (C:\).
std::string ExtractFileDir(const std::string& path);
// From the last "." to the end, unless a delimiter follows it; else empty.
std::string ExtractFileExt(const std::string& path);
// The directory, a separator unless it already ends in one, the name.
std::string JoinPath(const std::string& directory, const std::string& name);

// The families of piece sets: this program's own (".cut"), the three
// foreign splitters recognised by the chosen piece's extension, and the
// plain numbered slices that most splitters write (".001", ".002", ...:
// HJSplit, 7-Zip, Total Commander, a 7-Zip archive's volumes; ".000",
// ".001", ... from GNU split -d, also with two or four digits).
enum class PieceFamily { Own, Hacha, Kfk, SandM, Numbered };

// What identifies a set: its family, the part of every piece name that does
// not change, and the number of its first piece. An own set's pieces end in
// ".cut" in any letter case (Windows' names ignore case, and some tools and
// old file systems write them in capitals): `ownExtension` is the chosen
// piece's, as written.
struct PieceSetPattern {
    PieceFamily family;
    std::string baseName;
    std::int32_t firstNumber;
    std::string ownExtension = ".cut";
    // A numbered set's numbers are zero-filled to this many digits (3 for
    // ".001", 2 and 4 for split -d's ".00" and ".0000"); a number that needs
    // more is written with them (".1000" after ".999").
    std::int32_t digits = 3;
    // A numbered set whose numbers are written in letters, as GNU split
    // writes them without -d: "aa" is 0, "ab" 1, ... "zz" 675 (`digits`
    // letters).
    bool letters = false;
    // GNU split's widening, when no suffix length is given: the first of
    // the `digits` places never takes the last symbol ("9", "z"); where it
    // would, the name takes that symbol and one place more: ".89" then
    // ".9000" ... ".9899", ".990000"; ".yz" then ".zaaa".
    bool widens = false;
};

// Piece k of an own set cut from `sourceName`: "2video.avi.cut".
std::string CutPieceName(const std::string& sourceName, std::int32_t k);
// Piece n of the numbered set that a cut by size writes from `sourceName`:
// "video.avi.001", ... "video.avi.999", "video.avi.1000", as 7-Zip, HJSplit
// and Total Commander name them.
std::string NumberedCutPieceName(const std::string& sourceName, std::int64_t n);
// The set that a chosen piece (its file name) belongs to, by its name
// alone. A foreign piece past 9 leads to its set's first piece: ".12" and
// ".kk12" to ".0" and ".kk0" of the name before them, ".00012" to ".0001".
PieceSetPattern PieceSetPatternOf(const std::string& chosenName);
// The name of piece n of a set.
std::string PieceNameAt(const PieceSetPattern& pattern, std::int64_t n);

// The number of the piece of a set that a checksum list's line names, or -1:
// for an own set, pieces 1 to 9; for a numbered set, the base name and then
// a number of the set's digits (any count of them past its width).
std::int64_t ListedPieceNumber(const PieceSetPattern& pattern, const std::string& name);

// The checksum list of an own set cut from a file of this name:
// "video.avi.cut.sha256".
std::string ChecksumListName(const std::string& fileName);
// The files beside a numbered set cut from a file of this name
// ("video.avi.001", ...): its checksum list "video.avi.sha256", found from
// any of its pieces, and its .crc file "video.avi.crc".
std::string NumberedListName(const std::string& fileName);
std::string CrcFileName(const std::string& fileName);

// The number of a numbered set's piece from its name's tail after the base
// name, for numbers zero-filled to `width` digits: with 3, "000" to "999"
// are 0 to 999, then "1000", "1001", ... without a leading zero. -1 when
// the tail is no such number.
std::int64_t NumberedPieceNumber(const std::string& digits, std::size_t width = 3);

// The tail of the n-th name (n from 0) of a numbered run that starts at
// `width` symbols, in digits or in letters, with or without GNU split's
// widening (PieceSetPattern): (5, 3, digits) is "005", (1000, 3, digits)
// "1000", (90, 2, digits, widening) "9000", (650, 2, letters, widening)
// "zaaa". Without widening a number past the width is written with more
// symbols, its first never the first of the alphabet.
std::string NumberedTail(std::int64_t n, std::size_t width, bool letters, bool widens);
// The number of a tail in such a run; -1 when no name of the run ends so.
std::int64_t NumberedTailNumber(const std::string& tail, std::size_t width, bool letters, bool widens);

// The number of a file named `name` in the set of `pattern`: the base name
// (matched as the system matches names), then a number as the family
// writes it; -1 when the name is no piece of that set. For a set of two
// digits or letters from 0 whose widening the folder decided, a name of
// the other way of writing counts as well (a later piece either way).
std::int64_t PieceNumberIn(const PieceSetPattern& pattern, const std::string& name);

// Whether a folder holds a file under a name (as the system matches
// names): what the rules below ask of the folder, with its names.
using HoldsName = std::function<bool(const std::string&)>;

// The set that a chosen piece belongs to, from its name and the names
// beside it. Beyond PieceSetPatternOf's rules:
// - an own piece (".cut") stays one;
// - a tail of letters ("f.iso.ab", "f.iso.zaab", "f.aaab") is a piece of
//   GNU split's letter run when the run's first name ("f.iso.aa",
//   "f.aaaa") lies beside it: two letters widened ("zaaa" after "yz")
//   unless the folder holds "za", or the tail's own width;
// - a tail of two digits is split -d's (".00", widened past ".89" unless
//   ".90" is there) when ".00" lies beside it, or split's
//   --numeric-suffixes=1 (".01" ... ".99") when ".01" does; a widened
//   name (".9000") is one of them when ".00" lies beside it and ".90"
//   does not;
// - a tail of four or more digits is split -d -a N's from ".0000"
//   when that lies beside it, or from ".0001" when the run goes on past 9
//   as ".0010" does (split -a 4 --numeric-suffixes=1), or as any name
//   past 9 does where the ".0010" is lost (then a gap shows); a tail
//   ".0002" to ".0009" beside ".0001" is of that ".0001" set;
// - a number without a leading zero (".12", ".100") beside a ".0" and no
//   ".00", ".000" or ".001" is a piece of that ".0" set.
// Otherwise the name's own family stands.
// `names` are the folder's names as it spells them; `holds` says which
// hold a file.
PieceSetPattern PieceSetPatternAmong(const std::string& chosenName, const std::vector<std::string>& names,
                                     const HoldsName& holds);

// The name of the file that a set restores, from its pattern and the
// chosen piece's name: a numbered set's base name without its final dot
// ("f.iso.000", "f.iso.aa" restore "f.iso"); else RestoredFileName.
std::string RestoredNameOfSet(const PieceSetPattern& pattern, const std::string& chosenName);

// Whether a name is a piece of any family by its name alone: an own piece
// (a piece number of one digit, a name, ".cut"), or a name whose extension
// is a piece number (".0", ".7", ".001", ".0001") or KFK's (".kk0",
// ".kk12"). A letter piece ("f.iso.ab") is one only beside its run's first
// name, which the scan decides (PieceSetPatternAmong).
bool IsPieceName(const std::string& name);
// The name of the file that the chosen piece's set restores.
std::string RestoredFileName(const std::string& chosenName);

// Whether a path names a piece that a restore starts from, by its name
// alone: the first piece of the foreign families (".0", ".kk0", ".0001",
// in any letter case as the file filter matches them), any own piece
// (".cut"), any numbered piece (".000", ".001", ".017", ".1000") and the
// first piece of split's runs (".00", ".aa"). The scan knows more
// (StartsARestore).
bool StartsARestoreByName(const std::string& path);

// Whether a name given from outside (a .crc file's) can be written as it is
// in the chosen folder on any system: not empty, no folder separator, not
// "." or "..", no character that Windows forbids in a name, no device name
// of Windows (CON, NUL, COM1, LPT1, COM¹, LPT³... with or without an
// extension), no
// final dot or space.
bool IsPlainFileName(const std::string& name);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates).
bool IsValidUtf8(const std::string& text);

// The text with its ASCII letters in lower case: names compared as Windows
// compares them, as far as the engine's own names go.
std::string LowerAscii(std::string text);
