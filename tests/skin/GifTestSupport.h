// Small GIF files built in the test: a four-colour global table, graphic control and comment extensions, and
// images coded with the shortest LZW stream a decoder must accept (a clear code before every two pixels, so
// the code width never grows). Test thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skintest {

// Palette indices of the builder's global colour table.
enum GifColour : std::uint8_t { kGifRed = 0, kGifGreen = 1, kGifBlue = 2, kGifWhite = 3 };

class GifBuilder {
public:
    GifBuilder(int width, int height) {
        const char* magic = "GIF89a";
        bytes.assign(magic, magic + 6);
        Word(width);
        Word(height);
        bytes.push_back(0x81);  // a global table of 2^(1+1) colours
        bytes.push_back(0);
        bytes.push_back(0);
        const std::uint8_t table[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        bytes.insert(bytes.end(), table, table + sizeof table);
    }

    GifBuilder& Control(int delay, int disposal) {
        const std::uint8_t block[] = {0x21,
                                      0xF9,
                                      4,
                                      static_cast<std::uint8_t>(disposal << 2),
                                      static_cast<std::uint8_t>(delay),
                                      static_cast<std::uint8_t>(delay >> 8),
                                      0,
                                      0};
        bytes.insert(bytes.end(), block, block + sizeof block);
        return *this;
    }

    GifBuilder& Comment(const std::string& text) {
        bytes.push_back(0x21);
        bytes.push_back(0xFE);
        bytes.push_back(static_cast<std::uint8_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }

    // An image of one colour.
    GifBuilder& Image(int left, int top, int width, int height, std::uint8_t colour) {
        bytes.push_back(0x2C);
        Word(left);
        Word(top);
        Word(width);
        Word(height);
        bytes.push_back(0);
        bytes.push_back(2);  // LZW minimum code size
        std::vector<std::uint8_t> codes;
        std::uint32_t acc = 0;
        int bits = 0;
        auto put = [&](unsigned code) {
            acc |= code << bits;
            bits += 3;
            while (bits >= 8) {
                codes.push_back(static_cast<std::uint8_t>(acc));
                acc >>= 8;
                bits -= 8;
            }
        };
        for (int i = 0; i < width * height; ++i) {
            if (i % 2 == 0) put(4);  // clear
            put(colour);
        }
        put(5);  // end of information
        if (bits > 0) codes.push_back(static_cast<std::uint8_t>(acc));
        for (std::size_t at = 0; at < codes.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
            bytes.push_back(static_cast<std::uint8_t>(n));
            bytes.insert(bytes.end(), codes.begin() + at, codes.begin() + at + n);
        }
        bytes.push_back(0);
        return *this;
    }

    std::vector<std::uint8_t> Finish() {
        bytes.push_back(0x3B);
        return bytes;
    }

    std::vector<std::uint8_t> bytes;

private:
    void Word(int v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
};

}  // namespace skintest
