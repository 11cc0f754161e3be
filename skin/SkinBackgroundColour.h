// The colour a skin's background picture shows, which labels and check boxes take so that they sit on the
// picture without a band of their own. UI thread.
#pragma once

#include "platform/base/WinTypes.h"

// The top-left pixel of the [BackGround] Background picture of skinIni; CLR_INVALID without one.
COLORREF SkinBackgroundColour(const wchar_t* skinIni);
