// Recovery data in PAR 2.0 form over a few files, one input slice a file:
// an index (main packet, each file's description and slice checksums, the
// creator) and one volume a recovery slice, each volume holding the index's
// packets too, as par2cmdline writes them, so that `par2 verify` and `par2
// repair` take them and any N files lost are rebuilt from N volumes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform.h"

namespace par2 {

struct Source {
    std::string path;  // where it is read now
    std::string name;  // its name in the recovery set: relative, UTF-8
};

// The files of recovery data for `recoveryCount` recovery slices named after
// `stem`: the index "stem.par2", then "stem.vol0+1.par2", "stem.vol1+1.par2"...
// (the exponent of each volume's one slice, then the count).
std::vector<std::string> RecoveryFileNames(const std::string& stem, std::int32_t recoveryCount);

// The stem of an own set's recovery files: "video.avi.cut", beside its
// list "video.avi.cut.sha256" (never "video.avi.par2", the name a user's
// own PAR2 files of the source would have).
std::string OwnRecoveryStem(const std::string& sourceName);

// Whether `name` is one of the files of recovery data named after `stem`
// (the index, or a volume "stem.volE+C.par2" of any numbers), its letters'
// case matched as the file system matches names.
bool IsRecoveryFileName(const std::string& name, const std::string& stem);

// Writes the index and `recoveryCount` volumes into the new files that
// create(0) (the index) and create(1 .. recoveryCount) give, each handed to
// `seal` when written whole (to store it on the disk and close it), computing them
// from the sources in one pass of stripes across all of them, so that the
// memory it takes is a few stripes a file whatever their size; the slice
// size is the longest source's length rounded up to a multiple of 4, each
// source one slice (an empty source none). Spreads the hashing and the
// arithmetic over the processor's cores when `beside`, on the calling
// thread alone otherwise. Calls `poll` after each stripe (to
// report, and to raise a stop). Raises FileError naming the file, or
// Md5Error.
void WriteRecoveryFiles(const std::vector<Source>& sources, std::int32_t recoveryCount, bool beside,
                        const std::function<platform::ByteFile(std::size_t)>& create,
                        const std::function<void(platform::ByteFile&)>& seal,
                        const std::function<void(std::uint64_t done, std::uint64_t all)>& poll);

}  // namespace par2
