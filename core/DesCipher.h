// The block cipher of the enciphered lyric files: a DES variant in electronic codebook mode, and the
// enciphered buffer format (a u32 little-endian plain length, then the 8-byte blocks). The variant uses the
// FIPS 46-3 tables with bits numbered from the least significant bit of each byte, S-box outputs taken least
// significant bit first, and no exchange of the halves before the final permutation; it must stay
// byte-compatible with the lyric service, so a standard DES library cannot stand in for it. No shared state:
// any thread.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/base/WinTypes.h"

// Runs the cipher over ceil(length / 8) blocks of in (a last partial block is padded with zero bytes) into
// out, which must hold that many whole blocks. A key of 1 to 8 bytes gives single DES (padded with zero
// bytes), 9 to 16 bytes two-key triple DES (E K1, D K2, E K1), longer keys are cut to 16 bytes. False when a
// pointer is missing, the length is 0 or the key is empty.
[[nodiscard]] bool DesRun(BYTE* out, const BYTE* in, std::size_t length, const BYTE* key,
                          std::size_t keyLength, bool decipher);

// Enciphers data with the first 8 bytes of the key into a new enciphered buffer of 4 + 8 * ceil(length / 8)
// bytes. False (out emptied) without data or key, or when the length does not fit the 32-bit length field.
[[nodiscard]] bool DesEncryptBuffer(const void* data, std::size_t length, std::string_view key,
                                    std::vector<BYTE>& out);

// Deciphers every whole block of an enciphered buffer with the first 8 bytes of the key. plain receives the
// deciphered bytes and one more byte; a zero byte is put after the stated plain length and after the
// deciphered bytes, so the plain text reads as a C string. plainLength is the stated length, never more than
// the deciphered size. False (plain empty, plainLength 0) without data or key, or when the buffer is shorter
// than its length field.
[[nodiscard]] bool DesDecryptBuffer(const void* data, std::size_t size, std::string_view key,
                                    std::vector<char>& plain, DWORD& plainLength);
