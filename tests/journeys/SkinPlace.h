// Where a skinned control sits in a shown window, read from the program's own skin files as any layout
// description would be read from outside: a button section's x, y, Width, Height and Align (LT, RT, LB, RB:
// the corner that x and y count from), or a layout section's Left, Top, Right and Bottom margins with its
// Align (a third letter X, Y or A: stretched between the margins). Test thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tests/journeys/XUser.h"

namespace journeys {

struct Place {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
};

// A value of an ini file ("" when the file, the section or the key is missing).
std::string IniValue(const std::filesystem::path& ini, const std::string& section, const std::string& key);

// The control's place on the screen inside window, or nothing when the skin has no such section.
std::optional<Place> SkinPlace(const std::filesystem::path& ini, const std::string& section,
                               const ShownWindow& window);

}  // namespace journeys
