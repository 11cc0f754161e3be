// A plain, bit-by-bit model of the DES family for the cipher tests: one int per bit, positions counted from
// 1, every step written out as FIPS 46-3 states it. It runs standard DES (checked against published vectors)
// and the lyric-file variant (bits counted from the least significant bit of each byte, S-box values written
// least significant bit first, no exchange of the halves before the final permutation). Its tables are its
// own copy, so a slip in the cipher's tables shows up as a difference. Test thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace des_model {

struct Rules {
    bool bitsFromLeastSignificant;   // bit 1 of a byte is its lowest bit
    bool sboxLeastSignificantFirst;  // the first output bit of an S-box is its value's lowest bit
    bool exchangeBeforeFinal;        // R16 L16 (standard) instead of L16 R16 goes through IP^-1
};

constexpr Rules kStandard{false, false, true};
constexpr Rules kVariant{true, true, false};

// Tables exactly as printed in FIPS 46-3, row by row.
constexpr int IP[64] = {58, 50, 42, 34, 26, 18, 10, 2,  //
                        60, 52, 44, 36, 28, 20, 12, 4,  //
                        62, 54, 46, 38, 30, 22, 14, 6,  //
                        64, 56, 48, 40, 32, 24, 16, 8,  //
                        57, 49, 41, 33, 25, 17, 9,  1,  //
                        59, 51, 43, 35, 27, 19, 11, 3,  //
                        61, 53, 45, 37, 29, 21, 13, 5,  //
                        63, 55, 47, 39, 31, 23, 15, 7};
constexpr int IP_INV[64] = {40, 8, 48, 16, 56, 24, 64, 32,  //
                            39, 7, 47, 15, 55, 23, 63, 31,  //
                            38, 6, 46, 14, 54, 22, 62, 30,  //
                            37, 5, 45, 13, 53, 21, 61, 29,  //
                            36, 4, 44, 12, 52, 20, 60, 28,  //
                            35, 3, 43, 11, 51, 19, 59, 27,  //
                            34, 2, 42, 10, 50, 18, 58, 26,  //
                            33, 1, 41, 9,  49, 17, 57, 25};
constexpr int E[48] = {32, 1,  2,  3,  4,  5,   //
                       4,  5,  6,  7,  8,  9,   //
                       8,  9,  10, 11, 12, 13,  //
                       12, 13, 14, 15, 16, 17,  //
                       16, 17, 18, 19, 20, 21,  //
                       20, 21, 22, 23, 24, 25,  //
                       24, 25, 26, 27, 28, 29,  //
                       28, 29, 30, 31, 32, 1};
constexpr int P[32] = {16, 7,  20, 21,  //
                       29, 12, 28, 17,  //
                       1,  15, 23, 26,  //
                       5,  18, 31, 10,  //
                       2,  8,  24, 14,  //
                       32, 27, 3,  9,   //
                       19, 13, 30, 6,   //
                       22, 11, 4,  25};
constexpr int PC1[56] = {57, 49, 41, 33, 25, 17, 9,   //
                         1,  58, 50, 42, 34, 26, 18,  //
                         10, 2,  59, 51, 43, 35, 27,  //
                         19, 11, 3,  60, 52, 44, 36,  //
                         63, 55, 47, 39, 31, 23, 15,  //
                         7,  62, 54, 46, 38, 30, 22,  //
                         14, 6,  61, 53, 45, 37, 29,  //
                         21, 13, 5,  28, 20, 12, 4};
constexpr int PC2[48] = {14, 17, 11, 24, 1,  5,   //
                         3,  28, 15, 6,  21, 10,  //
                         23, 19, 12, 4,  26, 8,   //
                         16, 7,  27, 20, 13, 2,   //
                         41, 52, 31, 37, 47, 55,  //
                         30, 40, 51, 45, 33, 48,  //
                         44, 49, 39, 56, 34, 53,  //
                         46, 42, 50, 36, 29, 32};
constexpr int SHIFTS[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr int S[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11},
};

// bits[0] is unused so that bits[n] is bit n.
using Bits64 = std::array<int, 65>;

inline Bits64 ToBits(const std::uint8_t bytes[8], const Rules& rules) {
    Bits64 bits{};
    for (int n = 1; n <= 64; ++n) {
        const int byte = (n - 1) / 8;
        const int k = (n - 1) % 8;
        bits[n] = rules.bitsFromLeastSignificant ? (bytes[byte] >> k) & 1 : (bytes[byte] >> (7 - k)) & 1;
    }
    return bits;
}

inline void FromBits(const Bits64& bits, std::uint8_t bytes[8], const Rules& rules) {
    for (int i = 0; i < 8; ++i) bytes[i] = 0;
    for (int n = 1; n <= 64; ++n) {
        const int byte = (n - 1) / 8;
        const int k = (n - 1) % 8;
        if (bits[n])
            bytes[byte] |= static_cast<std::uint8_t>(rules.bitsFromLeastSignificant ? 1 << k : 0x80 >> k);
    }
}

// Subkeys K1..K16, each bits [1..48].
inline std::vector<std::array<int, 49>> Subkeys(const std::uint8_t key[8], const Rules& rules) {
    const Bits64 k = ToBits(key, rules);
    int c[29], d[29];
    for (int i = 1; i <= 28; ++i) {
        c[i] = k[PC1[i - 1]];
        d[i] = k[PC1[i + 27]];
    }
    std::vector<std::array<int, 49>> subkeys(16);
    for (int round = 0; round < 16; ++round) {
        for (int s = 0; s < SHIFTS[round]; ++s) {
            const int c1 = c[1], d1 = d[1];
            for (int i = 1; i < 28; ++i) {
                c[i] = c[i + 1];
                d[i] = d[i + 1];
            }
            c[28] = c1;
            d[28] = d1;
        }
        int cd[57];
        for (int i = 1; i <= 28; ++i) {
            cd[i] = c[i];
            cd[i + 28] = d[i];
        }
        for (int j = 1; j <= 48; ++j) subkeys[round][j] = cd[PC2[j - 1]];
    }
    return subkeys;
}

// f(R, K): R and the result are bits [1..32].
inline std::array<int, 33> F(const std::array<int, 33>& r, const std::array<int, 49>& k, const Rules& rules) {
    int x[49];
    for (int j = 1; j <= 48; ++j) x[j] = r[E[j - 1]] ^ k[j];
    int sOut[33];
    for (int box = 1; box <= 8; ++box) {
        const int* b = &x[6 * box - 6];  // b[1] .. b[6]
        const int row = 2 * b[1] + b[6];
        const int column = 8 * b[2] + 4 * b[3] + 2 * b[4] + b[5];
        const int v = S[box - 1][16 * row + column];
        for (int t = 0; t < 4; ++t) {
            const int bit = rules.sboxLeastSignificantFirst ? (v >> t) & 1 : (v >> (3 - t)) & 1;
            sOut[4 * box - 3 + t] = bit;
        }
    }
    std::array<int, 33> out{};
    for (int i = 1; i <= 32; ++i) out[i] = sOut[P[i - 1]];
    return out;
}

// One block of single DES. Deciphering follows the variant's rule (L16 R16 enters it); standard DES is only
// enciphered here.
inline void Block(const std::uint8_t in[8], const std::uint8_t key[8], bool decipher, const Rules& rules,
                  std::uint8_t out[8]) {
    const auto subkeys = Subkeys(key, rules);
    const Bits64 m = ToBits(in, rules);
    std::array<int, 33> l{}, r{};
    for (int i = 1; i <= 32; ++i) {
        l[i] = m[IP[i - 1]];
        r[i] = m[IP[i + 31]];
    }
    if (!decipher) {
        for (int round = 1; round <= 16; ++round) {
            const auto f = F(r, subkeys[round - 1], rules);
            std::array<int, 33> next{};
            for (int i = 1; i <= 32; ++i) next[i] = l[i] ^ f[i];
            l = r;
            r = next;
        }
    } else {
        // The exact inverse of the rounds above: (L, R) <- (R xor f(L, K_i), L), K16 first.
        for (int round = 16; round >= 1; --round) {
            const auto f = F(l, subkeys[round - 1], rules);
            std::array<int, 33> previous{};
            for (int i = 1; i <= 32; ++i) previous[i] = r[i] ^ f[i];
            r = l;
            l = previous;
        }
    }
    Bits64 pre{};
    for (int i = 1; i <= 32; ++i) {
        pre[i] = rules.exchangeBeforeFinal ? r[i] : l[i];
        pre[i + 32] = rules.exchangeBeforeFinal ? l[i] : r[i];
    }
    Bits64 c{};
    for (int i = 1; i <= 64; ++i) c[i] = pre[IP_INV[i - 1]];
    FromBits(c, out, rules);
}

}  // namespace des_model
