// CSkinListCtrlEx: the richer skinned report list of the song lists and playlists. It shares the report
// list's cells, skin, drawing and bars, and adds a hover colour for the row under the mouse, a bold font for
// playing cells, per-cell icons from five-frame strips kept in a cache, text and icon offsets, one line per
// wheel message, and reordering rows by dragging them, reported to the parent with WM_USER+101 (new index,
// old index). UI thread of the list.
#pragma once

#include <map>
#include <memory>

#include "platform/controls/ToolTip.h"
#include "skin/SkinListCtrl.h"

// Sent to the parent after a drag moved a row: wParam the row's new index, lParam its old index.
constexpr UINT WM_SKINLIST_ROWMOVED = WM_USER + 101;

class CSkinListCtrlEx : public CSkinListCtrl {
public:
    CSkinListCtrlEx();
    ~CSkinListCtrlEx() override;

    BOOL LoadSkin(const wchar_t* iniFile);
    // Places the bars 10 pixels off the list's right and bottom edges without moving the list; owners call
    // it after laying the list out.
    void RepositionScrollBars() override;

    int InsertItem(int nItem, const wchar_t* text);
    int InsertItemImage(int nItem, const wchar_t* text, int nImage);
    int InsertCellItem(int nItem, const wchar_t* text, COLORREF textColor, BOOL showIcon,
                       const CString& iconFile, const CString& tip);
    int InsertCellItemImage(int nItem, const wchar_t* text, COLORREF textColor, BOOL showIcon,
                            const CString& iconFile, const CString& tip, int nImage);
    BOOL SetItemText(int nItem, int nSubItem, const wchar_t* text);
    // A colour of 0 stands for the list's default of that colour.
    BOOL SetCell(int nItem, int nSubItem, const wchar_t* text, BOOL showIcon, const CString& iconFile,
                 const CString& tip, COLORREF textColor, COLORREF selectedColor, COLORREF playingColor);
    void RedrawCell(int nItem, int nSubItem, BOOL hover, BOOL dropMark);
    COLORREF GetRowBkColor(int nItem, BOOL hover) const;
    BOOL DeleteAllItems();
    void SetTextOffset(int dx, int dy) { m_textOffset = CPoint(dx, dy); }
    void SetIconOffset(int dx, int dy) { m_iconOffset = CPoint(dx, dy); }
    bool PreloadIcon(const CString& iconFile);
    // Dragging rows to reorder them; on after construction.
    void EnableDragReorder(BOOL enable) { m_dragReorder = enable; }
    BOOL IsDragReorderEnabled() const { return m_dragReorder; }

    int GetHoverRow() const { return m_hoverRow; }
    int GetDropRow() const { return m_dropRow; }
    int GetDragRow() const { return m_dragRow; }
    COLORREF GetHoverColor() const { return m_hoverColor; }
    // The tool-tip window of the cells' tips; null until the mouse first rests over a cell.
    HWND GetTipWindow() const { return m_tipWnd; }
    int GetTipDelay() const { return m_tipDelay; }
    BOOL IsAutoScrollArmed() const { return m_autoScroll; }
    int GetIconCacheSize() const { return static_cast<int>(m_icons.size()); }
    // The weight of the playing cells' font: the stock font's weight raised by 700, at most the heaviest.
    static LONG PlayingFontWeight(LONG baseWeight);

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

    void DrawCell(CDC* dc, int nItem, int nSubItem, const CRect& rect) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    CMyBitmap* CachedIcon(const CString& iconFile);
    void RedrawRow(int nItem, BOOL hover, BOOL dropMark);
    void DropRow(CPoint point);
    void UpdateTip(int row, CPoint point);
    void HideTip();
    void DisarmAutoScroll();
    void DrawTextCell(CDC* dc, int nItem, int nSubItem, const CSkinListCell& cell, const CRect& rect);

    struct IconEntry {
        CString path;
        std::unique_ptr<CMyBitmap> bitmap;
    };
    COLORREF m_hoverColor = 0xFFFFFF;
    std::map<int, IconEntry> m_icons;
    int m_nextIconKey = 0;
    CPoint m_textOffset{0, 0};
    CPoint m_iconOffset{0, 2};
    int m_hoverRow = -1;
    BOOL m_tracking = FALSE;
    int m_dropRow = -1;
    int m_dragRow = -1;
    BOOL m_dragReorder = TRUE;
    int m_tipColumn = -1;
    HWND m_tipWnd = nullptr;
    TOOLINFO m_tipTool{};
    // The tool's text lives here while the tip window holds a pointer to it.
    CString m_tipText;
    int m_tipDelay = 1000;
    BOOL m_autoScroll = FALSE;
    // The flags of the cell being painted.
    BOOL m_paintHover = FALSE;
    BOOL m_paintDropMark = FALSE;
};
