// The part of SystemHash that both platforms share: the error that each
// algorithm throws.
#include "hashing/system_hash.h"

void SystemHash::Fail() const
{
    if (algorithm_ == HashAlgorithm::Md5)
        throw Md5Error();
    throw Sha256Error();
}
