// The MD5 of one block of data.
#include "hashing/md5.h"

Md5Digest Md5Of(const void* data, std::size_t size)
{
    Md5 md5;
    md5.Update(data, size);
    return md5.Finish();
}
