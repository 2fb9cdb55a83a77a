// The command line: a verb (Spanish, with English aliases), its one
// operand and its options, checked before anything is opened.
#pragma once

#include <cstdint>
#include <string>

#include "console.h"
#include "operations/limits.h"

enum class Verb { Cut, Restore, Examine, Repair, Help, Version };

struct Invocation {
    Verb verb = Verb::Help;
    std::string operand;                     // the file to cut, or the piece to restore, examine or repair
    std::int32_t pieces = kDefaultPieces;    // -n
    std::int64_t pieceSize = 0;              // -t, in bytes: a cut by size; 0 when not given
    std::int32_t block = kDefaultBlockSize;  // -b
    bool blockGiven = false;                 // -b was given
    std::string outputDirectory;             // -o; empty for the current directory
    bool quiet = false;                      // -q
    bool checksumList = true;                // off with --sin-suma
    bool joinScripts = false;                // --guion
    std::int32_t recovery = 0;               // -r: the pieces that may be lost and still rebuilt
};

struct ParsedArguments {
    bool ok = false;
    Invocation invocation;
    console::Text error;  // when not ok: what is wrong, one line without the program's name
};

ParsedArguments ParseArguments(int argc, char* argv[]);

// "25M" and the like: bytes, or K, M, G (either case) for powers of 1024,
// or the word "fat32" (either case) for FAT32's largest file, 4 GiB - 1;
// -1 when the text is no such size or the size does not fit 63 bits.
std::int64_t ParseSize(const std::string& text);

// FAT32's largest file: 4 GiB - 1 byte ("4G" is one byte too many there).
constexpr std::int64_t kFat32LargestFile = (std::int64_t{1} << 32) - 1;
