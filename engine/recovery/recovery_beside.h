// The recovery data beside a set: the PAR 2.0 files that name the set's
// files, found in its folder and read.
#pragma once

#include <string>
#include <vector>

#include "par2_set.h"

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

}  // namespace par2
