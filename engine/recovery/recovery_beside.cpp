// Finding a set's recovery files by their names.
#include "recovery_beside.h"

#include <algorithm>
#include <cstring>

#include "errors.h"
#include "naming.h"
#include "par2_packets.h"
#include "par2_writer.h"
#include "platform.h"
#include "set_folder.h"

namespace par2 {
namespace {

constexpr char kMagic[8] = {'P', 'A', 'R', '2', '\0', 'P', 'K', 'T'};
// Every packet but a recovery slice is small (the reader's bound).
constexpr std::uint64_t kLargestSmallPacket = 1 << 24;

// Whether the file is packets from end to end, each small one whole by its
// MD5, each recovery slice's header in its place.
bool PacketsLookWhole(const std::string& path)
{
    platform::ByteFile file = platform::ByteFile::OpenForReading(path);
    const std::uint64_t size = static_cast<std::uint64_t>(file.Size());
    std::uint64_t at = 0;
    std::string body;
    while (at < size) {
        std::uint8_t header[kHeaderSize];
        if (size - at < kHeaderSize)
            return false;
        file.SeekTo(static_cast<std::int64_t>(at));
        if (file.Read(header, kHeaderSize) != kHeaderSize || std::memcmp(header, kMagic, sizeof kMagic) != 0)
            return false;
        const std::uint64_t length = GetU64(header + 8);
        if (length < kHeaderSize || length % 4 != 0 || length > size - at)
            return false;
        PacketType type{};
        std::memcpy(type.data(), header + 48, 16);
        if (type == kRecoverySliceType) {
            if (length < kHeaderSize + 4)
                return false;
        } else {
            if (length - kHeaderSize > kLargestSmallPacket)
                return false;
            body.resize(static_cast<std::size_t>(length - kHeaderSize));
            if (file.Read(body.data(), body.size()) != body.size())
                return false;
            Md5 md5;
            md5.Update(header + 32, 32);
            md5.Update(body.data(), body.size());
            if (std::memcmp(md5.Finish().data(), header + 16, 16) != 0)
                return false;
        }
        at += length;
    }
    file.Close();
    return size > 0;
}

}  // namespace

std::vector<std::string> RecoveryFilesBeside(const std::string& directory, const std::string& stem)
{
    const SetFolder folder = SetFolder::ListedOrEmpty(directory);
    std::vector<std::string> own;
    std::vector<std::string> any;
    for (const std::string& name : folder.Names()) {
        if (platform::KindOf(JoinPath(directory, name)) != platform::FileKind::Regular)
            continue;
        if (!stem.empty() && IsRecoveryFileName(name, stem))
            own.push_back(JoinPath(directory, name));
        else if (name.size() > 5 && LowerAscii(name.substr(name.size() - 5)) == ".par2")
            any.push_back(JoinPath(directory, name));
    }
    std::vector<std::string> files = own.empty() ? any : own;
    std::sort(files.begin(), files.end());
    return files;
}

RecoveryBeside FindRecoveryBeside(const std::string& directory, const std::string& stem, const std::string& fileName)
{
    RecoveryBeside beside;
    beside.files = RecoveryFilesBeside(directory, stem);
    if (!beside.files.empty())
        beside.read = ReadRecoverySet(beside.files, fileName);
    return beside;
}

std::vector<std::string> DamagedRecoveryFilesBeside(const std::string& chosenPath)
{
    const std::string chosenName = ExtractFileName(chosenPath);
    if (!IsPieceName(chosenName))
        return {};
    const PieceSetPattern pattern = PieceSetPatternOf(chosenName);
    if (pattern.family != PieceFamily::Own && pattern.family != PieceFamily::Numbered)
        return {};
    const std::string stem = pattern.family == PieceFamily::Own ? OwnRecoveryStem(RestoredFileName(chosenName)) : "";
    std::vector<std::string> damaged;
    for (const std::string& path : RecoveryFilesBeside(ExtractFileDir(chosenPath), stem)) {
        bool whole = false;
        try {
            whole = PacketsLookWhole(path);
        } catch (const FileError&) {
        }
        if (!whole)
            damaged.push_back(path);
    }
    return damaged;
}

}  // namespace par2
