// Loading one of the built effect modules straight from the assembled program folder, small test pictures
// in the pipeline's layout (24-bit, bottom-up, packed rows) and pixel probes. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"
#include "platform/sys/Module.h"
#include "tests/common/BuildPaths.h"

namespace modtest {

using Frame = std::vector<std::uint8_t>;

struct Bgr {
    int b = 0, g = 0, r = 0;
};

constexpr Bgr kBlue{200, 60, 20};
constexpr Bgr kRed{30, 30, 220};
constexpr Bgr kGreen{40, 210, 40};

inline Frame Filled(int w, int h, Bgr c) {
    Frame f(std::size_t(w) * std::size_t(h) * 3);
    for (std::size_t i = 0; i < f.size(); i += 3) {
        f[i] = std::uint8_t(c.b);
        f[i + 1] = std::uint8_t(c.g);
        f[i + 2] = std::uint8_t(c.r);
    }
    return f;
}

// x from the left, y in memory rows (0 is the bottom row).
inline std::uint8_t* At(Frame& f, int w, int x, int y) {
    return &f[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
}
inline Bgr Pixel(const Frame& f, int w, int x, int y) {
    const std::uint8_t* p = &f[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
    return Bgr{p[0], p[1], p[2]};
}
inline void FillRect(Frame& f, int w, int x0, int y0, int x1, int y1, Bgr c) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* p = At(f, w, x, y);
            p[0] = std::uint8_t(c.b), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.r);
        }
    }
}
inline bool Near(Bgr a, Bgr b, int tolerance = 24) {
    return std::abs(a.b - b.b) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.r - b.r) <= tolerance;
}
inline std::string Str(Bgr c) {
    return "(b " + std::to_string(c.b) + ", g " + std::to_string(c.g) + ", r " + std::to_string(c.r) + ")";
}

// A uniform picture file (BMP) for the backgrounds and masks.
inline void WritePicture(const std::filesystem::path& path, int w, int h, Bgr c) {
    const Frame f = Filled(w, h, c);
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(image::SaveBmp(path.string(), image::ImageView::Bgr24BottomUp(f.data(), w, h), 24));
}

inline std::filesystem::path BuiltModule(const char* folderAndBase) {
    return std::filesystem::path(testing_support::BuildAppDir()) / "bin" /
           (std::string(folderAndBase) + ".so");
}

// One module loaded for the test; exports are looked up by name and must exist.
class Module {
public:
    explicit Module(const char* folderAndBase) {
        m_handle = LoadLibrary(CString(BuiltModule(folderAndBase).wstring().c_str()).GetString());
    }
    ~Module() {
        if (m_handle != nullptr) FreeLibrary(m_handle);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    bool Loaded() const { return m_handle != nullptr; }
    template <typename F>
    F* Fn(const char* name) {
        auto* fn = reinterpret_cast<F*>(GetProcAddress(m_handle, name));
        EXPECT_NE(fn, nullptr) << "export " << name;
        return fn;
    }

private:
    HMODULE m_handle = nullptr;
};

}  // namespace modtest
