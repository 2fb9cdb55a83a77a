// The reader of PAR 2.0 files: packet by packet, resynchronising on the
// next magic after damage.
#include "recovery/par2_set.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/errors.h"
#include "platform/platform.h"

namespace par2 {
namespace {

// Gathers the packets of several files by set id and picks one complete recovery set. ReadFile
// walks a file packet by packet, keeps those that pass its checks, and searches for the next magic
// with NextMagic where one does not. ReadRecoverySet then joins what was gathered: the main packet
// gives the files and their order, and the description and checksum packets are looked up by file
// id. Packets may thus come in any order and from different files. The data of recovery slices
// stays on disk, and only its place is kept.
constexpr char kMagic[8] = {'P', 'A', 'R', '2', '\0', 'P', 'K', 'T'};
// Every packet but a recovery slice is small; one larger is no packet to
// read whole.
constexpr std::uint64_t kLargestSmallPacket = 1 << 24;
// How far a search for the magic moves at a time, and how much of a recovery slice is hashed at
// once.
constexpr std::size_t kChunk = 1 << 20;

// What was found for one set id. Packets are often repeated across files, and the maps keep the
// first of each key. The recovery map also puts the slices in order of their exponents.
struct Gathered {
    std::optional<MainPacket> main;
    std::map<Md5Digest, FileDescription> descriptions;
    std::map<Md5Digest, std::vector<SliceChecksum>> checksums;
    std::map<std::uint32_t, RecoverySlice> recovery;
};

// Fewer bytes than asked only at the end of the file (ByteFile::Read).
std::size_t ReadAt(platform::ByteFile& file, std::uint64_t at, void* buffer, std::size_t size)
{
    file.SeekTo(static_cast<std::int64_t>(at));
    return file.Read(buffer, size);
}

// The offset of the next magic at or after `from`, or `size`.
std::uint64_t NextMagic(platform::ByteFile& file, std::uint64_t from, std::uint64_t size)
{
    // Eight bytes longer than the step, so that a magic lying across the end of one step is seen
    // whole: each read covers 1048584 bytes and the next starts 1048576 further on.
    std::vector<char> chunk(kChunk + sizeof kMagic);
    while (from + sizeof kMagic <= size) {
        const std::size_t got = ReadAt(file, from, chunk.data(), chunk.size());
        for (std::size_t i = 0; i + sizeof kMagic <= got; ++i)
            if (std::memcmp(chunk.data() + i, kMagic, sizeof kMagic) == 0)
                return from + i;
        // A short read reached the end of the file, so no magic is left to find.
        if (got < chunk.size())
            break;
        from += kChunk;
    }
    return size;
}

// The name is later joined to a folder, so one that holds a separator or a colon, or is a dot
// name, is turned down. This also turns down names that lie in a subfolder.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find(':') == std::string::npos;
}

// Reads one file's packets into the sets they belong to; true when every
// byte of it was a packet read whole, and it has some.
bool ReadFile(const std::string& path, std::map<Md5Digest, Gathered>& sets, SliceReading slices)
{
    platform::ByteFile file = platform::ByteFile::OpenForReading(path);
    const std::uint64_t size = static_cast<std::uint64_t>(file.Size());
    bool whole = true;
    std::uint64_t at = 0;
    std::vector<std::uint8_t> buffer(kChunk);
    while (at < size) {
        std::uint8_t header[kHeaderSize];
        bool read = false;
        std::uint64_t length = 0;
        if (at + kHeaderSize <= size && ReadAt(file, at, header, kHeaderSize) == kHeaderSize &&
            std::memcmp(header, kMagic, sizeof kMagic) == 0) {
            length = GetU64(header + 8);
            // At least a header's length, so that the walk moves on and bodySize does not wrap
            // below zero. Comparing with size - at, not adding at to the length, keeps a huge
            // stated length from overflowing.
            if (length >= kHeaderSize && length % 4 == 0 && length <= size - at) {
                Md5Digest stated{};
                std::memcpy(stated.data(), header + 16, 16);
                Md5Digest setId{};
                std::memcpy(setId.data(), header + 32, 16);
                PacketType type{};
                std::memcpy(type.data(), header + 48, 16);
                const std::uint64_t bodySize = length - kHeaderSize;
                Md5 md5;
                // The 32 bytes from offset 32 are the set id and the type; the body follows, as in
                // Packet.
                md5.Update(header + 32, 32);
                if (type == kRecoverySliceType && bodySize >= 4) {
                    std::uint8_t exponent[4];
                    const bool exponentRead = ReadAt(file, at + kHeaderSize, exponent, 4) == 4;
                    // Hashes the body in parts, however large it is. With AsStated the loop does
                    // not run, and the packet is taken once its exponent can be read.
                    for (std::uint64_t done = 0; slices == SliceReading::Checked && done < bodySize;) {
                        const std::size_t part =
                            static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, bodySize - done));
                        // The digest then lacks the rest of the body and does not match below.
                        if (ReadAt(file, at + kHeaderSize + done, buffer.data(), part) != part)
                            break;
                        md5.Update(buffer.data(), part);
                        done += part;
                    }
                    if (slices == SliceReading::AsStated ? exponentRead : md5.Finish() == stated) {
                        read = true;
                        // The data starts after the header and the 4 bytes of the exponent: a
                        // packet at 1000 with a length of 4164 has 4096 bytes of data at 1068.
                        sets[setId].recovery.emplace(
                            GetU32(exponent),
                            RecoverySlice{GetU32(exponent), path, at + kHeaderSize + 4, bodySize - 4});
                    }
                } else if (bodySize <= kLargestSmallPacket) {
                    std::string body(static_cast<std::size_t>(bodySize), '\0');
                    if (ReadAt(file, at + kHeaderSize, body.data(), body.size()) == body.size()) {
                        md5.Update(body.data(), body.size());
                        if (md5.Finish() == stated) {
                            // Set before the type is looked at: a packet of another type, or with
                            // a body its reader turns down, still counts as read whole and does
                            // not make the file damaged.
                            read = true;
                            Gathered& set = sets[setId];
                            if (type == kMainType) {
                                if (auto main = ReadMain(body))
                                    set.main = std::move(main);
                            } else if (type == kFileDescriptionType) {
                                if (auto description = ReadFileDescription(body))
                                    set.descriptions.emplace(description->id, *description);
                            } else if (type == kSliceChecksumsType) {
                                if (auto checksums = ReadSliceChecksums(body))
                                    set.checksums.emplace(checksums->first, checksums->second);
                            }
                        }
                    }
                }
            }
        }
        if (read) {
            at += length;
        } else {
            whole = false;
            // Goes on from the next byte, not past the stated length, which may itself be damaged;
            // an intact packet further on is still found.
            at = NextMagic(file, at + 1, size);
        }
    }
    file.Close();
    // An empty file holds no packet: a recovery file lost on the way.
    return whole && size > 0;
}

}  // namespace

ReadSet ReadRecoverySet(const std::vector<std::string>& paths, const std::string& protecting, SliceReading slices)
{
    ReadSet result;
    std::map<Md5Digest, Gathered> sets;
    for (const std::string& path : paths) {
        // Packets gathered before a file failed stay in the sets, so a damaged file still gives
        // what could be read.
        try {
            if (!ReadFile(path, sets, slices))
                result.damaged.push_back(path);
        } catch (const FileError&) {
            result.damaged.push_back(path);
        }
    }
    // The set whose main packet is there and whose id is its digest.
    for (auto& [id, gathered] : sets) {
        if (!gathered.main)
            continue;
        // The body is made again from the fields read and hashed; a main packet stored under
        // another set's id is passed over.
        const std::string mainBody = MainBody(gathered.main->sliceSize, gathered.main->ids);
        if (Md5Of(mainBody.data(), mainBody.size()) != id)
            continue;
        RecoverySet set;
        set.id = id;
        set.sliceSize = gathered.main->sliceSize;
        set.damaged = result.damaged;
        result.problem = SetProblem::Incomplete;
        bool complete = true;
        bool plain = true;
        std::uint64_t slices = 0;
        // Files and checksums are pushed in step and in the main packet's order, so one index
        // serves both, and the slice numbers follow from it.
        for (const Md5Digest& fileId : gathered.main->ids) {
            const auto description = gathered.descriptions.find(fileId);
            const auto checksums = gathered.checksums.find(fileId);
            if (description == gathered.descriptions.end() || checksums == gathered.checksums.end()) {
                complete = false;
                break;
            }
            set.files.push_back(description->second);
            set.checksums.push_back(checksums->second);
            // Counted after the push, as SlicesOf looks the file up in the set.
            const std::uint64_t count = set.SlicesOf(set.files.size() - 1);
            if (checksums->second.size() != count)
                complete = false;
            plain = plain && IsPlainName(description->second.name);
            slices += count;
        }
        if (!complete || slices > kMostInputSlices)
            continue;
        if (!plain) {
            result.problem = SetProblem::ForeignName;
            continue;
        }
        // A recovery slice of another size cannot be combined with this set's slices, so it is
        // left out and does not count towards the repair.
        for (auto& entry : gathered.recovery)
            if (entry.second.size == set.sliceSize)
                set.recovery.push_back(entry.second);
        // Worked out before the set is moved from below.
        const bool protects = std::any_of(set.files.begin(), set.files.end(), [&](const FileDescription& file) {
            return platform::NamesMatch(file.name, protecting);
        });
        // The first complete set is held in case none protects the named file. One that does takes
        // its place and ends the search.
        if (!result.set || protects)
            result.set = std::move(set);
        if (protects)
            break;
    }
    return result;
}

}  // namespace par2
