/*
 * Applies the skin, then the range, then the position, which thus meets the new range.
 */
#include "effectpanels/PageSlider.h"

bool SetUpPageSlider(CBitmapSlider& slider, const CString& skinFile, int low, int high, int position) {
    if (slider.m_hWnd == nullptr) return false;
    slider.LoadSkin(skinFile);
    slider.SetRange(low, high, FALSE);
    slider.SetPos(position);
    return true;
}
