// The default picture: bitmap resource 149 (480 x 360, 24 bits), shown while a source has delivered nothing,
// when output is off and at the end of a fade. When the resource is not registered (tests, tools) a plain
// generated picture of the same size stands in. Any thread; the picture is loaded once.
#pragma once

#include "platform/base/WinTypes.h"

constexpr UINT IDB_DEFAULT_PICTURE = 149;
constexpr int kDefaultPictureWidth = 480;
constexpr int kDefaultPictureHeight = 360;

// Writes the default picture at width x height (packed 24-bit rows, bottom-up; exactly width x height x 3
// bytes) into dst: a plain copy at 480 x 360, else scaled. Nothing for a null destination or a size that is
// not positive.
void GetDefaultPicture(BYTE* dst, int width, int height);
