// The program's resources by type and id: bitmaps (packed DIBs), icons and cursors (.ico and .cur file
// images), "GIF" pictures and any other type a caller names. The program's own pictures are compiled in
// from res/pictures and registered on first lookup; code and tests may register more (or replace one).
// Type names compare without case. Any thread (locked).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/base/WinTypes.h"

inline constexpr std::wstring_view kResourceBitmap = L"BITMAP";
inline constexpr std::wstring_view kResourceIcon = L"ICON";
inline constexpr std::wstring_view kResourceCursor = L"CURSOR";
inline constexpr std::wstring_view kResourceGif = L"GIF";

// Registers a copy of the bytes (null or empty: removes the resource).
void RegisterResource(std::wstring_view type, UINT id, const BYTE* data, std::size_t size);
void UnregisterResource(std::wstring_view type, UINT id);

// Copies the resource's bytes into out; false (out emptied) when there is none.
[[nodiscard]] bool LoadResourceData(std::wstring_view type, UINT id, std::vector<BYTE>* out);
