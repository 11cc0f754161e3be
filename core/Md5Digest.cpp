#include "core/Md5Digest.h"

#include <cstddef>
#include <cstring>

#include <string.h>  // explicit_bzero

#include "core/Md5Blocks.h"

namespace {

constexpr std::uint32_t kInitialState[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};

void StoreLittleEndian(std::uint32_t v, unsigned char* p) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

void Update(MD5Context* context, const unsigned char* input, std::size_t length) {
    std::size_t index = (context->count[0] >> 3) & 0x3F;
    const std::uint64_t bits = (static_cast<std::uint64_t>(context->count[1]) << 32 | context->count[0]) +
                               (static_cast<std::uint64_t>(length) << 3);
    context->count[0] = static_cast<std::uint32_t>(bits);
    context->count[1] = static_cast<std::uint32_t>(bits >> 32);

    std::size_t done = 0;
    const std::size_t room = 64 - index;
    if (length >= room) {
        std::memcpy(context->buffer + index, input, room);
        Md5CompressBlocks(context->state, context->buffer, 1);
        const std::size_t blocks = (length - room) / 64;
        Md5CompressBlocks(context->state, input + room, blocks);
        done = room + 64 * blocks;
        index = 0;
    }
    std::memcpy(context->buffer + index, input + done, length - done);
}

}  // namespace

void MD5Init(MD5Context* context) {
    context->count[0] = context->count[1] = 0;
    std::memcpy(context->state, kInitialState, sizeof kInitialState);
    std::memset(context->buffer, 0, sizeof context->buffer);
}

void MD5Update(MD5Context* context, const unsigned char* input, int length) {
    if (length <= 0) return;
    Update(context, input, static_cast<std::size_t>(length));
}

void MD5Transform(std::uint32_t state[4], const unsigned char block[64]) {
    Md5CompressBlocks(state, block, 1);
}

void MD5Final(MD5Context* context, unsigned char digest[16]) {
    unsigned char bits[8];
    StoreLittleEndian(context->count[0], bits);
    StoreLittleEndian(context->count[1], bits + 4);

    // One 0x80 byte and zeros up to 56 bytes modulo 64: 1 to 64 fill bytes.
    static constexpr unsigned char kFill[64] = {0x80};
    const std::size_t index = (context->count[0] >> 3) & 0x3F;
    const std::size_t fillLength = index < 56 ? 56 - index : 120 - index;
    Update(context, kFill, fillLength);
    Update(context, bits, sizeof bits);

    for (int i = 0; i < 4; ++i) StoreLittleEndian(context->state[i], digest + 4 * i);
}

MD5_CTX::MD5_CTX() {
    MD5Init(&m_context);
}

MD5_CTX::~MD5_CTX() {
    explicit_bzero(&m_context, sizeof m_context);
}

void MD5_CTX::MD5Update(const unsigned char* input, std::uint32_t length) {
    if (length == 0) return;
    Update(&m_context, input, length);
}

void MD5_CTX::MD5Final(unsigned char digest[16]) {
    ::MD5Final(&m_context, digest);
    explicit_bzero(&m_context, sizeof m_context);
    MD5Init(&m_context);
}
