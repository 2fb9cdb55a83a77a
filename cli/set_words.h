// How the console words what the scan of a set found.
#pragma once

#include <string>

#include "sets/piece_set_scan.h"

// Why the name that the set's .crc file gives was not taken, and which name
// is restored instead: ""fotos.crc" da el nombre "../fotos.zip", que no es
// un nombre de archivo válido: se restaura como "fotos"". Empty when the
// name was taken or there was none to take.
std::string CrcNameNote(const PieceSetScan& scan);
