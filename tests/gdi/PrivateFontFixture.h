// A font file that only the test process knows: a copy of an installed Latin font with its family renamed to
// "Qzxfontest Sans" (same length, so every table stays valid). Test thread only.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "tests/common/TestSupport.h"

namespace testing_support {

inline constexpr wchar_t kPrivateFontFamily[] = L"Qzxfontest Sans";

// The same font under another family: to replaces "Liberation" and must be ten characters long.
inline std::filesystem::path MakeRenamedFontFile(const std::filesystem::path& folder, const std::string& to,
                                                 const std::string& fileName) {
    std::string bytes = ReadFileBytes("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
    const std::string from = "Liberation";
    std::string from16, to16;  // the UTF-16BE spelling of the Windows names
    for (std::size_t i = 0; i < from.size(); ++i) {
        from16 += '\0', from16 += from[i];
        to16 += '\0', to16 += to[i];
    }
    for (const auto& [a, b] : {std::pair{from16, to16}, std::pair{from, to}}) {
        for (std::size_t at = bytes.find(a); at != std::string::npos; at = bytes.find(a, at + b.size())) {
            bytes.replace(at, a.size(), b);
        }
    }
    const auto path = folder / fileName;
    WriteFileBytes(path, bytes);
    return path;
}

inline std::filesystem::path MakePrivateFontFile(const std::filesystem::path& folder) {
    return MakeRenamedFontFile(folder, "Qzxfontest", "private.ttf");
}

}  // namespace testing_support
