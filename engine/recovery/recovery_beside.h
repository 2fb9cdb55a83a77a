// The recovery data beside a set: the PAR 2.0 files that name the set's
// files, found in its folder and read.
#pragma once

#include <string>
#include <vector>

#include "recovery/par2_set.h"

namespace par2 {

struct RecoveryBeside {
    std::vector<std::string> files;  // the PAR 2.0 files read
    ReadSet read;
};

// The files of recovery data of `stem` in `directory` ("stem.par2",
// "stem.volE+C.par2"), or, when there is none, every ".par2" file there
// (par2cmdline's sets are named as their user chose), read; of the sets
// they hold, one that protects `fileName` is taken first. A folder that
// cannot be listed holds none. `slices` as ReadRecoverySet takes it.
RecoveryBeside FindRecoveryBeside(const std::string& directory, const std::string& stem, const std::string& fileName,
                                  SliceReading slices = SliceReading::Checked);

// The files of recovery data that FindRecoveryBeside reads, in the order of
// their names, not read.
std::vector<std::string> RecoveryFilesBeside(const std::string& directory, const std::string& stem);

// The recovery files beside the set of the piece at `chosenPath` (an own
// set's "name.cut.par2" and volumes, else any ".par2" there; none for the
// families that carry no recovery data) whose packets are damaged, as far
// as a quick look shows: every packet but a recovery slice read whole and
// checked against its MD5, a recovery slice's header only (its length
// within the file), so that a volume as large as a piece costs a few reads.
// A file that cannot be read, holds no packet, or holds bytes that are no
// packet is damaged. Full paths, in the order of their names.
std::vector<std::string> DamagedRecoveryFilesBeside(const std::string& chosenPath);

}  // namespace par2
