// CMenuEx: turns an ordinary popup menu into an owner-drawn one in the program's flat look: white items of
// one width (wider where a text needs it) and height, a pale blue highlight, dark grey text in the caller's
// font, thin blue separators and, when the menu has an image list, a small picture left of each item's text.
// The caller builds or loads the popup, attaches it to a CMenuEx, sets the font and the images, converts the
// items (ChangeToOwnerDraw) and tracks the menu; the owner window's WM_MEASUREITEM and WM_DRAWITEM reach
// MeasureItem and DrawItem through CMenu's dispatch. The object owns the item records the menu points at, so
// it lives as long as the menu is shown. UI thread.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/mfc/CImageList.h"
#include "platform/mfc/CMenu.h"

// Bitmap resource 220, the panels' menu pictures: a dot and a ring, then each again with a tick (the form a
// checked item shows).
constexpr UINT IDB_MENU_IMAGES = 220;
constexpr int kMenuImageDot = 0;
constexpr int kMenuImageRing = 1;

class CMenuEx : public CMenu {
public:
    // Callers use widths 60 to 105, height 20 and 30 for the third value (kept; nothing reads it).
    CMenuEx(int itemWidth, UINT itemHeight, int third);
    ~CMenuEx() override;

    // Not owned.
    void SetFont(HFONT font) { m_font = font; }
    // The menu keeps its own copy of list (null: no images, and no room kept for them). Every item then
    // leaves an image's room left of its text; a checked item shows the image two places further on.
    void SetImageList(CImageList* list);
    // Fills an empty list with the 16 x 16 pictures of a bitmap resource (a strip on white, white
    // transparent), as the panels' menus use them. FALSE when the list holds one already or the bitmap is
    // missing.
    static BOOL LoadImageStrip(CImageList& list, UINT bitmapId);
    bool HasImageList() const { return m_imageList != nullptr; }
    // The item at this position will show this image (once the menu has an image list). Set before the
    // conversion, which reads it.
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

    // The width an item needs for its text in the menu's font (0 without text): an item narrower than that
    // grows, so that no text runs into the arrow or past the edge.
    int FittingWidth(const Item* item) const;
    static constexpr int kArrowRoom = 18;
    // The check mark's 8 pixels 8 pixels from the right end, and a gap before them.
    static constexpr int kMarkRoom = 20;

    HFONT m_font = nullptr;
    std::vector<std::unique_ptr<Item>> m_items;
    std::map<UINT, int> m_images;
    std::unique_ptr<CImageList> m_imageList;
    int m_itemWidth;
    UINT m_itemHeight;
    int m_totalHeight = 0;
};
