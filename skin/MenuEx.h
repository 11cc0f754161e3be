// CMenuEx: turns an ordinary popup menu into an owner-drawn one in the program's flat look: white items of
// one width and height, a pale blue highlight, dark grey text in the caller's font and thin blue
// separators. The caller builds or loads the popup, attaches it to a CMenuEx, sets the font, converts the
// items (ChangeToOwnerDraw) and tracks the menu; the owner window's WM_MEASUREITEM and WM_DRAWITEM reach
// MeasureItem and DrawItem through CMenu's dispatch. The object owns the item records the menu points at,
// so it lives as long as the menu is shown. UI thread.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/mfc/CMenu.h"

class CMenuEx : public CMenu {
public:
    // Callers use widths 60 to 105, height 20 and 30 for the third value (kept; nothing reads it).
    CMenuEx(int itemWidth, UINT itemHeight, int third);
    ~CMenuEx() override;

    // Not owned.
    void SetFont(HFONT font) { m_font = font; }
    // The item at this position will show this image (once the menu has an image list).
    void SetImageIndex(UINT position, int image) { m_images[position] = image; }
    // Converts every item of menu (this object in every call) to owner-drawn, keeping ids and disabled
    // states.
    void ChangeToOwnerDraw(CMenu* menu);
    // The sum of the item heights the conversion computed.
    int GetTotalHeight() const { return m_totalHeight; }

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    void MeasureItem(LPMEASUREITEMSTRUCT measureItem) override;

    // The look.
    static constexpr COLORREF kBackground = 0xFFFFFF;
    static constexpr COLORREF kText = 0x4C4C4C;
    static constexpr COLORREF kDisabledText = 0xC0C0C0;
    static constexpr COLORREF kHighlight = 0xF4E2CE;
    static constexpr COLORREF kSeparator = 0xAB7430;

private:
    struct Item {
        CString text;
        int image = -1;
        UINT id = 0;
    };

    HFONT m_font = nullptr;
    std::vector<std::unique_ptr<Item>> m_items;
    std::map<UINT, int> m_images;
    int m_itemWidth;
    UINT m_itemHeight;
    int m_third;
    int m_totalHeight = 0;
};
