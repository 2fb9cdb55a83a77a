// What both sides of SystemHash share: the error each algorithm throws.
#include "hashing/system_hash.h"

void SystemHash::Fail() const
{
    if (algorithm_ == HashAlgorithm::Md5)
        throw Md5Error();
    throw HashError();
}
