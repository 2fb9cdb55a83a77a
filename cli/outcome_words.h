// The sentence that tells why a cut or a restore failed, as both front ends
// show it: the console after "Execution error: " or "Error en archivos: ",
// the window in its error box. One home for both: the window's pages link
// this library too (talvador_outcome_words).
#pragma once

#include <exception>
#include <string>

#include "hashing/system_hash.h"
#include "operations/outcome.h"
#include "sets/set_refusal.h"

// The sentence of a failed outcome, naming its files: the sentence of the
// failure that came first when a file was left behind after it, then its
// own. An outcome with no cause shows its message as it is.
std::string OutcomeText(const Outcome& outcome);

// The sentence that tells why a set cannot be restored, naming its files:
// the window's summary and hint, the console's examination and restore.
// A refusal with no cause shows its message as it is.
std::string RefusalText(const SetRefusal& refusal);

// What a checksum list's or .crc file's reader found wrong, as the
// refusal's sentence tells it after the file's name ("la línea 3 no es …").
std::string CheckFileFaultText(const CheckFileProblem& problem);

// That the system's hash failed, without a file's name ("no se puede
// calcular la suma SHA-256").
std::string HashFailedText(HashAlgorithm algorithm);

// The sentence of an error raised where no outcome holds it: the words of
// a hash failure, a set's refusal, a check file's problem; else its what().
std::string ErrorText(const std::exception& error);
