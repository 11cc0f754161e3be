// The MD5 message digest of RFC 1321, in two forms that give the same 16 bytes: plain functions over a
// context record (MD5Init, MD5Update, MD5Final), and the class MD5_CTX, which resets itself after each
// digest. Digests of passwords, texts and files are built on them; the block compression is the system
// crypto library's. No shared state: any thread, one context per thread at a time.
#pragma once

#include <cstdint>

// The running state of the plain functions. Fields in the order the digest code has always kept them.
struct MD5Context {
    std::uint32_t count[2];  // number of input bits modulo 2^64, low word first
    std::uint32_t state[4];  // A, B, C, D
    unsigned char buffer[64];
};

void MD5Init(MD5Context* context);
// A length of 0 or less does nothing.
void MD5Update(MD5Context* context, const unsigned char* input, int length);
// The RFC 1321 compression of one 64-byte block into the state.
void MD5Transform(std::uint32_t state[4], const unsigned char block[64]);
// Writes the digest. The context holds the padded message afterwards: call MD5Init before the next digest.
void MD5Final(MD5Context* context, unsigned char digest[16]);

class MD5_CTX {
public:
    MD5_CTX();
    ~MD5_CTX();
    MD5_CTX(const MD5_CTX&) = delete;
    MD5_CTX& operator=(const MD5_CTX&) = delete;

    void MD5Update(const unsigned char* input, std::uint32_t length);
    // Writes the digest, then wipes the context (it may have hashed a password) and starts a new digest.
    void MD5Final(unsigned char digest[16]);

private:
    MD5Context m_context;
};
