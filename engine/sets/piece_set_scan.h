// A set as it lies in its folder, from one listing of the folder: the run of
// pieces from the set's first number, where it ends, any piece left behind
// the gap, what it carries to check it, and the name of the file it
// restores.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sets/set_refusal.h"
#include "sets/crc_file.h"
#include "naming/naming.h"

// A present piece and its size in bytes when it was measured.
struct FoundPiece {
    std::string path;
    std::int64_t size;
};

// The pieces' sizes added up, in 64 bits: a set may pass 2 GB even when no
// piece does.
std::int64_t TotalBytes(const std::vector<FoundPiece>& pieces);

// What a numbered set's ".000" (".0000", ".00") is, when there is one: its
// first slice (GNU split -d numbers from 0), or a small file of another kind
// beside slices that start at 1 (some splitters write a description under
// that name), or, where neither the sizes nor a .crc file can tell, unknown.
enum class ZeroPiece { None, Slice, Other, Unknown };

// Why the name that a numbered set's .crc file gives the restored file was
// not taken: it is not UTF-8, it is no plain file name (IsPlainFileName), or
// it is the name of one of the program's temporary files, which the next cut
// or restore in the folder would remove.
enum class CrcNameRefusal { None, NotUtf8, NotAFileName, TemporaryName };

struct PieceSetScan {
    std::string chosenPath;
    PieceSetPattern pattern;
    // Whether the chosen file is a piece of any family: by its name
    // (IsPieceName), or a letter piece beside its run's first name.
    bool chosenIsPiece = false;
    // The name of the file that the set restores: the chosen piece's name by
    // the family's rule, or the name a numbered set's .crc file gives when
    // it is a plain file name. When the .crc file's name (crc->fileName) was
    // not taken, crcNameRefusal says why.
    std::string restoredName;
    CrcNameRefusal crcNameRefusal = CrcNameRefusal::None;
    // The name by the pieces' own rule, whatever a .crc file gives.
    std::string piecesRestoredName;

    // The run of pieces from the set's first number up to the first one
    // missing; an own set has at most kMostPieces.
    std::vector<FoundPiece> pieces;
    // The path of the first number not present; empty when an own set has
    // all nine.
    std::string firstMissing;
    // A name of the set at the first missing number that holds no regular
    // file (a directory, a dangling link): the set ends there, and cannot be
    // proven whole.
    std::optional<std::string> notAFile;
    // The first piece present behind firstMissing: its presence proves that
    // the pieces before the gap are not the whole file.
    std::optional<std::string> laterPiece;

    ZeroPiece zero = ZeroPiece::None;
    std::string zeroPath;  // the ".000" itself, when there is one

    // The names beside the pieces that would check them, as the folder
    // spells them, whatever they hold: an own set's checksum list, a
    // numbered set's .crc file.
    std::optional<std::string> listPath;
    std::optional<std::string> crcPath;
    // The .crc file as read, or why it could not be (it is then not used to
    // decide anything, and the checks refuse it).
    std::optional<CrcFile> crc;
    std::optional<SetRefusal> crcProblem;
};

// The set of the piece at `chosenPath` (a full path), from one listing of
// its folder. A piece that is present but cannot be opened or measured (a
// FIFO or device among them, which is never opened for data) raises
// FileError; a folder that cannot be listed holds no piece.
PieceSetScan ScanPieceSet(const std::string& chosenPath);

// Whether a restore starts from the file at `path` (a full path): a name
// that StartsARestoreByName takes, a piece of a numbered set as the folder
// shows it (".05" beside ".00", ".ab" beside ".aa"), or a later piece of a
// foreign set beside its first (".12" beside ".0"). The window
// chooses the restore page for such a file given on its command line.
bool StartsARestore(const std::string& path);
