/* Loaded before OpenSSL's libcrypto into talvador-cli: the hashing of every
   block fails, as a system's hashing may. */
#include <stddef.h>

int EVP_DigestUpdate(void* context, const void* data, size_t size)
{
    (void)context;
    (void)data;
    (void)size;
    return 0;
}
