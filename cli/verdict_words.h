// How the console words a set's verdict: why an unproven set could not be
// checked, and why a .crc file's name was not taken.
#pragma once

#include "console.h"
#include "sets/set_verdict.h"

// "falta "X", la lista de sumas que lo probaría" and the like: what the
// set lacks that would have proved it whole, naming the file.
console::Text UnprovenReason(const SetVerdict& verdict);

// Says, as a complaint line, that the name a .crc file gives is a file of
// the set itself and which name is restored instead; nothing otherwise.
void SayNameOfSetFile(const SetVerdict& verdict);
