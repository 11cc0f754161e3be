// The picture record the photo dialog sends the slide-show panel (WM_USER_ADD_PICTURE, the record's address
// in lParam, sent on the UI thread): the item record of a picture list, texts of 260 UTF-16 units,
// NUL-terminated. Its layout is fixed: the thumbnail path at byte 1560, the state at byte 2608.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/WinTypes.h"

namespace modules {

// WM_USER + 32.
constexpr UINT WM_USER_ADD_PICTURE = 0x0400 + 32;
constexpr int kRecordTextUnits = 260;
// The slide-show panel's picture list: a list view whose rows carry their picture's record as item data. The
// module owns the records; they last until the list is filled again (UI thread).
constexpr int kPictureListId = 1003;

struct PictureRecord {
    char16_t path[kRecordTextUnits];
    char16_t downloadUrl[kRecordTextUnits];
    char16_t title[kRecordTextUnits];
    char16_t thumbPath[kRecordTextUnits];
    char16_t thumbUrl[kRecordTextUnits];
    std::int32_t value;
    std::int32_t category;
    std::int32_t state;
    char16_t extra[kRecordTextUnits];
};
static_assert(offsetof(PictureRecord, thumbPath) == 1560);
static_assert(offsetof(PictureRecord, state) == 2608);

}  // namespace modules
