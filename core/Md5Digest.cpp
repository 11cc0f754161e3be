#include "core/Md5Digest.h"

#include <cstddef>
#include <cstring>

#include <string.h>  // explicit_bzero

namespace {

constexpr std::uint32_t kInitialState[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};

// The 64 constants of RFC 1321: floor(abs(sin(i + 1)) * 2^32).
constexpr std::uint32_t kSine[64] = {
    0xD76AA478u, 0xE8C7B756u, 0x242070DBu, 0xC1BDCEEEu, 0xF57C0FAFu, 0x4787C62Au, 0xA8304613u, 0xFD469501u,
    0x698098D8u, 0x8B44F7AFu, 0xFFFF5BB1u, 0x895CD7BEu, 0x6B901122u, 0xFD987193u, 0xA679438Eu, 0x49B40821u,
    0xF61E2562u, 0xC040B340u, 0x265E5A51u, 0xE9B6C7AAu, 0xD62F105Du, 0x02441453u, 0xD8A1E681u, 0xE7D3FBC8u,
    0x21E1CDE6u, 0xC33707D6u, 0xF4D50D87u, 0x455A14EDu, 0xA9E3E905u, 0xFCEFA3F8u, 0x676F02D9u, 0x8D2A4C8Au,
    0xFFFA3942u, 0x8771F681u, 0x6D9D6122u, 0xFDE5380Cu, 0xA4BEEA44u, 0x4BDECFA9u, 0xF6BB4B60u, 0xBEBFBC70u,
    0x289B7EC6u, 0xEAA127FAu, 0xD4EF3085u, 0x04881D05u, 0xD9D4D039u, 0xE6DB99E5u, 0x1FA27CF8u, 0xC4AC5665u,
    0xF4292244u, 0x432AFF97u, 0xAB9423A7u, 0xFC93A039u, 0x655B59C3u, 0x8F0CCC92u, 0xFFEFF47Du, 0x85845DD1u,
    0x6FA87E4Fu, 0xFE2CE6E0u, 0xA3014314u, 0x4E0811A1u, 0xF7537E82u, 0xBD3AF235u, 0x2AD7D2BBu, 0xEB86D391u,
};

// Left-rotation amounts, four per round.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

std::uint32_t RotateLeft(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

std::uint32_t LoadLittleEndian(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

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
        MD5Transform(context->state, context->buffer);
        for (done = room; done + 64 <= length; done += 64) MD5Transform(context->state, input + done);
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
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLittleEndian(block + 4 * i);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        std::uint32_t f;
        int g;
        switch (round) {
            case 0:
                f = (b & c) | (~b & d);
                g = i;
                break;
            case 1:
                f = (b & d) | (c & ~d);
                g = (5 * i + 1) % 16;
                break;
            case 2:
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
                break;
            default:
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
                break;
        }
        const std::uint32_t next = b + RotateLeft(a + f + kSine[i] + x[g], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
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
