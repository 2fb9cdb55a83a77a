// PAR 2.0 packets: bodies and headers.
#include "recovery/par2_packets.h"

#include <cstring>

namespace par2 {
namespace {

// Turns PAR 2.0 packets into bytes and back. The body builders append fixed-width fields to a
// string, Packet hashes the set id, type and body and puts the header in front, and the readers
// check a body's size before taking fields at fixed offsets. Builder and reader of a type must
// keep the same layout, since packet digests and set ids are taken over these exact bytes.
constexpr char kMagic[8] = {'P', 'A', 'R', '2', '\0', 'P', 'K', 'T'};

// The parameter accepts only an array of 17 characters, so a literal that is not 16 characters and
// its closing NUL does not compile. The NULs written inside it count as characters.
PacketType TypeOf(const char (&text)[17])
{
    PacketType type{};
    std::memcpy(type.data(), text, 16);
    return type;
}

void PutDigest(std::string& out, const Md5Digest& digest)
{
    out.append(reinterpret_cast<const char*>(digest.data()), digest.size());
}

// Checks no bounds: the caller must know that 16 bytes lie at this offset.
Md5Digest DigestAt(const std::string& body, std::size_t at)
{
    Md5Digest digest{};
    std::memcpy(digest.data(), body.data() + at, digest.size());
    return digest;
}

const std::uint8_t* Bytes(const std::string& text, std::size_t at = 0)
{
    return reinterpret_cast<const std::uint8_t*>(text.data()) + at;
}

void PadToFour(std::string& out)
{
    while (out.size() % 4 != 0)
        out += '\0';
}

}  // namespace

const PacketType kMainType = TypeOf("PAR 2.0\0Main\0\0\0\0");
const PacketType kFileDescriptionType = TypeOf("PAR 2.0\0FileDesc");
const PacketType kSliceChecksumsType = TypeOf("PAR 2.0\0IFSC\0\0\0\0");
const PacketType kRecoverySliceType = TypeOf("PAR 2.0\0RecvSlic");
const PacketType kCreatorType = TypeOf("PAR 2.0\0Creator\0");

void PutU32(std::string& out, std::uint32_t value)
{
    for (int b = 0; b < 4; ++b)
        out += static_cast<char>((value >> (8 * b)) & 0xFF);
}

void PutU64(std::string& out, std::uint64_t value)
{
    for (int b = 0; b < 8; ++b)
        out += static_cast<char>((value >> (8 * b)) & 0xFF);
}

std::uint32_t GetU32(const std::uint8_t* data)
{
    std::uint32_t value = 0;
    // From the highest byte down: the bytes 01 02 00 00 give 0x0201, which is 513.
    for (int b = 3; b >= 0; --b)
        value = (value << 8) | data[b];
    return value;
}

std::uint64_t GetU64(const std::uint8_t* data)
{
    std::uint64_t value = 0;
    for (int b = 7; b >= 0; --b)
        value = (value << 8) | data[b];
    return value;
}

Md5Digest FileIdOf(const Md5Digest& firstPart, std::uint64_t length, const std::string& name)
{
    // The name goes in without the NUL padding it gets in a description body; with it, the id
    // would be another.
    std::string data;
    PutDigest(data, firstPart);
    PutU64(data, length);
    data += name;
    return Md5Of(data.data(), data.size());
}

bool IdBefore(const Md5Digest& a, const Md5Digest& b)
{
    // Byte 15 weighs most, so it is compared first. Equal ids give false, as a sort needs of its
    // comparison.
    for (int i = 15; i >= 0; --i)
        if (a[static_cast<std::size_t>(i)] != b[static_cast<std::size_t>(i)])
            return a[static_cast<std::size_t>(i)] < b[static_cast<std::size_t>(i)];
    return false;
}

std::string MainBody(std::uint64_t sliceSize, const std::vector<Md5Digest>& sortedIds)
{
    std::string body;
    PutU64(body, sliceSize);
    PutU32(body, static_cast<std::uint32_t>(sortedIds.size()));
    for (const Md5Digest& id : sortedIds)
        PutDigest(body, id);
    return body;
}

std::string FileDescriptionBody(const FileDescription& file)
{
    std::string body;
    PutDigest(body, file.id);
    PutDigest(body, file.whole);
    PutDigest(body, file.firstPart);
    PutU64(body, file.length);
    body += file.name;
    PadToFour(body);
    return body;
}

std::string SliceChecksumsBody(const Md5Digest& fileId, const std::vector<SliceChecksum>& slices)
{
    std::string body;
    PutDigest(body, fileId);
    for (const SliceChecksum& slice : slices) {
        PutDigest(body, slice.md5);
        PutU32(body, slice.crc);
    }
    return body;
}

std::string CreatorBody(const std::string& text)
{
    std::string body = text;
    PadToFour(body);
    return body;
}

std::string Header(const Md5Digest& setId, const PacketType& type, std::uint64_t bodySize, const Md5Digest& packetMd5)
{
    std::string header(kMagic, sizeof kMagic);
    // The length counts the header too: a body of 12 bytes gives 76.
    PutU64(header, kHeaderSize + bodySize);
    PutDigest(header, packetMd5);
    PutDigest(header, setId);
    header.append(reinterpret_cast<const char*>(type.data()), type.size());
    return header;
}

std::string Packet(const Md5Digest& setId, const PacketType& type, const std::string& body)
{
    // The digest covers the set id, type and body in the order they have in the file, but not the
    // magic, the length or itself.
    Md5 md5;
    md5.Update(setId.data(), setId.size());
    md5.Update(type.data(), type.size());
    md5.Update(body.data(), body.size());
    return Header(setId, type, body.size(), md5.Finish()) + body;
}

std::optional<MainPacket> ReadMain(const std::string& body)
{
    if (body.size() < 12)
        return std::nullopt;
    MainPacket main;
    main.sliceSize = GetU64(Bytes(body));
    const std::uint64_t count = GetU32(Bytes(body, 8));
    // The count is held against the room left before an id is read: a body of 44 bytes has room
    // for (44 - 12) / 16 = 2. Dividing the room, not multiplying the count, cannot overflow.
    if (main.sliceSize == 0 || main.sliceSize % 4 != 0 || count > (body.size() - 12) / 16)
        return std::nullopt;
    for (std::uint64_t i = 0; i < count; ++i)
        main.ids.push_back(DigestAt(body, 12 + 16 * i));
    return main;
}

std::optional<FileDescription> ReadFileDescription(const std::string& body)
{
    if (body.size() < 56)
        return std::nullopt;
    FileDescription file;
    file.id = DigestAt(body, 0);
    file.whole = DigestAt(body, 16);
    file.firstPart = DigestAt(body, 32);
    file.length = GetU64(Bytes(body, 48));
    file.name = body.substr(56);
    // Cuts off the NULs that padded the name to a multiple of 4.
    const std::size_t end = file.name.find('\0');
    if (end != std::string::npos)
        file.name.resize(end);
    return file;
}

std::optional<std::pair<Md5Digest, std::vector<SliceChecksum>>> ReadSliceChecksums(const std::string& body)
{
    // A file id, then 20 bytes a slice: 56 bytes hold two slices, and 16 bytes give an empty list.
    if (body.size() < 16 || (body.size() - 16) % 20 != 0)
        return std::nullopt;
    std::pair<Md5Digest, std::vector<SliceChecksum>> read;
    read.first = DigestAt(body, 0);
    for (std::size_t at = 16; at < body.size(); at += 20)
        read.second.push_back({DigestAt(body, at), GetU32(Bytes(body, at + 16))});
    return read;
}

}  // namespace par2
