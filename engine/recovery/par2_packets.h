// The packets of PAR 2.0 files: their bodies made and read, and the header
// that frames each (magic, length, the packet's MD5, the recovery set's id,
// the type). Integers are little-endian; every packet's length is a
// multiple of 4.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hashing/md5.h"

namespace par2 {

using PacketType = std::array<std::uint8_t, 16>;

extern const PacketType kMainType;
extern const PacketType kFileDescriptionType;
extern const PacketType kSliceChecksumsType;  // IFSC: input file slice checksums
extern const PacketType kRecoverySliceType;
extern const PacketType kCreatorType;

// magic (8), length (8), packet MD5 (16), set id (16), type (16).
constexpr std::size_t kHeaderSize = 64;
// The first 16 KiB of a file, whose MD5 goes into its id.
constexpr std::size_t kFirstPartSize = 16384;
// The most input slices a recovery set holds.
constexpr std::size_t kMostInputSlices = 32768;

struct FileDescription {
    Md5Digest id{};
    Md5Digest whole{};      // of the whole file
    Md5Digest firstPart{};  // of its first 16 KiB, or of all of it when shorter
    std::uint64_t length = 0;
    std::string name;  // relative, "/" between folders, UTF-8
};

struct SliceChecksum {
    Md5Digest md5{};
    std::uint32_t crc = 0;  // zlib's CRC-32, as PKZIP's
};

// A file's id: the MD5 of its first part's MD5, its length and its name.
Md5Digest FileIdOf(const Md5Digest& firstPart, std::uint64_t length, const std::string& name);
// Whether id a comes before b in a main packet: as 128-bit little-endian
// numbers, as par2cmdline orders them.
bool IdBefore(const Md5Digest& a, const Md5Digest& b);

std::string MainBody(std::uint64_t sliceSize, const std::vector<Md5Digest>& sortedIds);
std::string FileDescriptionBody(const FileDescription& file);
std::string SliceChecksumsBody(const Md5Digest& fileId, const std::vector<SliceChecksum>& slices);
std::string CreatorBody(const std::string& text);

// A packet's header for a body of `bodySize` bytes (a multiple of 4) whose
// MD5 together with the set id and type is `packetMd5`.
std::string Header(const Md5Digest& setId, const PacketType& type, std::uint64_t bodySize, const Md5Digest& packetMd5);
// A whole packet.
std::string Packet(const Md5Digest& setId, const PacketType& type, const std::string& body);

struct MainPacket {
    std::uint64_t sliceSize = 0;
    std::vector<Md5Digest> ids;  // the protected files', in order
};

// The bodies read back; nothing when a body is not of its type's form.
std::optional<MainPacket> ReadMain(const std::string& body);
std::optional<FileDescription> ReadFileDescription(const std::string& body);
std::optional<std::pair<Md5Digest, std::vector<SliceChecksum>>> ReadSliceChecksums(const std::string& body);

void PutU32(std::string& out, std::uint32_t value);
void PutU64(std::string& out, std::uint64_t value);
std::uint32_t GetU32(const std::uint8_t* data);
std::uint64_t GetU64(const std::uint8_t* data);

}  // namespace par2
