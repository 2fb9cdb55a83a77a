// A recovery set's files checked against their descriptions, slice by
// slice, and those lost or damaged rebuilt from the slices present and the
// recovery slices, by Gaussian elimination in GF(2^16).
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "recovery/par2_set.h"
#include "platform/platform.h"

namespace par2 {

enum class FileState { Whole, Damaged, Missing };

struct FileCheck {
    std::size_t file = 0;  // in the set's files
    std::string path;
    FileState state = FileState::Whole;
    std::uint64_t firstSlice = 0;     // its first slice's number in the set
    std::vector<std::uint64_t> lost;  // the numbers of its slices lost or damaged
};

struct SetCheck {
    std::vector<FileCheck> files;
    std::uint64_t lostSlices = 0;
    std::uint64_t recoverySlices = 0;

    bool Whole() const { return lostSlices == 0 && Damaged() == 0; }
    // Whether the recovery slices are enough to rebuild every slice lost.
    bool Covered() const { return lostSlices <= recoverySlices; }
    std::size_t Damaged() const
    {
        std::size_t count = 0;
        for (const FileCheck& file : files)
            count += file.state != FileState::Whole;
        return count;
    }
};

// Checks each file of the set under its name in `folder`: missing, whole
// (its length and MD5 those of its description), or damaged, with the
// slices whose MD5 and CRC-32 at their place differ or that lie past its
// end. Files are read side by side over the processor's cores; `poll` is
// called from the calling thread meanwhile (to report). A stop request
// raises Stopped.
SetCheck CheckRecoverySet(const RecoverySet& set, const std::string& folder,
                          const std::function<void(std::uint64_t done, std::uint64_t all)>& poll);

// A stop request seen while the files were read.
struct Stopped {};

// Why the lost data could not be rebuilt.
enum class RebuildProblem {
    NotCovered,  // more slices lost than recovery slices
    Unsolvable,  // recovery slices that do not solve (a singular system)
    Changed,     // a file of the set or of recovery data changed meanwhile
    Unlike,      // a rebuilt file unlike its MD5
};

class RebuildError : public std::runtime_error {
public:
    RebuildError(RebuildProblem problem, std::string file = "")
        : std::runtime_error("recovery data: cannot rebuild"), problem_(problem), file_(std::move(file))
    {
    }
    RebuildProblem Problem() const { return problem_; }
    // The file concerned, when one is.
    const std::string& File() const { return file_; }

private:
    RebuildProblem problem_;
    std::string file_;
};

// Writes each file of `check` that is not whole, whole, into the new file
// that output(fileCheck) gives: its slices present copied from it, those
// lost computed, in stripes of the slice (a few a slice lost in memory,
// whatever the slices' size); then, unless `proveEach` is false (a caller
// that proves the files otherwise), compares each with its MD5 (hashed as
// it is written, or read back). Raises RebuildError, FileError, Md5Error,
// or Stopped at a stop request.
void RebuildFiles(const RecoverySet& set, const SetCheck& check,
                  const std::function<platform::ByteFile(const FileCheck&)>& output,
                  const std::function<void(std::uint64_t done, std::uint64_t all)>& poll, bool proveEach = true);

}  // namespace par2
