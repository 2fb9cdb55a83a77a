// The lost files of a recovery set made again in the order a join reads
// them: each stripe of a lost file computed when it is asked for, from the
// present files and the recovery slices at the same place in their slices,
// so that nothing is written but what the join writes, and the memory is a
// few stripes whatever the files' size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recovery/par2_set.h"

namespace par2 {

class LostFiles {
public:
    // `paths`: each file of `set` where it lies; `lost`: the files lost
    // whole (missing, or of another length than the set states), the others
    // taken as they are (what is rebuilt is proven by its caller). The work
    // of each stripe is spread over `threads` threads, the caller's among
    // them. Raises RebuildError: NotCovered (more slices lost than recovery
    // slices), Unsolvable (recovery slices that do not solve).
    LostFiles(const RecoverySet& set, std::vector<std::string> paths, const std::vector<bool>& lost,
              std::size_t threads);
    ~LostFiles();
    LostFiles(const LostFiles&) = delete;
    LostFiles& operator=(const LostFiles&) = delete;

    // Puts bytes [offset, offset + size) of lost file `file` into `out`.
    // Raises RebuildError (Changed, naming the file) when a present file or
    // a recovery file holds fewer bytes than the set states, FileError when
    // one cannot be opened or read.
    void Fill(std::size_t file, std::uint64_t offset, char* out, std::size_t size);

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

}  // namespace par2
