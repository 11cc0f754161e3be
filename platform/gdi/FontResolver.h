// Turns the family names the program asks for into installed font files through fontconfig, lists the
// installed families, and adds private font files to this process. The Windows family names the program uses
// map to free fonts: the Chinese names to the CJK family, the common Latin names to the metric-compatible
// Liberation fonts. Any thread: fontconfig calls are serialised by one lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/WinTypes.h"

namespace gdi {

// The family that draws Chinese text, and the one a blank face name stands for.
std::wstring_view CjkFamilyName();
std::wstring_view DefaultFamilyName();

// True when the text holds a character of the CJK blocks (ideographs, kana, hangul, CJK punctuation,
// full-width forms).
bool IsCjkChar(wchar_t ch);

// The family that is looked up for a requested name: the mapping above, the CJK family for any other name
// that contains a CJK character, otherwise the name itself.
std::wstring MapFamilyName(std::wstring_view requested);

struct ResolvedFace {
    std::string file;  // UTF-8 path
    int index = 0;     // face index inside a collection
    std::wstring family;
    bool syntheticBold = false;    // bold was asked for and the file has no bold strokes
    bool syntheticItalic = false;  // italic was asked for and the file is upright
};

// The best installed face for a requested family (after MapFamilyName), weight (FW_*, 0 = normal) and slant.
// False only when fontconfig finds no font at all.
[[nodiscard]] bool ResolveFace(std::wstring_view family, LONG weight, bool italic, ResolvedFace& out);

// True when an installed font (or a private file added to this process) carries this family name, compared
// without case. No mapping is applied: "Arial" is installed only where a font of that name is.
bool IsFamilyInstalled(std::wstring_view family);

// The names of every installed family, each once (every language name a font carries), plus the Windows names
// of the mapping whose target family is installed; sorted.
std::vector<std::wstring> ListFontFamilies();

// Every installed family name (as fontconfig names it, each name of a font once; no Windows names) with the
// languages its faces cover together: bit i of languages is set when some face covers languageTags[i]
// (fontconfig's tags, such as "en" or "zh-cn"); fixedPitch when its faces are monospaced. Up to 32 tags.
struct FamilyCoverage {
    std::wstring family;
    std::uint32_t languages = 0;
    bool fixedPitch = false;
};
std::vector<FamilyCoverage> ListFamilyCoverage(const std::vector<std::string>& languageTags);

// Adds a font file to this process's font configuration. On success the first family name of its first face
// goes to *firstFamily (when given). False when the file is missing or holds no font.
[[nodiscard]] bool AddPrivateFontFile(const std::string& path, std::wstring* firstFamily);

// Rebuilds fontconfig's on-disk cache of one font folder after files were added to it, so that other programs
// started later find them without scanning. False when fontconfig could not scan the folder.
[[nodiscard]] bool RefreshFontFolderCache(const std::string& folder);

// Grows by one every time the set of fonts changes (a private file added), so caches of resolved fonts can
// tell that they are stale.
std::uint32_t FontSetGeneration();

}  // namespace gdi
