// CSkinListBox: an owner-drawn list box whose items are three fields packed with '^'. Each row shows the
// first two fields joined by "----" on its left three quarters and the third field on the right quarter;
// the row under the mouse (or the one the owner names with SetHoverIndex) is filled with the hover colour.
// The song search suggestions use it. UI thread.
#pragma once

#include <memory>

#include "core/TextFunctions.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CListBox.h"

class CSkinListBox : public CListBox {
public:
    CSkinListBox() = default;
    ~CSkinListBox() override;

    // The three fields of an item text, in display order.
    using Fields = CaretFields;
    static Fields SplitItem(const CString& text);
    // What a row shows: the first two fields joined by "----" on the left, the third on the right, each
    // shortened by display width with "..." (22, 8 and 10 units).
    static void DisplayTexts(const CString& item, CString* left, CString* right);

    // The list box owns the font from now on.
    void SetTextFont(CFont* font);
    CFont* GetTextFont() const { return m_font.get(); }
    // Colours are 0xRRGGBB.
    void SetTextColor(int rrggbb) { m_textColor = rrggbb; }
    int GetTextColor() const { return m_textColor; }
    void SetHoverColor(int rrggbb) { m_hoverColor = rrggbb; }
    int GetHoverColor() const { return m_hoverColor; }
    // DT_NOPREFIX is always added when drawing.
    void SetTextFormat(UINT format) { m_textFormat = format; }
    UINT GetTextFormat() const { return m_textFormat; }
    void SetHoverIndex(int index) { m_hoverIndex = index; }
    int GetHoverIndex() const { return m_hoverIndex; }

    // Repaints every item at once, as if the mouse were at (x, y) of the client area.
    void RedrawAt(int x, int y);

    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    void PaintItems(CDC* dc, CPoint point);

    std::unique_ptr<CFont> m_font;
    int m_textColor = 0;
    int m_hoverColor = 0xC1E3FF;
    UINT m_textFormat = DT_VCENTER | DT_EXPANDTABS;
    int m_hoverIndex = -1;
    int m_lastX = -1;
    int m_lastY = -1;
};
