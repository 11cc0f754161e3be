// The heap records the effect pickers and the thumbnail loader exchange: a thumbnail job (folder, filter,
// list file, category), one folder thumbnail (name, path) and one effect item (path, texts, title, thumbnail,
// numbers). Texts are UTF-16 units, NUL-terminated and cut to 259 characters, at the byte offsets the pickers
// expect. A record travels on the heap with a posted message and belongs to whoever received it last. Value
// types.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/CString.h"

constexpr int THUMB_TEXT_UNITS = 260;

// Copies at most 259 characters (as UTF-16 units, never splitting a pair) and a terminating zero.
void SetRecordText(char16_t (&field)[THUMB_TEXT_UNITS], const CString& text);
CString GetRecordText(const char16_t (&field)[THUMB_TEXT_UNITS]);

struct ThumbJobRecord {
    char16_t Folder[THUMB_TEXT_UNITS]{};
    char16_t Filter[THUMB_TEXT_UNITS]{};
    char16_t ListPath[THUMB_TEXT_UNITS]{};
    std::int32_t Category = 0;
};
static_assert(sizeof(ThumbJobRecord) == 1564 && offsetof(ThumbJobRecord, Filter) == 520 &&
              offsetof(ThumbJobRecord, ListPath) == 1040 && offsetof(ThumbJobRecord, Category) == 1560);

struct ThumbFileRecord {
    char16_t Name[THUMB_TEXT_UNITS]{};
    char16_t Path[THUMB_TEXT_UNITS]{};
    std::uint8_t Reserved[8]{};
};
static_assert(sizeof(ThumbFileRecord) == 1048 && offsetof(ThumbFileRecord, Path) == 520);

struct EffectItemRecord {
    char16_t FilePath[THUMB_TEXT_UNITS]{};
    char16_t Text1[THUMB_TEXT_UNITS]{};
    char16_t Title[THUMB_TEXT_UNITS]{};
    char16_t ThumbPath[THUMB_TEXT_UNITS]{};
    char16_t Text4[THUMB_TEXT_UNITS]{};
    std::int32_t Value = 0;
    std::int32_t Category = 0;
    std::int32_t Value2 = 0;
    char16_t Text6[THUMB_TEXT_UNITS]{};
};
static_assert(sizeof(EffectItemRecord) == 3132 && offsetof(EffectItemRecord, Value) == 2600 &&
              offsetof(EffectItemRecord, Category) == 2604 && offsetof(EffectItemRecord, Value2) == 2608 &&
              offsetof(EffectItemRecord, Text6) == 2612);
