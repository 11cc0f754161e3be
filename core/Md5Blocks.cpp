// The library's only entry that compresses blocks into a state the caller keeps is the low-level MD5 API,
// which OpenSSL 3 marks as deprecated; the digest objects of its current API keep their state hidden.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "core/Md5Blocks.h"

#include <openssl/crypto.h>
#include <openssl/md5.h>

void Md5CompressBlocks(std::uint32_t state[4], const unsigned char* blocks, std::size_t count) {
    if (count == 0) return;
    MD5_CTX context;
    MD5_Init(&context);
    context.A = state[0];
    context.B = state[1];
    context.C = state[2];
    context.D = state[3];
    // With nothing buffered, whole blocks go straight through the block loop and nothing is kept back.
    MD5_Update(&context, blocks, count * 64);
    state[0] = context.A;
    state[1] = context.B;
    state[2] = context.C;
    state[3] = context.D;
    // The state may come from a password.
    OPENSSL_cleanse(&context, sizeof context);
}
