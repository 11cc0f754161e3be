#include "core/DesCipher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/core/DesReferenceModel.h"

namespace {

using Block8 = std::array<std::uint8_t, 8>;

Block8 FromHex(const char* hex) {
    Block8 out{};
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<std::uint8_t>(std::stoul(std::string(hex + 2 * i, 2), nullptr, 16));
    return out;
}

Block8 ModelBlock(const Block8& in, const std::uint8_t* key, bool decipher) {
    Block8 out{};
    des_model::Block(in.data(), key, decipher, des_model::kVariant, out.data());
    return out;
}

// Two-key triple DES by the model: E K1, D K2, E K1 (and the reverse to decipher).
Block8 ModelTriple(const Block8& in, const std::uint8_t* k1, const std::uint8_t* k2, bool decipher) {
    return ModelBlock(ModelBlock(ModelBlock(in, k1, decipher), k2, !decipher), k1, decipher);
}

Block8 RunOne(const Block8& in, const std::vector<std::uint8_t>& key, bool decipher) {
    Block8 out{};
    EXPECT_TRUE(DesRun(out.data(), in.data(), 8, key.data(), key.size(), decipher));
    return out;
}

Block8 RandomBlock(std::mt19937& rng) {
    Block8 b{};
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

}  // namespace

// The model's tables and steps are checked against standard DES before the model is trusted for the variant.
TEST(DesCipherTest, ReferenceModelReproducesStandardDesVectors) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"afc419f643d39767", "5cb98e1748596e2a", "c1fab4c873cc8806"},
        {"da88a7e644b07f87", "ac004b37fa0613bc", "fdb32703393a0ba7"},
        {"2cbf453898b7b570", "fbbdc02238c9ce26", "43b517e7206d477e"},
        {"04ee8957e3c34853", "b001c090769f5dac", "89883ae44688e926"},
        {"a3e1437bdbe1139b", "0413217b1eb9e549", "636a337fa98aa1c4"},
    };
    for (const Case& c : cases) {
        const Block8 key = FromHex(c.key);
        Block8 out{};
        des_model::Block(FromHex(c.plain).data(), key.data(), false, des_model::kStandard, out.data());
        EXPECT_EQ(out, FromHex(c.cipher)) << "key " << c.key;
    }
}

TEST(DesCipherTest, SingleDesMatchesTheModelAndDiffersFromStandardDes) {
    std::mt19937 rng(20240611);
    for (int i = 0; i < 200; ++i) {
        const Block8 keyBlock = RandomBlock(rng);
        const std::vector<std::uint8_t> key(keyBlock.begin(), keyBlock.end());
        const Block8 plain = RandomBlock(rng);

        const Block8 cipher = RunOne(plain, key, false);
        ASSERT_EQ(cipher, ModelBlock(plain, key.data(), false)) << "encipher, case " << i;
        ASSERT_EQ(RunOne(cipher, key, true), plain) << "decipher, case " << i;
        ASSERT_EQ(RunOne(plain, key, true), ModelBlock(plain, key.data(), true)) << "decipher, case " << i;

        Block8 standard{};
        des_model::Block(plain.data(), key.data(), false, des_model::kStandard, standard.data());
        ASSERT_NE(cipher, standard) << "case " << i;
    }
}

// Fixed vectors pin byte compatibility with data enciphered by the lyric service's side.
TEST(DesCipherTest, PinnedVariantVectors) {
    struct Case {
        const char* key;
        const char* plain;
        Block8 cipher;
    };
    const Case cases[] = {
        {"lyric-01", "[ti:abc]", {0xC2, 0x4D, 0x30, 0x61, 0x5E, 0x0F, 0x99, 0x5F}},
        {"\x01\x23\x45\x67\x89\xab\xcd\xef",
         "\0\0\0\0\0\0\0\0",
         {0x25, 0x70, 0x6A, 0xB8, 0xC7, 0x3C, 0x7B, 0xF1}},
        {"AbCdEfGh", "01234567", {0x4B, 0x43, 0x38, 0xEB, 0x35, 0x12, 0x54, 0x8B}},
    };
    for (const Case& c : cases) {
        Block8 plain{};
        std::memcpy(plain.data(), c.plain, 8);
        const std::vector<std::uint8_t> key(c.key, c.key + 8);
        EXPECT_EQ(RunOne(plain, key, false), c.cipher) << c.key;
        EXPECT_EQ(RunOne(c.cipher, key, true), plain) << c.key;
    }
}

TEST(DesCipherTest, KeyLengthsChooseSingleOrTripleDes) {
    std::mt19937 rng(7);
    const Block8 plain = RandomBlock(rng);
    const Block8 a = RandomBlock(rng);
    const Block8 b = RandomBlock(rng);
    const Block8 zero{};
    auto keyOf = [](std::initializer_list<const Block8*> parts, std::size_t length) {
        std::vector<std::uint8_t> key;
        for (const Block8* p : parts) key.insert(key.end(), p->begin(), p->end());
        key.resize(length);
        return key;
    };

    // Short keys are padded with zero bytes.
    Block8 aPadded = a;
    std::fill(aPadded.begin() + 5, aPadded.end(), 0);
    EXPECT_EQ(RunOne(plain, keyOf({&a}, 5), false), ModelBlock(plain, aPadded.data(), false));

    // 16 bytes: E K1, D K2, E K1; deciphering reverses it.
    const Block8 triple = RunOne(plain, keyOf({&a, &b}, 16), false);
    EXPECT_EQ(triple, ModelTriple(plain, a.data(), b.data(), false));
    EXPECT_EQ(RunOne(triple, keyOf({&a, &b}, 16), true), plain);

    // Two equal halves collapse to single DES with that half.
    EXPECT_EQ(RunOne(plain, keyOf({&a, &a}, 16), false), RunOne(plain, keyOf({&a}, 8), false));

    // 12 bytes: K2 is padded with zero bytes; more than 16 bytes are cut to 16.
    Block8 bPadded = b;
    std::fill(bPadded.begin() + 4, bPadded.end(), 0);
    EXPECT_EQ(RunOne(plain, keyOf({&a, &b}, 12), false), ModelTriple(plain, a.data(), bPadded.data(), false));
    EXPECT_EQ(RunOne(plain, keyOf({&a, &b, &zero}, 20), false), triple);
}

TEST(DesCipherTest, RunPadsAPartialLastBlockAndRejectsBadArguments) {
    const std::uint8_t key[8] = {'k', 'e', 'y', '-', 'k', 'e', 'y', '!'};
    const std::string plain = "thirteen byte";  // 13 bytes: one whole block and 5 bytes
    std::uint8_t out[16];
    ASSERT_TRUE(DesRun(out, reinterpret_cast<const BYTE*>(plain.data()), plain.size(), key, 8, false));
    Block8 first{}, second{};
    std::memcpy(first.data(), plain.data(), 8);
    std::memcpy(second.data(), plain.data() + 8, 5);
    EXPECT_EQ(0, std::memcmp(out, ModelBlock(first, key, false).data(), 8));
    EXPECT_EQ(0, std::memcmp(out + 8, ModelBlock(second, key, false).data(), 8));

    EXPECT_FALSE(DesRun(nullptr, out, 8, key, 8, false));
    EXPECT_FALSE(DesRun(out, nullptr, 8, key, 8, false));
    EXPECT_FALSE(DesRun(out, out, 8, nullptr, 8, false));
    EXPECT_FALSE(DesRun(out, out, 0, key, 8, false));
    EXPECT_FALSE(DesRun(out, out, 8, key, 0, false));
}

TEST(DesCipherTest, BufferRoundTripKeepsTheLengthFieldAndEndsWithZero) {
    const std::string key = "Qz7!a9Lm";
    for (const std::string& plain :
         {std::string("13 bytes long"), std::string("exactly sixteen!"), std::string()}) {
        std::vector<BYTE> sealed;
        ASSERT_TRUE(DesEncryptBuffer(plain.data(), plain.size(), key, sealed)) << plain;
        const std::size_t blocks = (plain.size() + 7) / 8;
        ASSERT_EQ(sealed.size(), 4 + 8 * blocks) << plain;
        EXPECT_EQ(sealed[0], plain.size());
        EXPECT_EQ(sealed[1], 0);
        EXPECT_EQ(sealed[2], 0);
        EXPECT_EQ(sealed[3], 0);

        std::vector<char> opened;
        DWORD length = 99;
        ASSERT_TRUE(DesDecryptBuffer(sealed.data(), sealed.size(), key, opened, length)) << plain;
        EXPECT_EQ(length, plain.size());
        ASSERT_EQ(opened.size(), 8 * blocks + 1);
        EXPECT_EQ(std::string(opened.data(), length), plain);
        EXPECT_EQ(opened[length], 0);
        EXPECT_EQ(opened.back(), 0);
    }
}

TEST(DesCipherTest, DecryptTrustsTheStatedLengthOnlyWithinTheBuffer) {
    const std::string key = "Qz7!a9Lm";
    const std::string plain = "sixteen bytes!!!";
    std::vector<BYTE> sealed;
    ASSERT_TRUE(DesEncryptBuffer(plain.data(), plain.size(), key, sealed));

    struct Case {
        std::uint32_t stated;
        std::size_t extraBytes;  // junk after the last whole block
        DWORD expected;
    };
    const Case cases[] = {
        {16, 3, 16},           // a trailing partial block is ignored
        {1000, 0, 16},         // larger than the deciphered bytes
        {0xFFFFFFFFu, 0, 16},  // would overflow a 32-bit sum
        {5, 0, 5},             // shorter: a zero byte ends the text there
    };
    for (const Case& c : cases) {
        std::vector<BYTE> buffer = sealed;
        for (int i = 0; i < 4; ++i) buffer[i] = static_cast<BYTE>(c.stated >> (8 * i));
        buffer.insert(buffer.end(), c.extraBytes, 0xAB);
        std::vector<char> opened;
        DWORD length = 0;
        ASSERT_TRUE(DesDecryptBuffer(buffer.data(), buffer.size(), key, opened, length)) << c.stated;
        EXPECT_EQ(length, c.expected) << c.stated;
        ASSERT_EQ(opened.size(), 17u) << c.stated;
        EXPECT_EQ(std::string(opened.data(), length), plain.substr(0, c.expected)) << c.stated;
        EXPECT_EQ(opened[length], 0) << c.stated;
        EXPECT_EQ(opened[16], 0) << c.stated;
    }
}

TEST(DesCipherTest, DecryptFailsCleanlyWithoutKeyOrLengthField) {
    const BYTE buffer[12] = {8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<char> opened{'x'};
    DWORD length = 7;
    EXPECT_FALSE(DesDecryptBuffer(buffer, sizeof buffer, "", opened, length));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(DesDecryptBuffer(buffer, 3, "Qz7!a9Lm", opened, length));
    EXPECT_FALSE(DesDecryptBuffer(nullptr, 12, "Qz7!a9Lm", opened, length));

    std::vector<BYTE> sealed{1};
    EXPECT_FALSE(DesEncryptBuffer("abc", 3, "", sealed));
    EXPECT_TRUE(sealed.empty());
}
