/*
 * Builds small sample effects in memory, as animated GIFs, PNGs and .efc packages, and writes them
 * into a folder tree. Pictures come from two sources: flat coloured rectangles on a transparent
 * ground, whose place and colour are easy to check, and layered shapes drawn with smooth edges for
 * the face masks. GIFs are encoded here byte by byte, while PNGs go through the image library and
 * packages through CEfcFile. WriteSampleSet runs the whole job and stops at the first failure, and
 * callers may pass a list to collect the paths written.
 */
#include "tools/EffectSamples.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "effects/EfcFile.h"
#include "platform/image/ImageEncoder.h"

namespace samples {

namespace {

// Low byte first, as GIF stores its numbers: 300 becomes 2C 01. Bits above the sixteenth are
// dropped.
void Put16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

// Image data with 8-bit codes written as literals and a clear code often enough that the code width stays at
// 9 bits: simple, and every decoder reads it.
void AppendLzw(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& indices) {
    // A decoder adds at most one table entry per code, starting at 258, and moves to 10-bit codes
    // when the table reaches 512. With a clear every 250 pixels the table stays below that, so the
    // fixed width of 9 holds; a run much longer would break decoding.
    constexpr int kMinCodeSize = 8, kClear = 256, kEnd = 257, kWidth = 9, kRun = 250;
    out.push_back(kMinCodeSize);
    std::vector<std::uint8_t> packed;
    std::uint32_t bits = 0;
    int count = 0;
    // Packs codes from the lowest bit up, each one above the bits left over from the last. A clear
    // code (256) gives byte 00 and leaves one bit set; index 1 after it gives byte 03 and leaves
    // two bits. At most 7 bits wait between calls, so 32 bits are ample.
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
        // True at pixel 0 as well, so the stream opens with a clear code.
        if (i % kRun == 0) emit(kClear);
        emit(indices[i]);
    }
    emit(kEnd);
    // The last partial byte is padded with zero bits at its top.
    if (count > 0) packed.push_back(std::uint8_t(bits));
    // GIF carries the data in blocks of at most 255 bytes, each led by its length. A 32 x 24 frame
    // makes 768 pixels, 4 clears and 1 end code, 6,957 bits or 870 bytes, so its blocks are 255,
    // 255, 255 and 105 bytes.
    for (std::size_t at = 0; at < packed.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
        out.push_back(std::uint8_t(n));
        out.insert(out.end(), packed.begin() + std::ptrdiff_t(at), packed.begin() + std::ptrdiff_t(at + n));
    }
    // A block of length zero ends the image data; without it a decoder would take the next frame's
    // header for more pixels.
    out.push_back(0);
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
               std::vector<std::string>* written) {
    // The error_code overload keeps a folder problem from throwing; the result reported to the
    // caller is that of the write itself.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (!image::WriteBytesToFile(path.string(), bytes)) return false;
    if (written != nullptr) written->push_back(path.string());
    return true;
}

}  // namespace

// Each frame must hold width x height indices, row by row from the top; this is not checked here.
// Palette colours are 0xRRGGBB, and a negative transparentIndex means that no colour is
// transparent.
std::vector<std::uint8_t> EncodeGif(int width, int height, const std::vector<std::uint32_t>& palette,
                                    const std::vector<GifFrame>& frames, int transparentIndex) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, width);
    Put16(out, height);
    out.push_back(0xF7);  // global table of 256 entries, 8 bits of colour resolution
    out.push_back(0);     // background index
    out.push_back(0);     // aspect
    for (int i = 0; i < 256; ++i) {
        // The header promises 256 entries, so a short palette is filled up with black and entries
        // past 256 are left out.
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
        // This block applies to the one image that follows it, so it is repeated for each frame.
        out.insert(out.end(), {0x21, 0xF9, 0x04});
        // Disposal 2 (restore to background) keeps frames independent; bit 0 marks the transparent index.
        out.push_back(std::uint8_t((2 << 2) | (transparentIndex >= 0 ? 1 : 0)));
        // GIF counts delays in hundredths of a second, so 20 is a fifth of a second.
        Put16(out, frame.delayCs);
        out.push_back(std::uint8_t(transparentIndex >= 0 ? transparentIndex : 0));
        out.push_back(0);
        out.push_back(0x2C);
        // Each frame starts at 0, 0 and covers the full canvas, which is why its indices have to
        // fill the whole picture.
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

// Makes one frame per marker, and marker i is painted with palette entry i + 1. Since entry 0 is
// the transparent ground and an index is one byte, there is room for 255 markers.
std::vector<std::uint8_t> MarkerGif(int width, int height, const std::vector<Marker>& frameMarkers,
                                    const std::vector<int>& delaysCs) {
    std::vector<std::uint32_t> palette = {0xFF00FF};  // entry 0: the transparent magenta
    std::vector<GifFrame> frames;
    for (std::size_t i = 0; i < frameMarkers.size(); ++i) {
        const Marker& m = frameMarkers[i];
        palette.push_back(m.rgb);
        GifFrame frame;
        frame.indices.assign(std::size_t(width) * std::size_t(height), 0);
        // Rectangles are cut off at the right and bottom edges only, so a marker's x and y must
        // not be negative.
        for (int y = m.y; y < m.y + m.h && y < height; ++y) {
            for (int x = m.x; x < m.x + m.w && x < width; ++x) {
                frame.indices[std::size_t(y) * std::size_t(width) + std::size_t(x)] = std::uint8_t(i + 1);
            }
        }
        // Frames beyond the end of the delay list get 10, a tenth of a second.
        frame.delayCs = i < delaysCs.size() ? delaysCs[i] : 10;
        frames.push_back(std::move(frame));
    }
    return EncodeGif(width, height, palette, frames, 0);
}

// Pixels outside the marker stay all zero and therefore transparent. An empty result means that
// encoding failed.
std::vector<std::uint8_t> MarkerPng(int width, int height, const Marker& m) {
    std::vector<std::uint8_t> bgra(std::size_t(width) * std::size_t(height) * 4, 0);
    for (int y = m.y; y < m.y + m.h && y < height; ++y) {
        for (int x = m.x; x < m.x + m.w && x < width; ++x) {
            std::uint8_t* p = bgra.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
            // The buffer is in B, G, R, A order, so the low byte of 0xRRGGBB goes first.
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

namespace {

// A face mask drawn at width x height, the face itself filling the middle 1 / 1.6 of it (as the face tracker
// lays a mask over a face): BGRA, rows top-down, transparent around the drawing. Shapes are given in the
// units of a 160-pixel mask and sampled 4 x 4 per pixel for smooth edges.
using Shape = std::function<bool(double, double)>;
// Layers are painted in list order, later ones on top. The opacity, from 0 to 1, scales how much
// of a pixel the shape covers.
struct Layer {
    Shape inside;
    std::uint32_t rgb;
    double opacity;
};

std::vector<std::uint8_t> DrawLayers(int width, int height, const std::vector<Layer>& layers,
                                     std::uint32_t background) {
    std::vector<std::uint8_t> bgra(std::size_t(width) * std::size_t(height) * 4, 0);
    // The 160-unit square fills the height, centred across the width.
    const double unit = 160.0 / height;
    // Zero for a square picture. At 64 x 48 a pixel is 3.33 units wide and the shift is 8, so
    // columns 8 to 55 span the 160 units and the columns on either side lie outside them.
    const double shift = (width - height) / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The background is 0xAARRGGBB: 0 is fully transparent and 0xFFEAF2FA is opaque.
            double r = double(background >> 16 & 0xFF), g = double(background >> 8 & 0xFF),
                   b = double(background & 0xFF);
            double a = background >> 24 & 0xFF;
            for (const Layer& layer : layers) {
                // Counts how many of the pixel's 16 sample points fall inside. An edge pixel with
                // 8 hits is covered by half the layer's opacity.
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += layer.inside((x - shift + (sx + 0.5) / 4) * unit, (y + (sy + 0.5) / 4) * unit)
                                    ? 1
                                    : 0;
                const double cover = layer.opacity * hits / 16.0;
                // Skipping untouched pixels leaves the colour below exactly as it was.
                if (cover <= 0) continue;
                // Colour over what lies below, alpha added as paint is.
                const double outA = cover * 255 + a * (1 - cover);
                // Colours are stored without alpha multiplied in, so the weighted sum is divided
                // by the new alpha. White at cover 0.5 over opaque black gives alpha 255 and 127.5
                // per channel; over a clear pixel it stays pure white at alpha 127.5.
                auto blend = [&](double under, double over) {
                    return outA <= 0 ? 0.0 : (over * cover * 255 + under * a * (1 - cover)) / outA;
                };
                r = blend(r, double(layer.rgb >> 16 & 0xFF));
                g = blend(g, double(layer.rgb >> 8 & 0xFF));
                b = blend(b, double(layer.rgb & 0xFF));
                // Set after the three channels, because blend reads the old alpha through its
                // reference.
                a = outA;
            }
            std::uint8_t* p = bgra.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
            p[0] = std::uint8_t(std::lround(std::clamp(b, 0.0, 255.0)));
            p[1] = std::uint8_t(std::lround(std::clamp(g, 0.0, 255.0)));
            p[2] = std::uint8_t(std::lround(std::clamp(r, 0.0, 255.0)));
            p[3] = std::uint8_t(std::lround(std::clamp(a, 0.0, 255.0)));
        }
    }
    return bgra;
}

// Points on the outline count as inside. Both radii are divisors and must not be zero.
Shape Ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) { return std::pow((x - cx) / rx, 2) + std::pow((y - cy) / ry, 2) <= 1.0; };
}

// A thick line with round ends: a point is inside when it lies within halfWidth of the nearest
// point of the segment. The two ends must differ, since the squared length is a divisor.
Shape Band(double x0, double y0, double x1, double y1, double halfWidth) {
    return [=](double x, double y) {
        const double dx = x1 - x0, dy = y1 - y0;
        // The clamp keeps the nearest point on the segment. For the band from 75, 66 to 85, 66,
        // the point 87, 66 gives 1.2, held at 1, so its distance is 2 from the end.
        const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - x0 - t * dx, y - y0 - t * dy) <= halfWidth;
    };
}

// Dark glasses with a thin gold rim, on the eyes of a 160-unit mask (face centre at 80, 80).
std::vector<Layer> Sunglasses() {
    // The order makes the picture: the gold ellipses come first, then dark lenses 2 units smaller
    // each way leave a rim showing, and the pale highlights lie on top.
    return {
        {Ellipse(60, 70, 17, 13), 0xC8A040, 1.0},     {Ellipse(100, 70, 17, 13), 0xC8A040, 1.0},
        {Band(75, 66, 85, 66, 2.0), 0xC8A040, 1.0},   {Band(43, 68, 33, 64, 1.8), 0xC8A040, 1.0},
        {Band(117, 68, 127, 64, 1.8), 0xC8A040, 1.0}, {Ellipse(60, 70, 15, 11), 0x202630, 0.92},
        {Ellipse(100, 70, 15, 11), 0x202630, 0.92},   {Ellipse(55, 66, 5, 3), 0xFFFFFF, 0.45},
        {Ellipse(95, 66, 5, 3), 0xFFFFFF, 0.45},
    };
}

// A curled moustache under the nose.
std::vector<Layer> Moustache() {
    // Gives one side of the shape; side is 1 or -1 and mirrors it about x = 80. Here u is the
    // distance outwards from that line, and both sides include u = 0, so they meet without a gap.
    auto half = [](double side) {
        return [side](double x, double y) {
            const double u = (x - 80) * side;
            if (u < 0 || u > 30) return false;
            // The centre line is highest at u = 12, where y is 96, and sinks to about 99.9 at u =
            // 30, since y grows downwards.
            const double middle = 98 + 0.012 * (u - 12) * (u - 12) - 2;
            // Half the thickness goes from 1 at the centre to 6.5 at u = 14 and back to 1 at u =
            // 28. The min holds the angle at pi beyond that, where the sine would turn negative.
            const double thick = 5.5 * std::sin(std::min(u, 28.0) / 28.0 * 3.14159265) + 1.0;
            return std::abs(y - middle) <= thick;
        };
    };
    return {
        {half(1.0), 0x3A2414, 1.0},
        {half(-1.0), 0x3A2414, 1.0},
        {Ellipse(111, 93, 3.5, 3.5), 0x3A2414, 1.0},
        {Ellipse(49, 93, 3.5, 3.5), 0x3A2414, 1.0},
    };
}

// Returns an empty vector on failure, which WriteFaceMask tests before it builds a package.
std::vector<std::uint8_t> EncodeBgra(const std::vector<std::uint8_t>& bgra, int width, int height) {
    std::vector<std::uint8_t> png;
    if (!image::EncodePng(image::ImageView::Bgra(bgra.data(), width, height), true, png)) png.clear();
    return png;
}

// A one-picture face mask: the picture at 160 x 160 and its 64 x 48 thumbnail over a plain face.
bool WriteFaceMask(const std::filesystem::path& path, const wchar_t* name,
                   const std::vector<Layer>& drawing) {
    const std::vector<std::uint8_t> picture = EncodeBgra(DrawLayers(160, 160, drawing, 0), 160, 160);
    // The face goes in first so that the mask's layers are painted over it; the picture itself has
    // no face and keeps a transparent ground.
    std::vector<Layer> thumbLayers = {{Ellipse(80, 80, 50, 62), 0xF2C9A8, 1.0}};
    thumbLayers.insert(thumbLayers.end(), drawing.begin(), drawing.end());
    const std::vector<std::uint8_t> thumb = EncodeBgra(DrawLayers(64, 48, thumbLayers, 0xFFEAF2FA), 64, 48);
    if (picture.empty() || thumb.empty()) return false;
    CEfcFile mask;
    mask.Header().SetName(CString(name));
    mask.Header().SetU32(EfcHeader::kKind, EFC_KIND_PNG_SEQUENCE);
    mask.Header().SetU32(EfcHeader::kImageCount, 1);
    // The extension lists each picture's length in bytes with a semicolon before it, so one
    // picture of 5120 bytes gives ";5120".
    const std::string sizes = ";" + std::to_string(picture.size());
    mask.SetExtension(std::vector<std::uint8_t>(sizes.begin(), sizes.end()));
    mask.SetThumb(thumb);
    mask.SetImage(picture);
    const std::wstring wide = path.wstring();
    // The file is opened, then the header goes out with its extension, then the rest. The && chain
    // stops at the first step that fails.
    return mask.OpenWrite(wide.c_str()) &&
           mask.WriteHeader(mask.Extension().data(), UINT(mask.Extension().size())) && mask.Write();
}

}  // namespace

// Stops at the first mask that fails; paths of masks written before it stay in the list.
bool WriteFaceMasks(const std::string& folder, std::vector<std::string>* written) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const struct {
        const char* file;
        const wchar_t* name;
        std::vector<Layer> drawing;
    } masks[] = {{"Sunglasses.efc", L"墨镜", Sunglasses()}, {"Moustache.efc", L"小胡子", Moustache()}};
    for (const auto& mask : masks) {
        const std::filesystem::path path = std::filesystem::path(folder) / mask.file;
        if (!WriteFaceMask(path, mask.name, mask.drawing)) return false;
        if (written != nullptr) written->push_back(path.string());
    }
    return true;
}

bool WriteSamplePackages(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // One thumbnail serves both packages, its marker in the middle half of the picture.
    const std::vector<std::uint8_t> thumb = MarkerPng(32, 24, {8, 6, 16, 12, 0xFFC000});

    CEfcFile single;
    single.Header().SetName(CString(L"Sample mask"));
    single.Header().SetU32(EfcHeader::kDelay, 120);
    single.SetThumb(thumb);
    // The two frames mark opposite corners, top left and then bottom right, so a viewer showing
    // the wrong frame or a flipped picture is easy to spot.
    single.SetImage(MarkerGif(40, 30, {{0, 0, 10, 10, 0x00FF00}, {30, 20, 10, 10, 0x0000FF}}, {20, 20}));
    const std::wstring singlePath = std::filesystem::path(folder + "/SampleMask.efc").wstring();
    if (!single.OpenWrite(singlePath.c_str()) || !single.Write()) return false;

    CEfcFile sequence;
    sequence.Header().SetName(CString(L"Sample sequence"));
    sequence.Header().SetU32(EfcHeader::kKind, EFC_KIND_PNG_SEQUENCE);
    const std::vector<std::uint8_t> first = MarkerPng(40, 30, {0, 0, 20, 15, 0xFF0000});
    const std::vector<std::uint8_t> second = MarkerPng(40, 30, {20, 15, 20, 15, 0x00FFFF});
    const std::string sizes = ";" + std::to_string(first.size()) + ";" + std::to_string(second.size());
    // The pictures are joined with nothing between them, so the sizes in the extension are what
    // tells where one ends. They must be listed in the same order as the data.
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
    // Every step below begins with ok &&, so after one failure nothing more is written.
    bool ok = true;
    // Three animated effects whose markers sit in different places of a 4:3 picture.
    ok = ok &&
         WriteFile(bin / "Effect/cartoon/SampleCorner.gif",
                   MarkerGif(32, 24, {{0, 0, 8, 6, 0xFF0000}, {0, 0, 8, 6, 0x00FF00}, {0, 0, 8, 6, 0x0000FF}},
                             {5, 0, 20}),
                   written);
    // The marker stays at the right edge and moves down by its own height between the frames.
    ok = ok &&
         WriteFile(bin / "Effect/cartoon/SampleStars.gif",
                   MarkerGif(32, 24, {{24, 0, 8, 6, 0xFFFF00}, {24, 6, 8, 6, 0xFFFF00}}, {10, 10}), written);
    // Here the marker stays at the bottom and changes colour, so the frames differ by colour
    // alone.
    ok = ok && WriteFile(bin / "Effect/frame/SampleBorder.gif",
                         MarkerGif(32, 24, {{12, 18, 8, 6, 0x00FFFF}, {12, 18, 8, 6, 0xFF00C0}}, {30, 30}),
                         written);
    ok = ok &&
         WriteFile(bin / "Effect/light/SampleGlow.png", MarkerPng(32, 24, {12, 9, 8, 6, 0x404040}), written);
    const std::string masks = (bin / "MagicFace/MaskEffect/animals").string();
    ok = ok && WriteSamplePackages(masks);
    // WriteSamplePackages takes no list, so its two paths are added here, and only once both
    // packages are written. The names must match those it uses.
    if (ok && written != nullptr) {
        written->push_back(masks + "/SampleMask.efc");
        written->push_back(masks + "/SampleSequence.efc");
    }
    // The mask page shows the face masks.
    ok = ok && WriteFaceMasks((bin / "MagicFace/MaskEffect/face").string(), written);
    return ok;
}

}  // namespace samples
