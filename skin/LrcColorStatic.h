// CLrcColorStatic: the coloured label of the lyric settings: a CColorStatic that fills its background only
// once a background colour is set and borrows its parent's font. UI thread.
#pragma once

#include "skin/ColorStatic.h"

class CLrcColorStatic : public CColorStatic {
protected:
    BOOL FillsBackground() const override { return m_customBackground; }
    HFONT BorrowFont() const override;
};
