// CSkinListCtrl: the owner-drawn report list of the skinned dialogs. Every row keeps one cell per column
// (text, three text colours, a type: text, progress bar or animated sand glass, and a playing flag) in a
// store the list owns; the look comes from the [ListCtrl] section of a skin ini. The native bars give way to
// two bitmap bars and a colour square placed beside the list on its parent. Icon-view subclasses use only the
// cell store and the bars. UI thread of the list.
#pragma once

#include <memory>

#include "platform/mfc/CListCtrl.h"
#include "skin/MyBitmap.h"
#include "skin/SkinListBar.h"
#include "skin/SkinListCells.h"

class CColorStatic;

class CSkinListCtrl : public CListCtrl {
public:
    CSkinListCtrl();
    ~CSkinListCtrl() override;

    // Construction and skin.
    void CreateScrollBars(COLORREF cornerColor);
    BOOL LoadSkin(const wchar_t* iniFile);
    void GetFullWindowRect(CRect* out);
    void GetFullClientRect(CRect* out);
    void ShowScrollBars(BOOL show);
    void UpdateVScroll();
    void UpdateHScroll();

    // Rows and cells. A bad index is a row outside the list or a column outside both the header's columns and
    // the cells the row was made with.
    int InsertItem(int nItem, const wchar_t* text);
    int InsertColorItem(int nItem, const wchar_t* text, COLORREF textColor);
    int InsertItemImage(int nItem, const wchar_t* text, int nImage);
    int InsertColorItemImage(int nItem, const wchar_t* text, COLORREF textColor, int nImage);
    int InsertItemStruct(const LVITEM* item);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    // The first cell's user data; null for a bad row or a row without cells.
    void* GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, const void* data);
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemText(int nItem, int nSubItem, const wchar_t* text);
    BOOL SetCellText(int nItem, int nSubItem, const wchar_t* text, COLORREF textColor, COLORREF selectedColor,
                     COLORREF playingColor);
    void SetCellType(int nItem, int nSubItem, int type);
    void SetCellProgress(int nItem, int nSubItem, int percent);
    void SetCellPlaying(int nItem, int nSubItem, BOOL playing);
    int CountCellsOfType(int type) const;
    int MoveItem(int nItem, BOOL up);
    int GetColumnCount() const;
    BOOL GetCellRect(int nItem, int nSubItem, int area, CRect* out) const;
    COLORREF GetRowBkColor(int nItem) const;
    void RedrawCell(int nItem, int nSubItem);
    // The cell, null for bad indexes.
    const CSkinListCell* GetCell(int nItem, int nSubItem) const;

    void DrawItem(LPDRAWITEMSTRUCT item) override;

    int GetSkinItemHeight() const { return m_itemHeight; }
    ISkinListBar& GetVScrollBar() { return *m_vBar; }
    ISkinListBar& GetHScrollBar() { return *m_hBar; }
    CColorStatic* GetCorner() const { return m_corner.get(); }

    // Handlers that derived lists call for the default behaviour.
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnShowWindow(BOOL show, UINT status) override;

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

    void OnSize(UINT type, int cx, int cy) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The parts the extended list shares: it keeps its cells in the same store and paints its own text
    // cells and bar places.
    CSkinListCell* CellsOf(int nItem, int* count) const;
    CSkinListCell* CellAt(int nItem, int nSubItem) const;
    int InsertRow(const LVITEM& item, COLORREF textColor);
    virtual void RepositionScrollBars();
    bool IsReport() const;
    bool HasHeaderRow() const;
    // Bands below the header and the column lines over rect, from the top row down.
    void PaintBackground(CDC* dc, const CRect& rect);
    virtual void DrawCell(CDC* dc, int nItem, int nSubItem, const CRect& rect);
    void DrawProgress(CDC* dc, const CSkinListCell& cell, const CRect& rect);
    void DrawSandGlass(CDC* dc, const CSkinListCell& cell, const CRect& rect, int align);
    int ColumnAlign(int nSubItem) const;

    std::unique_ptr<ISkinListBar> m_vBar;
    std::unique_ptr<ISkinListBar> m_hBar;
    std::unique_ptr<CColorStatic> m_corner;
    int m_itemHeight = 13;
    int m_topSpace = 4;
    COLORREF m_backColor1;
    COLORREF m_backColor2;
    COLORREF m_hilightColor;
    COLORREF m_spliterColor;
    COLORREF m_textColor = 0xFFFFFF;
    COLORREF m_selectedTextColor = 0xFFFFFF;
    COLORREF m_playingTextColor = 0x009F78;
    BOOL m_repositioning = FALSE;
    CRect m_fullRect;
    BOOL m_showScrollBars = TRUE;
    CSkinCellStore<CSkinListCell> m_cells;

private:
    LRESULT OnReposition(WPARAM wParam, LPARAM lParam);
    LRESULT OnReflectedMeasureItem(WPARAM wParam, LPARAM lParam);
    void OnListChanged(NMHDR* header, LRESULT* result);
    void StartSandGlassTimer();

    CMyBitmap m_progressTrack;
    CMyBitmap m_progressFill;
    int m_progressLeft = 0;
    int m_progressRight = 0;
    CMyBitmap m_sandGlass;
    int m_sandGlassWidth = 0;
    unsigned int m_sandGlassFrames = 0;
};
