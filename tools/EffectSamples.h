// Our own sample effects, drawn here so that tests and the program folder never need outside content: a small
// GIF writer (palette pictures, several frames with delays, one transparent palette entry), a few animated
// GIF and PNG effects with marker blocks of known colours at known places, and effect packages written by the
// program's own package writer (one single picture, one PNG sequence). Any thread; no state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samples {

struct GifFrame {
    std::vector<std::uint8_t> indices;  // width x height palette indices, rows top-down
    int delayCs = 0;                    // hundredths of a second
};

// A GIF89a file: global palette (0xRRGGBB, at most 256 entries), frames drawn over the whole canvas, the
// palette entry transparentIndex (or none when -1) transparent, looping forever.
std::vector<std::uint8_t> EncodeGif(int width, int height, const std::vector<std::uint32_t>& palette,
                                    const std::vector<GifFrame>& frames, int transparentIndex);

// A marker: a block of one colour at (x, y, w, h) in the effect's own pixels.
struct Marker {
    int x, y, w, h;
    std::uint32_t rgb;
};

// An animated GIF of width x height: transparent magenta everywhere but frame i's marker; one delay per
// frame.
std::vector<std::uint8_t> MarkerGif(int width, int height, const std::vector<Marker>& frameMarkers,
                                    const std::vector<int>& delaysCs);
// A PNG of width x height, fully transparent but for the opaque marker.
std::vector<std::uint8_t> MarkerPng(int width, int height, const Marker& marker);

// The sample set of the program folder below bin: animated effects in Effect/cartoon and Effect/frame, a
// PNG effect in Effect/light, effect packages in MagicFace/MaskEffect/animals, the face masks in
// MagicFace/MaskEffect/face. The paths of what was written
// go to written. False when a file could not be written.
bool WriteSampleSet(const std::string& binFolder, std::vector<std::string>* written = nullptr);

// Writes the face masks the mask page offers into folder: "Sunglasses.efc" and "Moustache.efc", each one PNG
// picture drawn here (kind 8). The paths written go to written. False on failure.
bool WriteFaceMasks(const std::string& folder, std::vector<std::string>* written = nullptr);

// Writes the two sample packages into folder: "SampleMask.efc" (a GIF image block) and "SampleSequence.efc"
// (kind 8, two PNG pictures). False on failure.
bool WriteSamplePackages(const std::string& folder);

}  // namespace samples
