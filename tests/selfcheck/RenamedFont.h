// A font file whose family is any name, even one longer or shorter than the original's: an installed Latin
// font with a new naming table appended, holding only Windows (platform 3) names, the family, full and
// typographic family names replaced. The table directory is pointed at the new table; checksums are not
// kept (neither FreeType nor fontconfig reads them). Test thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/TestSupport.h"

namespace selfchecktest {

inline std::uint16_t Be16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>((static_cast<unsigned char>(b[at]) << 8) |
                                      static_cast<unsigned char>(b[at + 1]));
}
inline std::uint32_t Be32(const std::string& b, std::size_t at) {
    return (static_cast<std::uint32_t>(Be16(b, at)) << 16) | Be16(b, at + 2);
}
inline void Put16(std::string& b, std::uint16_t v) {
    b += static_cast<char>(v >> 8);
    b += static_cast<char>(v & 0xFF);
}
inline void Set32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// Writes folder/fileName: LiberationSans-Regular with the family (UTF-16 code units) given.
inline std::filesystem::path MakeFontWithFamily(const std::filesystem::path& folder,
                                                const std::u16string& family, const std::string& fileName) {
    std::string font =
        testing_support::ReadFileBytes("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
    const std::uint16_t tables = Be16(font, 4);
    std::size_t entry = 0;
    for (std::uint16_t i = 0; i < tables; ++i) {
        if (font.compare(12 + 16 * i, 4, "name") == 0) entry = 12 + 16 * i;
    }
    if (entry == 0) return {};
    const std::size_t table = Be32(font, entry + 8);
    const std::uint16_t count = Be16(font, table + 2);
    const std::size_t storage = table + Be16(font, table + 4);

    std::string familyBytes;
    for (char16_t c : family) Put16(familyBytes, static_cast<std::uint16_t>(c));
    struct Record {
        std::uint16_t ids[4];
        std::string text;
    };
    std::vector<Record> records;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t r = table + 6 + 12 * i;
        Record record{{Be16(font, r), Be16(font, r + 2), Be16(font, r + 4), Be16(font, r + 6)}, {}};
        if (record.ids[0] != 3) continue;
        const std::uint16_t nameId = record.ids[3];
        record.text = nameId == 1 || nameId == 4 || nameId == 16
                          ? familyBytes
                          : font.substr(storage + Be16(font, r + 10), Be16(font, r + 8));
        records.push_back(record);
    }
    std::string name;
    Put16(name, 0);
    Put16(name, static_cast<std::uint16_t>(records.size()));
    Put16(name, static_cast<std::uint16_t>(6 + 12 * records.size()));
    std::string strings;
    for (const Record& record : records) {
        for (std::uint16_t id : record.ids) Put16(name, id);
        Put16(name, static_cast<std::uint16_t>(record.text.size()));
        Put16(name, static_cast<std::uint16_t>(strings.size()));
        strings += record.text;
    }
    name += strings;
    while (font.size() % 4 != 0) font += '\0';
    Set32(font, entry + 8, static_cast<std::uint32_t>(font.size()));
    Set32(font, entry + 12, static_cast<std::uint32_t>(name.size()));
    font += name;
    const auto path = folder / fileName;
    testing_support::WriteFileBytes(path, font);
    return path;
}

}  // namespace selfchecktest
