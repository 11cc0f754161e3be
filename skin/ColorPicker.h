// CColorPicker: a small push button showing a colour swatch. Pressing it opens a pop-up palette of the window
// class "ColorPalette" (registered for each opening): 228 preset colours, a preview of the colour under the
// pointer with its "#RRGGBB" value, and a button for the colour dialog. While the palette is open the pointer
// is an eyedropper anywhere on the screen; releasing or clicking picks the colour, which the picker stores
// and reports to its parent with WM_COMMAND. One palette at a time in the process. UI thread.
#pragma once

#include <array>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/mfc/CButton.h"

class CColorPicker : public CButton {
public:
    static constexpr UINT kSetColourMessage = WM_USER + 1;    // to the palette: wParam the picker's colour
    static constexpr UINT kMoreColoursMessage = WM_USER + 2;  // to the picker: show the colour dialog
    static constexpr int kPaletteWidth = 191;
    static constexpr int kPaletteHeight = 150;
    static constexpr int kMoreColoursId = 100;

    CColorPicker();
    ~CColorPicker() override;

    COLORREF GetColor() const { return m_colour; }
    // Stores the colour, posts WM_COMMAND (the control id, notification 0) to the parent and repaints.
    void SetColor(COLORREF colour);
    BOOL IsPaletteOpen() const { return m_paletteOpen; }
    HWND GetPaletteWindow() const { return m_palette; }
    // The eyedropper; null when the system cursor size is outside 16..99.
    HCURSOR GetEyedropperCursor() const { return m_cursor; }

    // The palette's process-wide state, for the owner and for checks.
    static int GetPaletteHotCell();
    static COLORREF GetPaletteColor();
    // The preset colour of a cell (row x 19 + column; column 0 is the grey column).
    static COLORREF CellColor(int index);
    // The eyedropper's AND and XOR planes for a cursor of the given size (each width x height / 8 bytes).
    static void BuildCursorPlanes(int width, int height, std::vector<BYTE>& andPlane,
                                  std::vector<BYTE>& xorPlane);

protected:
    BOOL OpenPalette(CPoint screenPoint);
    void ClosePalette();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    void Paint(CDC* dc);
    void ShowColourDialog();

    COLORREF m_colour;
    HWND m_palette = nullptr;
    BOOL m_paletteOpen = FALSE;
    HCURSOR m_cursor = nullptr;
};
