// CStateBitmap: the picture strip of a skinned push button. The picture is a grid of five columns (the looks:
// normal, pressed, disabled, hover, inactive) and one row per state (toggle buttons have several); a cell is
// drawn unscaled with its left and right caps kept and its middle tiled to the target width. The strip also
// carries the caption colours of its buttons. Owned by the dialog or button set that made it. UI thread.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/mfc/CDC.h"
#include "skin/MyBitmap.h"

// The looks, by column.
constexpr int STATE_LOOK_NORMAL = 0;
constexpr int STATE_LOOK_PRESSED = 1;
constexpr int STATE_LOOK_DISABLED = 2;
constexpr int STATE_LOOK_HOVER = 3;
constexpr int STATE_LOOK_INACTIVE = 4;
constexpr int STATE_LOOK_COUNT = 5;

class CStateBitmap : public CMyBitmap {
public:
    CStateBitmap();
    ~CStateBitmap() override = default;

    // Loads the picture over black; TRUE and the loaded flag set on success, else FALSE (flag unchanged).
    BOOL Load(const wchar_t* path);
    BOOL IsLoaded() const { return m_loaded; }

    // The state wraps modulo the state count (a press on the last state goes back to 0).
    void SetState(int state);
    int GetState() const { return m_state; }
    int GetStateCount() const { return m_stateCount; }
    // A count of 0 or less is stored as 1.
    void SetStateCount(int count);

    // (0, 0, width / 5, height / state count).
    void GetCellSize(CRect* out) const;
    // The cell of column and state in picture coordinates.
    CRect GetCellRect(int column, int state) const;
    // Draws the current state's cell of the column into dest; TRUE.
    BOOL DrawState(CDC* pDC, CRect dest, int column);
    // Caps at both ends, middle tiled between them (caps drawn last); FALSE and nothing drawn when the caps
    // are wider than the cell.
    BOOL DrawCell(CDC* pDC, CRect dest, CRect src);

    COLORREF GetNormalTextColor() const { return m_normalText; }
    COLORREF GetDisableTextColor() const { return m_disabledText; }
    void SetTextColors(COLORREF normal, COLORREF disabled) {
        m_normalText = normal;
        m_disabledText = disabled;
    }
    void SetCapWidths(int left, int right) {
        m_leftWidth = left;
        m_rightWidth = right;
    }
    int GetLeftWidth() const { return m_leftWidth; }
    int GetRightWidth() const { return m_rightWidth; }

private:
    BOOL m_loaded = FALSE;
    int m_stateCount = 1;
    int m_state = 0;
    COLORREF m_normalText = 0;
    COLORREF m_disabledText;
    int m_leftWidth = 0;
    int m_rightWidth = 0;
};
