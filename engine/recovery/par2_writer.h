// Recovery data in PAR 2.0 form over a few files, one input slice a file:
// an index (main packet, each file's description and slice checksums, the
// creator) and one volume a recovery slice, each volume holding the index's
// packets too, as par2cmdline writes them, so that `par2 verify` and `par2
// repair` take them and any N files lost are rebuilt from N volumes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hashing/md5.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace par2 {

// A file changed on the disk while its recovery data was computed: its size
// (Size), or its data since it was first read (Data). A file error
// of the engine's own finding, with no system text; the front ends word it
// from the outcome's cause.
class FileChanged : public FileError {
public:
    enum class Change { Size, Data };
    FileChanged(Change change, const std::string& path)
        : FileError("file changed while its recovery data was computed", path), change_(change)
    {
    }
    Change Kind() const { return change_; }

private:
    Change change_;
};

// A file of the recovery set as it is known before its data is read: its
// name (relative, UTF-8), its length and the MD5 of its first 16 KiB (of
// all of it when shorter), from which the set's ids and the slices' order
// follow.
struct PieceOfSet {
    std::string name;
    std::uint64_t length = 0;
    Md5Digest firstPart{};
};

// The MD5 of the first 16 KiB of the `length` bytes at the file's current
// position (all of them when fewer), or nothing when the file holds fewer.
std::optional<Md5Digest> FirstPartOf(platform::ByteFile& file, std::uint64_t length);

// The recovery data of files that may still be being written (a cut's
// pieces as it copies them): the index and `recoveryCount` volumes, in the
// new files that create(0) (the index) and create(1 .. recoveryCount) give;
// the slice size is the longest file's length rounded up to a multiple of
// 4, each file one slice (an empty file none).
//
// Each file is read once its bytes are written, 1 MiB at a time: once to
// hash it (its MD5, the MD5 of its first 16 KiB, checked against what was
// given, its slice's MD5 and CRC-32), and once for each few volumes, to add
// its share into each volume's file at the same offset (the first file
// writes it, the next ones read, add and write again: the system's cache
// holds it). The memory taken is a few MiB whatever the files' sizes and
// count. Beside: the reading runs on a few threads of its own (some hash
// the files, a few at a time; others add them into the volumes and hash a
// volume's packet as its data becomes final), following what Written says;
// otherwise everything runs on the calling thread in Finish, with the same
// bytes as the outcome.
class RecoveryWriter {
public:
    RecoveryWriter(std::vector<PieceOfSet> pieces, std::int32_t recoveryCount, bool beside,
                   const std::function<platform::ByteFile(std::size_t)>& create);
    // Ends and joins its threads, whatever their work's state.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // File `index` (of the pieces given) can be read at `path` and holds
    // its first `bytes` bytes (its length: all of it). Raises the failure
    // of a thread, if any.
    void Written(std::size_t index, const std::string& path, std::uint64_t bytes);
    // Once every file is written whole: the work left (on the calling
    // thread, or waited for), then the index and the volumes written whole,
    // each handed to `seal` (to store it on the disk and close it). Calls
    // `poll` after each MiB, or every tenth of a second while it waits (to
    // report, and to raise a stop). Raises FileError naming the file, or
    // Md5Error.
    void Finish(const std::function<void(platform::ByteFile&)>& seal,
                const std::function<void(std::uint64_t done, std::uint64_t all)>& poll);

private:
    class Work;
    std::unique_ptr<Work> work_;
};

}  // namespace par2
