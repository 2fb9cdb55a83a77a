// The recovery data beside a piece's set as the console says it: which
// files hold it, which of them are damaged, which pieces are lost or
// damaged and whether the data covers them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console.h"
#include "recovery/recovery_beside.h"
#include "recovery/par2_repair.h"

struct RecoveryFindings {
    par2::RecoveryBeside beside;
    std::optional<par2::SetCheck> check;  // when the files held a set and it was checked
};

// The recovery files beside the piece at `piecePath` (an absolute path; a
// piece that is gone too), those of its own set first ("name.cut.par2"),
// else any ".par2" there, read; the set's files checked when `check`.
RecoveryFindings FindRecovery(const std::string& piecePath, bool check);

// Notes each recovery file that is damaged or could not be read.
void SayDamagedRecoveryFiles(const RecoveryFindings& findings);
// One line a file of the set: "Parte: NAME: correcta", "dañada", "falta".
void SayRecoveryCheck(const RecoveryFindings& findings);
// "1 bloque de recuperación", "2 bloques de recuperación".
std::string RecoverySlicesText(std::int64_t count);
// The pieces lost or damaged, named, and how many the data can rebuild.
console::Text LossesText(const par2::RecoverySet& set, const par2::SetCheck& check);
