// Files of gigabytes that take no disk: holes with a few stretches of real
// data, and reading back a stretch of a file or of pieces joined in order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "test_files.h"

namespace testfiles {

// Real data at offsets of a file that is otherwise zeros.
using Marks = std::map<std::int64_t, std::string>;

// A file of `size` bytes, zero but for `marks`, sparse where the file
// system allows it.
inline void MakeSparse(const std::string& path, std::int64_t size, const Marks& marks = {})
{
    {
        std::ofstream file(FsPath(path), std::ios::binary | std::ios::trunc);
        for (const auto& [offset, bytes] : marks) {
            file.seekp(offset);
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    std::filesystem::resize_file(FsPath(path), static_cast<std::uintmax_t>(size));
}

// `length` bytes from `offset` of `files` read as one (fewer at the end).
inline std::string ReadJoined(const std::vector<std::string>& files, std::int64_t offset, std::size_t length)
{
    std::string bytes;
    for (const std::string& path : files) {
        if (bytes.size() == length)
            break;
        platform::ByteFile file = platform::ByteFile::OpenForReading(path);
        const std::int64_t size = file.Size();
        if (offset >= size) {
            offset -= size;
            continue;
        }
        file.SeekTo(offset);
        std::string chunk(length - bytes.size(), '\0');
        chunk.resize(file.Read(chunk.data(), chunk.size()));
        bytes += chunk;
        offset = 0;
        file.Close();
    }
    return bytes;
}

}  // namespace testfiles
