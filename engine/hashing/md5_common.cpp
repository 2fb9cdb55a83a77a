// What both sides' MD5 share.
#include <algorithm>

#include "hashing/md5.h"

// Feeds a run of zeros to an MD5 from one static block, and hashes a single block in one call.
void Md5::UpdateZeros(std::uint64_t count)
{
    static const std::uint8_t zeros[65536] = {};
    while (count > 0) {
        // A count of 70000 goes in as 65536, then 4464.
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof zeros));
        Update(zeros, part);
        count -= part;
    }
}

Md5Digest Md5Of(const void* data, std::size_t size)
{
    Md5 md5;
    md5.Update(data, size);
    return md5.Finish();
}
