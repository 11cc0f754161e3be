#include "core/RingBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

TEST(RingBufferTest, WriteWrapsAtTheEndAndReadMirrorsIt) {
    std::string ring(10, '.');
    int writePos = 8;
    EXPECT_EQ(RingBufferWrite(ring.data(), 10, &writePos, "ABCDEF", 6), 8);
    EXPECT_EQ(ring, "CDEF....AB");
    EXPECT_EQ(writePos, 4);

    char out[7] = {};
    int readPos = 8;
    EXPECT_EQ(RingBufferRead(ring.data(), 10, &readPos, out, 6), 0);
    EXPECT_STREQ(out, "ABCDEF");
    EXPECT_EQ(readPos, 4);

    // Ending exactly at the end of the ring wraps the position to 0.
    writePos = 6;
    EXPECT_EQ(RingBufferWrite(ring.data(), 10, &writePos, "wxyz", 4), 6);
    EXPECT_EQ(ring, "CDEF..wxyz");
    EXPECT_EQ(writePos, 0);
}

TEST(RingBufferTest, BadArgumentsChangeNothing) {
    struct Case {
        const char* what;
        bool ring;
        int size;
        int position;
        bool data;
        int count;
    };
    const Case cases[] = {
        {"no ring", false, 10, 0, true, 4},           {"no data", true, 10, 0, false, 4},
        {"count above size", true, 10, 0, true, 11},  {"negative size", true, -1, 0, true, 0},
        {"empty ring", true, 0, 0, true, 0},          {"negative count", true, 10, 0, true, -1},
        {"negative position", true, 10, -1, true, 4}, {"position beyond the end", true, 10, 11, true, 4},
    };
    for (const Case& c : cases) {
        std::string ring(10, '.');
        std::string data = "ABCDEFGHIJK";
        int position = c.position;
        EXPECT_EQ(RingBufferWrite(c.ring ? ring.data() : nullptr, c.size, &position,
                                  c.data ? data.data() : nullptr, c.count),
                  -1)
            << c.what;
        EXPECT_EQ(RingBufferRead(c.ring ? ring.data() : nullptr, c.size, &position,
                                 c.data ? data.data() : nullptr, c.count),
                  -1)
            << c.what;
        EXPECT_EQ(position, c.position) << c.what;
        EXPECT_EQ(ring, std::string(10, '.')) << c.what;
        EXPECT_EQ(data, "ABCDEFGHIJK") << c.what;
    }
    std::string ring(10, '.');
    EXPECT_EQ(RingBufferWrite(ring.data(), 10, nullptr, "AB", 2), -1);
}

// The sound path's use: a producer and a consumer keep their own positions and fill level.
TEST(RingBufferTest, StreamOfUnevenBlocksComesOutInOrder) {
    constexpr int kSize = 55;
    std::array<unsigned char, kSize> ring{};
    std::vector<unsigned char> source(5000);
    std::iota(source.begin(), source.end(), 0);
    std::vector<unsigned char> received;
    int writePos = 0, readPos = 0, fill = 0;
    std::size_t sent = 0;
    const int writes[] = {13, 7, 31, 1, 22};
    const int reads[] = {9, 20, 4, 17};
    for (int step = 0; sent < source.size(); ++step) {
        const int n = std::min<int>(writes[step % 5], static_cast<int>(source.size() - sent));
        if (fill + n <= kSize) {
            ASSERT_GE(RingBufferWrite(ring.data(), kSize, &writePos, source.data() + sent, n), 0);
            sent += n;
            fill += n;
        }
        const int want = std::min(reads[step % 4], fill);
        unsigned char block[kSize];
        ASSERT_EQ(RingBufferRead(ring.data(), kSize, &readPos, block, want), 0);
        received.insert(received.end(), block, block + want);
        fill -= want;
    }
    unsigned char rest[kSize];
    ASSERT_EQ(RingBufferRead(ring.data(), kSize, &readPos, rest, fill), 0);
    received.insert(received.end(), rest, rest + fill);
    EXPECT_EQ(received, source);
}
