// CHeaderCtrl: the class library's object over a "SysHeader32" control (platform/controls/Header.h): items,
// their rectangles, layout and hit tests. UI thread of the control only.
#pragma once

#include "platform/controls/Header.h"
#include "platform/mfc/CWnd.h"

class CHeaderCtrl : public CWnd {
public:
    CHeaderCtrl() = default;

    // Fixes the window class to WC_HEADER and passes no window text; the using line below keeps
    // the base class's overloads visible, which this one would otherwise hide.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_HEADER, nullptr, style, rect, parent, id);
    }
    using CWnd::Create;

    int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
    // The item pointer travels as the message's LPARAM. SendMessage returns only after the control
    // has handled it, so a local HDITEM is enough.
    int InsertItem(int index, HDITEM* item) {
        return static_cast<int>(SendMessage(HDM_INSERTITEM, index, reinterpret_cast<LPARAM>(item)));
    }
    BOOL DeleteItem(int index) { return SendMessage(HDM_DELETEITEM, index) != 0; }
    // The caller sets the item's mask first, since it tells the control which fields to fill.
    BOOL GetItem(int index, HDITEM* item) const {
        return SendMessage(HDM_GETITEM, index, reinterpret_cast<LPARAM>(item)) != 0;
    }
    BOOL SetItem(int index, HDITEM* item) {
        return SendMessage(HDM_SETITEM, index, reinterpret_cast<LPARAM>(item)) != 0;
    }
    BOOL GetItemRect(int index, LPRECT rect) const {
        return SendMessage(HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect)) != 0;
    }
    // The control fills in the position it wants within the given rectangle; moving the window
    // there is left to the caller.
    BOOL Layout(HDLAYOUT* layout) {
        return SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(layout)) != 0;
    }
    int HitTest(HDHITTESTINFO* info) {
        return static_cast<int>(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    // Turns a position from the left into an item index. The two differ once columns are
    // reordered: if item 2 is shown first, order 0 gives 2.
    int OrderToIndex(int order) const { return static_cast<int>(SendMessage(HDM_ORDERTOINDEX, order)); }
};
