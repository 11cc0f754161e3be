#include "core/DesCipher.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/Logger.h"

// Bit n (1 to 64) of a block is bit (n - 1) of the block's bytes read as a little-endian 64-bit word, so
// every table position p below selects bit p - 1 of a word.

namespace {

constexpr std::uint8_t kIP[64] = {
    58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7,
};

constexpr std::uint8_t kFinal[64] = {
    40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
    62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
    51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25,
};

constexpr std::uint8_t kExpansion[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11, 12, 13, 12, 13, 14, 15, 16, 17,
    16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1,
};

constexpr std::uint8_t kP[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25,
};

constexpr std::uint8_t kPC1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
    35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
    46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4,
};

constexpr std::uint8_t kPC2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32,
};

constexpr std::uint8_t kRotations[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr std::uint8_t kSBox[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}},
};

constexpr std::uint64_t kMask28 = (1u << 28) - 1;

template <std::size_t N>
std::uint64_t Permute(std::uint64_t in, const std::uint8_t (&table)[N]) {
    std::uint64_t out = 0;
    for (std::size_t i = 0; i < N; ++i) out |= ((in >> (table[i] - 1)) & 1u) << i;
    return out;
}

std::uint64_t LoadBlock(const BYTE* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void StoreBlock(std::uint64_t v, BYTE* p) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

using Subkeys = std::array<std::uint64_t, 16>;

Subkeys MakeSubkeys(const BYTE key[8]) {
    const std::uint64_t selected = Permute(LoadBlock(key), kPC1);
    std::uint64_t c = selected & kMask28;
    std::uint64_t d = (selected >> 28) & kMask28;
    Subkeys keys{};
    for (int round = 0; round < 16; ++round) {
        // Rotating "left" moves bit i + 1 to bit i; with bit 1 stored lowest that is a right shift of the
        // word.
        const int r = kRotations[round];
        c = ((c >> r) | (c << (28 - r))) & kMask28;
        d = ((d >> r) | (d << (28 - r))) & kMask28;
        keys[round] = Permute(c | (d << 28), kPC2);
    }
    return keys;
}

std::uint32_t Feistel(std::uint32_t r, std::uint64_t subkey) {
    const std::uint64_t x = Permute(r, kExpansion) ^ subkey;
    std::uint32_t sOut = 0;
    for (int j = 0; j < 8; ++j) {
        const unsigned six = static_cast<unsigned>(x >> (6 * j)) & 0x3F;
        // b1 is the lowest of the six bits; row = 2 b1 + b6, column = 8 b2 + 4 b3 + 2 b4 + b5.
        const unsigned row = ((six & 1u) << 1) | ((six >> 5) & 1u);
        const unsigned column = (((six >> 1) & 1u) << 3) | (((six >> 2) & 1u) << 2) |
                                (((six >> 3) & 1u) << 1) | ((six >> 4) & 1u);
        // The value's least significant bit is the first of the four output bits, which is the lowest here.
        sOut |= static_cast<std::uint32_t>(kSBox[j][row][column]) << (4 * j);
    }
    return static_cast<std::uint32_t>(Permute(sOut, kP));
}

std::uint64_t RunBlock(std::uint64_t block, const Subkeys& keys, bool decipher) {
    const std::uint64_t permuted = Permute(block, kIP);
    std::uint32_t l = static_cast<std::uint32_t>(permuted);
    std::uint32_t r = static_cast<std::uint32_t>(permuted >> 32);
    if (!decipher) {
        for (int i = 0; i < 16; ++i) {
            const std::uint32_t next = l ^ Feistel(r, keys[i]);
            l = r;
            r = next;
        }
    } else {
        for (int i = 15; i >= 0; --i) {
            const std::uint32_t previous = r ^ Feistel(l, keys[i]);
            r = l;
            l = previous;
        }
    }
    // L16 R16 goes to the final permutation as it is: the halves are not exchanged.
    return Permute(static_cast<std::uint64_t>(l) | (static_cast<std::uint64_t>(r) << 32), kFinal);
}

}  // namespace

bool DesRun(BYTE* out, const BYTE* in, std::size_t length, const BYTE* key, std::size_t keyLength,
            bool decipher) {
    if (out == nullptr || in == nullptr || key == nullptr || length == 0 || keyLength == 0) return false;

    BYTE keyBytes[16] = {};
    const std::size_t used = keyLength < 16 ? keyLength : 16;
    std::memcpy(keyBytes, key, used);
    const bool triple = used > 8;
    const Subkeys k1 = MakeSubkeys(keyBytes);
    const Subkeys k2 = triple ? MakeSubkeys(keyBytes + 8) : Subkeys{};

    for (std::size_t offset = 0; offset < length; offset += 8) {
        BYTE block[8] = {};
        std::memcpy(block, in + offset, length - offset < 8 ? length - offset : 8);
        std::uint64_t v = LoadBlock(block);
        if (!triple) {
            v = RunBlock(v, k1, decipher);
        } else if (!decipher) {
            v = RunBlock(RunBlock(RunBlock(v, k1, false), k2, true), k1, false);
        } else {
            v = RunBlock(RunBlock(RunBlock(v, k1, true), k2, false), k1, true);
        }
        StoreBlock(v, out + offset);
    }
    return true;
}

namespace {

// The buffer functions always use an 8-byte key, padded with zero bytes when the text is shorter.
bool MakeBufferKey(std::string_view key, BYTE (&out)[8]) {
    if (key.empty()) return false;
    std::memset(out, 0, sizeof out);
    std::memcpy(out, key.data(), key.size() < 8 ? key.size() : 8);
    return true;
}

}  // namespace

bool DesEncryptBuffer(const void* data, std::size_t length, std::string_view key, std::vector<BYTE>& out) {
    out.clear();
    BYTE keyBytes[8];
    if (data == nullptr || !MakeBufferKey(key, keyBytes)) {
        LOG_AT(LOG_ERROR, "DesEncryptBuffer: no data or no key.");
        return false;
    }
    if (length > std::numeric_limits<std::uint32_t>::max()) {
        LOG_AT(LOG_ERROR, "DesEncryptBuffer: %zu bytes do not fit the length field.", length);
        return false;
    }
    const std::size_t blocks = (length + 7) / 8;
    out.assign(4 + 8 * blocks, 0);
    const auto stated = static_cast<std::uint32_t>(length);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<BYTE>(stated >> (8 * i));
    if (length > 0 && !DesRun(out.data() + 4, static_cast<const BYTE*>(data), length, keyBytes, 8, false)) {
        out.clear();
        return false;
    }
    return true;
}

bool DesDecryptBuffer(const void* data, std::size_t size, std::string_view key, std::vector<char>& plain,
                      DWORD& plainLength) {
    plain.clear();
    plainLength = 0;
    BYTE keyBytes[8];
    if (data == nullptr || !MakeBufferKey(key, keyBytes)) {
        LOG_AT(LOG_ERROR, "DesDecryptBuffer: no data or no key.");
        return false;
    }
    if (size < 4) {
        LOG_AT(LOG_ERROR, "DesDecryptBuffer: %zu bytes hold no length field.", size);
        return false;
    }
    const auto* bytes = static_cast<const BYTE*>(data);
    std::uint32_t stated = 0;
    for (int i = 3; i >= 0; --i) stated = (stated << 8) | bytes[i];

    // A trailing partial block is ignored; the stated length is trusted only as far as the deciphered bytes
    // reach.
    const std::size_t deciphered = (size - 4) / 8 * 8;
    plain.assign(deciphered + 1, 0);
    if (deciphered > 0 &&
        !DesRun(reinterpret_cast<BYTE*>(plain.data()), bytes + 4, deciphered, keyBytes, 8, true)) {
        plain.clear();
        return false;
    }
    const std::size_t length = stated < deciphered ? stated : deciphered;
    plain[length] = 0;
    plainLength = static_cast<DWORD>(length);
    return true;
}
