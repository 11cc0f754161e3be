/*
 * Turns a section of a skin's ini file into a screen rectangle. SkinPlace fetches its settings one
 * at a time through IniValue, which opens and scans the file afresh on each call, so nothing is
 * cached between calls. Sizes and offsets in the file are relative to the window; adding window.x
 * and window.y makes them screen coordinates.
 */
#include "tests/journeys/SkinPlace.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace journeys {
namespace {

std::string Trim(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

bool SameWithoutCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string IniValue(const std::filesystem::path& ini, const std::string& section, const std::string& key) {
    std::ifstream file(ini);
    bool inSection = false;
    for (std::string line; std::getline(file, line);) {
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            inSection = SameWithoutCase(line, "[" + section + "]");
            continue;
        }
        const std::size_t equals = line.find('=');
        // The first match wins, and only the first '=' splits the line, so a value may itself
        // contain '='.
        if (inSection && equals != std::string::npos && SameWithoutCase(Trim(line.substr(0, equals)), key))
            return Trim(line.substr(equals + 1));
    }
    return {};
}

std::optional<Place> SkinPlace(const std::filesystem::path& ini, const std::string& section,
                               const ShownWindow& window) {
    // A missing key gives "", which atoi turns into 0, so an absent margin or offset counts as 0.
    const auto number = [&](const char* key) { return std::atoi(IniValue(ini, section, key).c_str()); };
    const std::string width = IniValue(ini, section, "Width");
    // Width decides whether there is a place at all: even a stretched section, whose width is
    // recomputed below, needs it.
    if (width.empty()) return std::nullopt;
    Place place;
    place.width = std::atoi(width.c_str());
    place.height = number("Height");
    const std::string align = IniValue(ini, section, "Align");
    const bool fromRight = !align.empty() && align[0] == 'R';
    const bool fromBottom = align.size() > 1 && align[1] == 'B';
    if (IniValue(ini, section, "x").empty() && !IniValue(ini, section, "Left").empty()) {
        // A layout section: Left, Top, Right and Bottom are the margins to the window's sides; a third
        // letter X, Y or A stretches the control across the window between its margins.
        const char stretch = align.size() > 2 ? align[2] : ' ';
        // Stretching precedes positioning because a right or bottom anchor subtracts the final
        // size. Window x 100, width 800, Left 10, Right 20: width 770, and x is 110 from either
        // side.
        if (stretch == 'X' || stretch == 'A') place.width = window.width - number("Left") - number("Right");
        if (stretch == 'Y' || stretch == 'A') place.height = window.height - number("Top") - number("Bottom");
        place.x = window.x + (fromRight ? window.width - number("Right") - place.width : number("Left"));
        place.y = window.y + (fromBottom ? window.height - number("Bottom") - place.height : number("Top"));
        return place;
    }
    const int x = number("x");
    const int y = number("y");
    // From the right, x reaches the control's left edge, so its width is not subtracted: x 50 in
    // that window gives 850.
    place.x = window.x + (fromRight ? window.width - x : x);
    place.y = window.y + (fromBottom ? window.height - y : y);
    return place;
}

}  // namespace journeys
