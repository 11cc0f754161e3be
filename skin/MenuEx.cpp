#include "skin/MenuEx.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/ui/Icons.h"

CMenuEx::CMenuEx(int itemWidth, UINT itemHeight, int /*third*/)
    : m_itemWidth(itemWidth), m_itemHeight(itemHeight) {}

CMenuEx::~CMenuEx() {
    // The menu goes before the records it points at.
    DestroyMenu();
}

void CMenuEx::SetImageList(CImageList* list) {
    m_imageList.reset();
    if (list == nullptr) return;
    auto copy = std::make_unique<CImageList>();
    if (copy->Create(list)) m_imageList = std::move(copy);
}

BOOL CMenuEx::LoadImageStrip(CImageList& list, UINT bitmapId) {
    if (list.m_hImageList != nullptr) return FALSE;
    CBitmap strip;
    // The greys of the pictures follow the system's 3D colours, as the panels' other pictures do.
    if (!strip.Attach(reinterpret_cast<HBITMAP>(
            ::LoadImage(nullptr, MAKEINTRESOURCE(bitmapId), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS))))
        return FALSE;
    if (!list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1)) return FALSE;
    if (list.Add(&strip, RGB(255, 255, 255)) >= 0) return TRUE;
    (void)list.DeleteImageList();
    return FALSE;
}

void CMenuEx::ChangeToOwnerDraw(CMenu* menu) {
    if (menu == nullptr) return;
    m_totalHeight = 0;
    // The callers convert again before each showing: an item converted before keeps its record (an
    // owner-drawn item has no text of its own to read again); an item changed back to a string since gets a
    // new one.
    std::vector<std::unique_ptr<Item>> earlier = std::move(m_items);
    m_items.clear();
    const UINT count = menu->GetMenuItemCount();
    for (UINT i = 0; i < count; ++i) {
        const UINT state = menu->GetMenuState(i, MF_BYPOSITION);
        const UINT id = menu->GetMenuItemID(static_cast<int>(i));
        std::unique_ptr<Item> item;
        if (state != static_cast<UINT>(-1) && (state & MF_OWNERDRAW)) {
            MENUITEMINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_DATA;
            const auto* data = menu->GetMenuItemInfo(i, &info, TRUE)
                                   ? reinterpret_cast<const Item*>(info.dwItemData)
                                   : nullptr;
            const auto found =
                std::find_if(earlier.begin(), earlier.end(),
                             [&](const std::unique_ptr<Item>& e) { return e && e.get() == data; });
            if (found != earlier.end()) item = std::move(*found);
        }
        if (!item) {
            item = std::make_unique<Item>();
            menu->GetMenuString(i, item->text, MF_BYPOSITION);
        }
        const auto image = m_images.find(i);
        item->image = image != m_images.end() ? image->second : -1;
        item->id = id;
        // An item that opens a sub-menu keeps it: converted as a plain item, the sub-menu would be destroyed.
        if (CMenu* sub = menu->GetSubMenu(static_cast<int>(i)))
            menu->ModifyMenu(i, MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP,
                             reinterpret_cast<UINT_PTR>(sub->m_hMenu), reinterpret_cast<LPCWSTR>(item.get()));
        else
            menu->ModifyMenu(i, MF_BYPOSITION | MF_OWNERDRAW, id, reinterpret_cast<LPCWSTR>(item.get()));
        menu->EnableMenuItem(i, MF_BYPOSITION | (state & (MF_GRAYED | MF_DISABLED)));
        if (id != 0)
            m_totalHeight += static_cast<int>(m_itemHeight);
        else
            m_totalHeight += static_cast<int>(item->text.IsEmpty() ? m_itemHeight / 2 : m_itemHeight);
        m_items.push_back(std::move(item));
    }
}

void CMenuEx::MeasureItem(LPMEASUREITEMSTRUCT measureItem) {
    if (measureItem == nullptr) return;
    const auto* item = reinterpret_cast<const Item*>(measureItem->itemData);
    const bool separator = measureItem->itemID == 0 && (item == nullptr || item->text.IsEmpty());
    measureItem->itemHeight = separator ? m_itemHeight / 2 : m_itemHeight;
    measureItem->itemWidth = static_cast<UINT>(std::max(m_itemWidth, separator ? 0 : FittingWidth(item)));
}

int CMenuEx::FittingWidth(const Item* item) const {
    if (item == nullptr || item->text.IsEmpty()) return 0;
    const HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return 0;
    const HGDIOBJ oldFont = m_font != nullptr ? SelectObject(dc, m_font) : nullptr;
    SIZE extent{};
    const bool measured = GetTextExtentPoint32W(dc, item->text.GetString(), item->text.GetLength(), &extent);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    DeleteDC(dc);
    if (!measured) return 0;
    // The text starts after the picture's room and 5 pixels; a sub-menu's arrow, and the check mark that any
    // item of a menu without pictures may get, need room at the right end.
    const int iconSpace = m_imageList != nullptr ? static_cast<int>(m_itemHeight) : 0;
    const bool opensMenu = item->id == static_cast<UINT>(-1);
    return iconSpace + 5 + extent.cx + (opensMenu ? kArrowRoom : m_imageList == nullptr ? kMarkRoom : 5);
}

void CMenuEx::DrawItem(LPDRAWITEMSTRUCT drawItem) {
    if (drawItem == nullptr || drawItem->hDC == nullptr) return;
    const auto* item = reinterpret_cast<const Item*>(drawItem->itemData);
    const HDC dc = drawItem->hDC;
    const RECT rc = drawItem->rcItem;
    const CString text = item != nullptr ? item->text : CString();
    const bool separator = text.IsEmpty() && drawItem->itemID == 0;
    // With an image list every item keeps a square of the item's height for its picture.
    const int iconSpace = m_imageList != nullptr ? static_cast<int>(m_itemHeight) : 0;

    gdi::FillSolidRect(dc, rc, kBackground);
    const bool grayed = (drawItem->itemState & ODS_GRAYED) != 0;
    SetTextColor(dc, grayed ? kDisabledText : kText);
    const bool highlighted = !grayed && (drawItem->itemState & ODS_SELECTED) &&
                             (drawItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && !separator;
    if (highlighted) gdi::FillSolidRect(dc, RECT{rc.left - 1, rc.top, rc.right + 1, rc.bottom}, kHighlight);
    const bool checked = (drawItem->itemState & ODS_CHECKED) != 0;
    const bool hasImage = m_imageList != nullptr && item != nullptr && item->image >= 0 && !separator;
    if (hasImage) {
        // The checked picture sits two places after the plain one.
        const int inset = highlighted ? 3 : 4;
        (void)ImageList_Draw(m_imageList->m_hImageList, checked ? item->image + 2 : item->image, dc,
                             rc.left + inset, rc.top + inset, ILD_TRANSPARENT);
    }

    if (separator) {
        HPEN pen = CreatePen(PS_SOLID, 1, kSeparator);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, rc.left + 2, rc.top + 5, nullptr);
        LineTo(dc, rc.right - 2, rc.top + 5);
        SelectObject(dc, old);
        DeleteObject(pen);
        return;
    }
    // The check mark (unless the picture shows it) and a sub-menu's arrow sit at the right end, clear of
    // the text.
    const bool markChecked = checked && !hasImage;
    const bool opensMenu = item != nullptr && item->id == static_cast<UINT>(-1);
    if (markChecked || opensMenu) {
        HBRUSH mark = CreateSolidBrush(grayed ? kDisabledText : kText);
        const int midY = (rc.top + rc.bottom) / 2;
        if (markChecked) {
            for (int i = 0; i < 3; ++i) {
                const RECT a{rc.right - 16 + i, midY - 1 + i, rc.right - 15 + i, midY + 2 + i};
                FillRect(dc, &a, mark);
            }
            for (int i = 0; i < 5; ++i) {
                const RECT b{rc.right - 13 + i, midY + 1 - i, rc.right - 12 + i, midY + 4 - i};
                FillRect(dc, &b, mark);
            }
        }
        if (opensMenu) {
            for (int i = 0; i < 4; ++i) {
                const RECT column{rc.right - 7 + i, midY - 4 + i, rc.right - 6 + i, midY + 5 - i};
                FillRect(dc, &column, mark);
            }
        }
        DeleteObject(mark);
    }

    HGDIOBJ oldFont = m_font != nullptr ? SelectObject(dc, m_font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    RECT textRect = rc;
    textRect.left += iconSpace + 5;
    textRect.right += iconSpace + 5;
    DrawTextW(dc, text.GetString(), text.GetLength(), &textRect, DT_SINGLELINE | DT_VCENTER);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
}
