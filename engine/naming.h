// Every file-name rule of the piece sets, as pure string functions: they
// open and test no file.
#pragma once

#include <cstdint>
#include <string>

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
};

// Piece k of an own set cut from `sourceName`: "2video.avi.cut".
std::string CutPieceName(const std::string& sourceName, std::int32_t k);
// Piece n of the numbered set that a cut by size writes from `sourceName`:
// "video.avi.001", ... "video.avi.999", "video.avi.1000", as 7-Zip, HJSplit
// and Total Commander name them.
std::string NumberedCutPieceName(const std::string& sourceName, std::int64_t n);
// The set that a chosen piece (its file name) belongs to.
PieceSetPattern PieceSetPatternOf(const std::string& chosenName);
// The name of piece n of a set.
std::string PieceNameAt(const PieceSetPattern& pattern, std::int64_t n);

// The number of a numbered set's piece from its name's tail after the base
// name, for numbers zero-filled to `width` digits: with 3, "000" to "999"
// are 0 to 999, then "1000", "1001", ... without a leading zero. -1 when
// the tail is no such number.
std::int64_t NumberedPieceNumber(const std::string& digits, std::size_t width = 3);

// Whether a name is a piece of any family: an own piece (a piece number of
// one digit, a name, ".cut"), or a name whose extension is a piece number
// (".0", ".7", ".001", ".0001") or KFK's (".kk0", ".kk12").
bool IsPieceName(const std::string& name);
// The name of the file that the chosen piece's set restores.
std::string RestoredFileName(const std::string& chosenName);

// Whether a path names a piece that a restore starts from: the first piece
// of the foreign families (".0", ".kk0", ".0001", in any letter case as the
// file filter matches them), any own piece (".cut") and any numbered piece
// (".000", ".001", ".017", ".1000").
bool HasPieceSetExtension(const std::string& path);

// Whether a name given from outside (a .crc file's) can be written as it is
// in the chosen folder on any system: not empty, no folder separator, not
// "." or "..", no character that Windows forbids in a name, no device name
// of Windows (CON, NUL, COM1, LPT1... with or without an extension), no
// final dot or space.
bool IsPlainFileName(const std::string& name);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates).
bool IsValidUtf8(const std::string& text);

// The text with its ASCII letters in lower case: names compared as Windows
// compares them, as far as the engine's own names go.
std::string LowerAscii(std::string text);

// The file-open dialog's filter for picking a piece: descriptions and
// patterns alternating, joined by "|".
extern const char* const kPieceSetFileFilter;
