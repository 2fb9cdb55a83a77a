// Files written and read through the engine's own platform layer, the
// narrow calls the program makes: a name's bytes reach the system as they
// are (a std::filesystem path would read them in another code page under
// Windows).
#pragma once

#include <string>

#include "platform.h"

namespace testfiles {

inline void WriteNarrow(const std::string& path, const std::string& bytes)
{
    platform::ByteFile file = platform::ByteFile::Create(path);
    file.Write(bytes.data(), bytes.size());
    file.Close();
}

inline std::string ReadNarrow(const std::string& path)
{
    platform::ByteFile file = platform::ByteFile::OpenForReading(path);
    std::string bytes, block(4096, '\0');
    while (const std::size_t got = file.Read(block.data(), block.size()))
        bytes.append(block.data(), got);
    file.Close();
    return bytes;
}

}  // namespace testfiles
