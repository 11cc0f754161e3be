// What the skinned edit box, rich edit and combo box share: their [Edit] / [ComboBox] colours, the background
// their state asks for, and the flat one-pixel frame they paint around themselves. UI thread.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CWnd.h"

struct SkinEditColors {
    COLORREF frame = 0xB99D7E;
    COLORREF normal = 0xFFFFFF;
    COLORREF disabled = 0xC8D0D4;

    // Reads FrameColor, NormalColor and DisableColor of the section (decimal COLORREF values).
    void Read(const wchar_t* iniFile, const wchar_t* section);
    // The disabled colour for a disabled or read-only control (ES_READONLY and its combo-box twin share
    // one bit), else the normal one.
    COLORREF Background(DWORD style) const;
};

// Draws a rectangle over the whole of window (the frame pen's outline, the brush inside) on dc, leaving
// keep untouched; dc's state is restored afterwards.
void DrawSkinEditFrame(CDC* dc, const CRect& window, const CRect& keep, CPen* pen, CBrush* brush);

// The window and client rectangles of wnd, both relative to the window's top-left corner.
void GetSkinEditRects(CWnd* wnd, CRect* window, CRect* client);
