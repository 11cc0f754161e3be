#include "core/Md5Digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string Hex(const unsigned char digest[16]) {
    std::string out;
    char pair[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        out += pair;
    }
    return out;
}

const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::string PlainDigest(const std::string& message) {
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, Bytes(message), static_cast<int>(message.size()));
    unsigned char digest[16];
    MD5Final(&context, digest);
    return Hex(digest);
}

std::string PatternBytes(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return s;
}

struct Vector {
    std::string message;
    const char* digest;
};

// The RFC 1321 test suite, then lengths around the 56-byte fill boundary and the 64-byte block (digests from
// an independent implementation).
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    {PatternBytes(55), "52c0e574e1198de5fe3f8f11440dcb1b"},
    {PatternBytes(56), "46c9907fc908ee68b1e7b8e71286a518"},
    {PatternBytes(63), "a62f6d59e837867693f042f5b8f5a236"},
    {PatternBytes(64), "7160b8fb5e9e4023d549c3971fbaeead"},
    {PatternBytes(65), "70bd662e7aefbda85a0f7244167b7897"},
    {PatternBytes(1000), "10046f077f2082ac19676b8079f1cb1a"},
};

}  // namespace

TEST(Md5DigestTest, BothFormsMatchTheReferenceVectors) {
    MD5_CTX reused;  // one object for every vector: MD5Final leaves it ready for the next digest
    for (const Vector& v : kVectors) {
        EXPECT_EQ(PlainDigest(v.message), v.digest) << "length " << v.message.size();

        reused.MD5Update(Bytes(v.message), static_cast<std::uint32_t>(v.message.size()));
        unsigned char digest[16];
        reused.MD5Final(digest);
        EXPECT_EQ(Hex(digest), v.digest) << "MD5_CTX, length " << v.message.size();
    }
}

TEST(Md5DigestTest, InputInPiecesGivesTheSameDigest) {
    const std::string message = PatternBytes(1000);
    for (const std::size_t piece : {1u, 3u, 55u, 63u, 64u, 65u, 127u, 999u}) {
        MD5Context context;
        MD5Init(&context);
        MD5_CTX object;
        for (std::size_t at = 0; at < message.size(); at += piece) {
            const std::size_t n = std::min(piece, message.size() - at);
            MD5Update(&context, Bytes(message) + at, static_cast<int>(n));
            object.MD5Update(Bytes(message) + at, static_cast<std::uint32_t>(n));
        }
        unsigned char a[16], b[16];
        MD5Final(&context, a);
        object.MD5Final(b);
        EXPECT_EQ(Hex(a), "10046f077f2082ac19676b8079f1cb1a") << "pieces of " << piece;
        EXPECT_EQ(Hex(b), "10046f077f2082ac19676b8079f1cb1a") << "pieces of " << piece;
    }
}

TEST(Md5DigestTest, ZeroOrNegativeLengthLeavesTheContextUnchanged) {
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, Bytes("abc"), 3);
    MD5Context before;
    std::memcpy(&before, &context, sizeof context);
    MD5Update(&context, Bytes("xyz"), -5);
    MD5Update(&context, Bytes("xyz"), 0);
    EXPECT_EQ(0, std::memcmp(&before, &context, sizeof context));
    unsigned char digest[16];
    MD5Final(&context, digest);
    EXPECT_EQ(Hex(digest), "900150983cd24fb0d6963f7d28e17f72");
}
