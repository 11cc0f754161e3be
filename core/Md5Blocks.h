// The MD5 compression of whole 64-byte blocks into a caller's state, done by the system's crypto library
// (its assembly block loop). Kept apart from Md5Digest.h: the library's header names its own MD5_CTX, which
// is also the name of the program's digest class. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

// Compresses count blocks of 64 bytes, one after another, into state (A, B, C, D).
void Md5CompressBlocks(std::uint32_t state[4], const unsigned char* blocks, std::size_t count);
