// What the skinned labels share when their parent asks a static for its colours (WM_CTLCOLORSTATIC, reflected
// to the label): a font of their own made once from the label's font, and the answer to the reflected
// request; and their focus rectangle. UI thread.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/mfc/CWnd.h"

// Makes font, once, from the label's own font (or the one selected into dc when the label has none), changed
// by change; selects it into dc when it exists.
template <class Change>
void SelectLabelFont(CWnd& label, CDC* dc, CFont& font, Change change) {
    if (font.GetSafeHandle() == nullptr) {
        LOGFONTW description{};
        HFONT own = reinterpret_cast<HFONT>(label.SendMessage(WM_GETFONT));
        HGDIOBJ source = own != nullptr ? static_cast<HGDIOBJ>(own) : ::GetCurrentObject(*dc, OBJ_FONT);
        if (::GetObjectW(source, sizeof(description), &description) != 0) {
            change(description);
            font.CreateFontIndirect(&description);
        }
    }
    if (font.GetSafeHandle() != nullptr) dc->SelectObject(&font);
}

// Answers the reflected request with the brush colour gives for the DC in wParam; FALSE, so that the parent's
// own colours apply, when it gives none.
template <class Colour>
BOOL AnswerLabelColour(WPARAM wParam, LRESULT* result, Colour colour) {
    CDC dc;
    dc.Attach(reinterpret_cast<HDC>(wParam));
    const HBRUSH brush = colour(&dc);
    dc.Detach();
    if (brush == nullptr) return FALSE;
    *result = reinterpret_cast<LRESULT>(brush);
    return TRUE;
}

// Toggles the dotted focus rectangle one pixel outside the label on its parent: around the text of a plain
// text static, around the whole window otherwise. Drawn on focus in and again on focus out, which removes it.
inline void DrawLabelFocus(CWnd& label) {
    CWnd* parent = label.GetParent();
    if (parent == nullptr) return;
    CRect rect;
    label.GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    CClientDC dc(parent);
    if ((label.GetStyle() & 0xF) == 0) {
        CString text;
        label.GetWindowText(text);
        CFont* font = label.GetFont();
        CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
        dc.DrawText(text, &rect, DT_CALCRECT);
        if (old != nullptr) dc.SelectObject(old);
    }
    rect.InflateRect(1, 1);
    dc.DrawFocusRect(&rect);
}
