// The colour looks of the image-effects module in the colour page's numbering: 0 none, 1 custom and 2 hue
// cycling (the frame passes' own work, none here), 3 to 6 the tone curves the block brings, 7 to 13
// gamma-and-gain looks, 14 grey. Kept apart from the module so that the build's template pictures show
// exactly what a look does. Header only; any thread, one object per user.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "interfaces/FramePassHooks.h"

class CColorLook {
public:
    static constexpr int kFirstLook = 3;
    static constexpr int kLastCurveLook = 6;
    static constexpr int kGreyLook = 14;

    int Template() const { return m_template; }

    void Set(const ColorTemplateBlock& block) {
        m_template = std::clamp(block.templateIndex, 0, kGreyLook);
        // Gamma and gain of blue, green, red for the looks 7 to 13.
        static constexpr double kLooks[7][6] = {
            {1.2, 1.0, 0.85, 0.8, 0.95, 1.1}, {0.85, 1.0, 1.2, 1.1, 1.0, 0.85},
            {0.8, 0.8, 0.8, 1.0, 1.0, 1.0},   {1.3, 1.0, 0.8, 0.7, 0.9, 1.1},
            {1.0, 0.9, 1.0, 1.0, 1.1, 1.0},   {0.7, 0.9, 1.1, 1.0, 1.0, 0.9},
            {0.9, 0.9, 1.1, 1.1, 1.05, 0.95},
        };
        for (int c = 0; c < 3; ++c) {
            auto& lut = m_lut[std::size_t(c)];
            for (int v = 0; v < 256; ++v) lut[std::size_t(v)] = std::uint8_t(v);
            if (m_template >= kFirstLook && m_template <= kLastCurveLook) {
                // The block's channels are red, green, blue; the picture's bytes blue, green, red.
                CurveTable(block.curves[2 - c], lut);
            } else if (m_template > kLastCurveLook && m_template < kGreyLook) {
                const double* look = kLooks[m_template - kLastCurveLook - 1];
                for (int v = 0; v < 256; ++v) {
                    const double out = 255.0 * std::pow(v / 255.0, look[c]) * look[3 + c];
                    lut[std::size_t(v)] = std::uint8_t(std::clamp(int(std::lround(out)), 0, 255));
                }
            }
        }
    }

    // Blue-green-red pixels; source and destination may be the same.
    void Apply(const std::uint8_t* source, std::uint8_t* destination, std::size_t pixels) const {
        if (m_template < kFirstLook) return;
        if (m_template == kGreyLook) {
            for (std::size_t i = 0; i < pixels; ++i) {
                const std::uint8_t* p = source + i * 3;
                const std::uint8_t v = std::uint8_t((p[0] * 29 + p[1] * 150 + p[2] * 77) >> 8);
                std::uint8_t* d = destination + i * 3;
                d[0] = d[1] = d[2] = v;
            }
            return;
        }
        for (std::size_t i = 0; i < pixels * 3; i += 3) {
            destination[i] = m_lut[0][source[i]];
            destination[i + 1] = m_lut[1][source[i + 1]];
            destination[i + 2] = m_lut[2][source[i + 2]];
        }
    }

private:
    // A tone curve through (0, 0), (x1, y1), (x2, y2) and (255, 255), straight between the points. Points
    // outside 0..255 (the unchanged mark 999 among them) or not rising in x leave the channel as it is.
    static void CurveTable(const int (&points)[4], std::array<std::uint8_t, 256>& lut) {
        for (int p : points)
            if (p < 0 || p > 255) return;
        const int x[4] = {0, points[0], points[2], 255}, y[4] = {0, points[1], points[3], 255};
        if (!(x[1] > 0 && x[2] > x[1] && x[2] < 255)) return;
        int segment = 0;
        for (int v = 0; v < 256; ++v) {
            while (v > x[segment + 1]) ++segment;
            const int out =
                y[segment] + (y[segment + 1] - y[segment]) * (v - x[segment]) / (x[segment + 1] - x[segment]);
            lut[std::size_t(v)] = std::uint8_t(std::clamp(out, 0, 255));
        }
    }

    int m_template = 0;
    std::array<std::array<std::uint8_t, 256>, 3> m_lut{};
};
