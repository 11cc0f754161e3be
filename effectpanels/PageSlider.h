// The set-up the effect pages give a skinned slider when they open: the skin, the range (without a redraw)
// and the starting position. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "skin/BitmapSlider.h"

// False, touching nothing, when the slider has no window (the page's template lacks it).
bool SetUpPageSlider(CBitmapSlider& slider, const CString& skinFile, int low, int high, int position);
