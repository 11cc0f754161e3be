// The window's song texts (title, singer, first line) live in buffers of 64 UTF-16 units with a terminator.
// Longer texts are cut to 63 units at a character boundary, so a character outside the basic plane (two
// units) is kept whole or left out, never halved. Any thread; no state.
#pragma once

#include <cstddef>
#include <string>

namespace desklyrics {

constexpr std::size_t kSongTextUnits = 63;

// The longest prefix of text (null: empty) that fits in maxUnits UTF-16 units.
std::wstring CutToUtf16Units(const wchar_t* text, std::size_t maxUnits = kSongTextUnits);

}  // namespace desklyrics
