#include "tools/EffectSamples.h"

#include <filesystem>
#include <string>

#include "effects/EfcFile.h"
#include "platform/image/ImageEncoder.h"

namespace samples {

namespace {

void Put16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

// Image data with 8-bit codes written as literals and a clear code often enough that the code width stays at
// 9 bits: simple, and every decoder reads it.
void AppendLzw(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& indices) {
    constexpr int kMinCodeSize = 8, kClear = 256, kEnd = 257, kWidth = 9, kRun = 250;
    out.push_back(kMinCodeSize);
    std::vector<std::uint8_t> packed;
    std::uint32_t bits = 0;
    int count = 0;
    auto emit = [&](int code) {
        bits |= std::uint32_t(code) << count;
        count += kWidth;
        while (count >= 8) {
            packed.push_back(std::uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % kRun == 0) emit(kClear);
        emit(indices[i]);
    }
    emit(kEnd);
    if (count > 0) packed.push_back(std::uint8_t(bits));
    for (std::size_t at = 0; at < packed.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
        out.push_back(std::uint8_t(n));
        out.insert(out.end(), packed.begin() + std::ptrdiff_t(at), packed.begin() + std::ptrdiff_t(at + n));
    }
    out.push_back(0);
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
               std::vector<std::string>* written) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (!image::WriteBytesToFile(path.string(), bytes)) return false;
    if (written != nullptr) written->push_back(path.string());
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeGif(int width, int height, const std::vector<std::uint32_t>& palette,
                                    const std::vector<GifFrame>& frames, int transparentIndex) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, width);
    Put16(out, height);
    out.push_back(0xF7);  // global table of 256 entries, 8 bits of colour resolution
    out.push_back(0);     // background index
    out.push_back(0);     // aspect
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t rgb = i < int(palette.size()) ? palette[std::size_t(i)] : 0;
        out.push_back(std::uint8_t(rgb >> 16));
        out.push_back(std::uint8_t(rgb >> 8));
        out.push_back(std::uint8_t(rgb));
    }
    // Loop forever.
    const std::uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E',  'T',  'S',  'C',  'A', 'P',
                                 'E',  '2',  '.',  '0', 0x03, 0x01, 0x00, 0x00, 0x00};
    out.insert(out.end(), std::begin(loop), std::end(loop));
    for (const GifFrame& frame : frames) {
        out.insert(out.end(), {0x21, 0xF9, 0x04});
        // Disposal 2 (restore to background) keeps frames independent; bit 0 marks the transparent index.
        out.push_back(std::uint8_t((2 << 2) | (transparentIndex >= 0 ? 1 : 0)));
        Put16(out, frame.delayCs);
        out.push_back(std::uint8_t(transparentIndex >= 0 ? transparentIndex : 0));
        out.push_back(0);
        out.push_back(0x2C);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, width);
        Put16(out, height);
        out.push_back(0);  // no local table, not interlaced
        AppendLzw(out, frame.indices);
    }
    out.push_back(0x3B);
    return out;
}

std::vector<std::uint8_t> MarkerGif(int width, int height, const std::vector<Marker>& frameMarkers,
                                    const std::vector<int>& delaysCs) {
    std::vector<std::uint32_t> palette = {0xFF00FF};  // entry 0: the transparent magenta
    std::vector<GifFrame> frames;
    for (std::size_t i = 0; i < frameMarkers.size(); ++i) {
        const Marker& m = frameMarkers[i];
        palette.push_back(m.rgb);
        GifFrame frame;
        frame.indices.assign(std::size_t(width) * std::size_t(height), 0);
        for (int y = m.y; y < m.y + m.h && y < height; ++y) {
            for (int x = m.x; x < m.x + m.w && x < width; ++x) {
                frame.indices[std::size_t(y) * std::size_t(width) + std::size_t(x)] = std::uint8_t(i + 1);
            }
        }
        frame.delayCs = i < delaysCs.size() ? delaysCs[i] : 10;
        frames.push_back(std::move(frame));
    }
    return EncodeGif(width, height, palette, frames, 0);
}

std::vector<std::uint8_t> MarkerPng(int width, int height, const Marker& m) {
    std::vector<std::uint8_t> bgra(std::size_t(width) * std::size_t(height) * 4, 0);
    for (int y = m.y; y < m.y + m.h && y < height; ++y) {
        for (int x = m.x; x < m.x + m.w && x < width; ++x) {
            std::uint8_t* p = bgra.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
            p[0] = std::uint8_t(m.rgb);
            p[1] = std::uint8_t(m.rgb >> 8);
            p[2] = std::uint8_t(m.rgb >> 16);
            p[3] = 0xFF;
        }
    }
    std::vector<std::uint8_t> png;
    if (!image::EncodePng(image::ImageView::Bgra(bgra.data(), width, height), true, png)) {
        png.clear();
    }
    return png;
}

bool WriteSamplePackages(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::vector<std::uint8_t> thumb = MarkerPng(32, 24, {8, 6, 16, 12, 0xFFC000});

    CEfcFile single;
    single.Header().SetName(CString(L"Sample mask"));
    single.Header().SetU32(EfcHeader::kDelay, 120);
    single.SetThumb(thumb);
    single.SetImage(MarkerGif(40, 30, {{0, 0, 10, 10, 0x00FF00}, {30, 20, 10, 10, 0x0000FF}}, {20, 20}));
    const std::wstring singlePath = std::filesystem::path(folder + "/SampleMask.efc").wstring();
    if (!single.OpenWrite(singlePath.c_str()) || !single.Write()) return false;

    CEfcFile sequence;
    sequence.Header().SetName(CString(L"Sample sequence"));
    sequence.Header().SetU32(EfcHeader::kKind, EFC_KIND_PNG_SEQUENCE);
    const std::vector<std::uint8_t> first = MarkerPng(40, 30, {0, 0, 20, 15, 0xFF0000});
    const std::vector<std::uint8_t> second = MarkerPng(40, 30, {20, 15, 20, 15, 0x00FFFF});
    const std::string sizes = ";" + std::to_string(first.size()) + ";" + std::to_string(second.size());
    std::vector<std::uint8_t> block = first;
    block.insert(block.end(), second.begin(), second.end());
    sequence.Header().SetU32(EfcHeader::kImageCount, 2);
    sequence.SetExtension(std::vector<std::uint8_t>(sizes.begin(), sizes.end()));
    sequence.SetThumb(thumb);
    sequence.SetImage(block);
    const std::wstring sequencePath = std::filesystem::path(folder + "/SampleSequence.efc").wstring();
    if (!sequence.OpenWrite(sequencePath.c_str()) ||
        !sequence.WriteHeader(sequence.Extension().data(), UINT(sequence.Extension().size())) ||
        !sequence.Write()) {
        return false;
    }
    return true;
}

bool WriteSampleSet(const std::string& binFolder, std::vector<std::string>* written) {
    const std::filesystem::path bin(binFolder);
    bool ok = true;
    // Three animated effects whose markers sit in different places of a 4:3 picture.
    ok = ok &&
         WriteFile(bin / "Effect/cartoon/SampleCorner.gif",
                   MarkerGif(32, 24, {{0, 0, 8, 6, 0xFF0000}, {0, 0, 8, 6, 0x00FF00}, {0, 0, 8, 6, 0x0000FF}},
                             {5, 0, 20}),
                   written);
    ok = ok &&
         WriteFile(bin / "Effect/cartoon/SampleStars.gif",
                   MarkerGif(32, 24, {{24, 0, 8, 6, 0xFFFF00}, {24, 6, 8, 6, 0xFFFF00}}, {10, 10}), written);
    ok = ok && WriteFile(bin / "Effect/frame/SampleBorder.gif",
                         MarkerGif(32, 24, {{12, 18, 8, 6, 0x00FFFF}, {12, 18, 8, 6, 0xFF00C0}}, {30, 30}),
                         written);
    ok = ok &&
         WriteFile(bin / "Effect/light/SampleGlow.png", MarkerPng(32, 24, {12, 9, 8, 6, 0x404040}), written);
    const std::string masks = (bin / "MagicFace/MaskEffect/animals").string();
    ok = ok && WriteSamplePackages(masks);
    if (ok && written != nullptr) {
        written->push_back(masks + "/SampleMask.efc");
        written->push_back(masks + "/SampleSequence.efc");
    }
    return ok;
}

}  // namespace samples
