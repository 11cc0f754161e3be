/*
 * Resolves skinned edit colours from the ini file and a window style, and paints the frame from
 * rectangles relative to the window's corner, the origin a window DC uses.
 */
#include "skin/SkinEditFrame.h"

#include "platform/controls/Edit.h"
#include "platform/ui/WindowStyles.h"
#include "skin/SkinFile.h"

void SkinEditColors::Read(const wchar_t* iniFile, const wchar_t* section) {
    frame = static_cast<COLORREF>(SkinReadInt(iniFile, section, L"FrameColor", 0xB99D7E));
    normal = static_cast<COLORREF>(SkinReadInt(iniFile, section, L"NormalColor", 0xFFFFFF));
    disabled = static_cast<COLORREF>(SkinReadInt(iniFile, section, L"DisableColor", 0xC8D0D4));
}

COLORREF SkinEditColors::Background(DWORD style) const {
    return (style & (WS_DISABLED | ES_READONLY)) != 0 ? disabled : normal;
}

void DrawSkinEditFrame(CDC* dc, const CRect& window, const CRect& keep, CPen* pen, CBrush* brush) {
    if (dc == nullptr || dc->GetSafeHdc() == nullptr) return;
    const int saved = dc->SaveDC();
    dc->SelectObject(pen);
    dc->SelectObject(brush);
    // Must come before Rectangle, whose brush would otherwise fill over keep as well.
    dc->ExcludeClipRect(&keep);
    dc->Rectangle(&window);
    dc->RestoreDC(saved);
}

void GetSkinEditRects(CWnd* wnd, CRect* window, CRect* client) {
    wnd->GetWindowRect(window);
    wnd->GetClientRect(client);
    wnd->ClientToScreen(client);
    // The client rectangle moves first, while window still holds the screen position: window
    // (100,50) and client (102,52) give client (2,2).
    client->OffsetRect(-window->left, -window->top);
    window->OffsetRect(-window->left, -window->top);
}
