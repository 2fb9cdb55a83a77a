// The piece set named on the command line, found as the restore finds it.
#pragma once

#include <string>

#include "sets/piece_set_scan.h"

struct NamedSet {
    bool ok = false;           // false: the reason has been said
    std::string chosenPath;    // the piece named, absolute
    std::string restoredName;  // the name of the file that the set restores
    PieceSetScan scan;         // its pieces on disk
};

// Checks the piece (it exists and is no directory), then finds its set;
// says why the name a .crc file gives is not taken, when it is not.
NamedSet FindNamedSet(const std::string& piece);

// An engine's sentence, which names its files, as a complaint line.
void ComplainOf(const std::string& message);
