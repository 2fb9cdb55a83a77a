// A recovery set read back from its PAR 2.0 files, whoever wrote them: the
// packets of every file gathered, each checked against its own MD5, those
// of one set kept. Packets that fail their digest or cannot be read are
// skipped, as par2cmdline skips them, and the files holding them named.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recovery/par2_packets.h"

namespace par2 {

// One recovery slice as it lies in its file.
struct RecoverySlice {
    std::uint32_t exponent = 0;
    std::string path;
    std::uint64_t offset = 0;  // of its data
    std::uint64_t size = 0;    // of its data
};

struct RecoverySet {
    Md5Digest id{};
    std::uint64_t sliceSize = 0;
    std::vector<FileDescription> files;                 // in the main packet's order
    std::vector<std::vector<SliceChecksum>> checksums;  // each file's slices
    std::vector<RecoverySlice> recovery;                // one an exponent, in order
    // The files read that held damaged packets or could not be read.
    std::vector<std::string> damaged;

    std::uint64_t SlicesOf(std::size_t file) const { return (files[file].length + sliceSize - 1) / sliceSize; }
};

// Why the files give no set to use, when they give none.
enum class SetProblem { NoSet, Incomplete, ForeignName };

struct ReadSet {
    std::optional<RecoverySet> set;
    SetProblem problem = SetProblem::NoSet;
    std::vector<std::string> damaged;  // as the set's, when there is none
};

// Reads the PAR 2.0 files `paths`. A set is given when one main packet was
// read whole together with the description and the slice checksums of
// every file it names, each name a plain file name (no folder, not "." or
// ".."), at most kMostInputSlices slices in all. Of several sets, one that
// protects a file named `protecting` (its letters' case matched as the file
// system matches names) is taken first.
//
// Recovery slices are hashed against their packets' MD5 (Checked), or, for
// a caller that proves what it rebuilds otherwise (the SHA-256 of a
// checksum list), taken as their packets' headers state them (AsStated):
// a slice's data is then never read here, and a damaged one shows only in
// what it rebuilds.
enum class SliceReading { Checked, AsStated };
ReadSet ReadRecoverySet(const std::vector<std::string>& paths, const std::string& protecting = "",
                        SliceReading slices = SliceReading::Checked);

}  // namespace par2
