// CSkinWin: the frame skin of a captioned skinned dialog. It paints the non-client frame from the pictures of
// the skin file's [Personality] section (two looks each: active and inactive), gives the window its outline
// from four mask pictures, answers hit tests for sizing, lets the user drag the window by its client area,
// and draws a caption text and a bottom text that can be set with the registered messages "CustomSetText"
// and "SetBottomText". Those two carry a pointer to text, so they are taken from this process only: the
// cross-process layer refuses them. A window hook (CSubclassWnd) held by every skinned dialog. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CSubclassWnd.h"
#include "skin/MyBitmap.h"

// Hit-test codes of the sizing borders and the system-menu box.
namespace skinhit {
constexpr LRESULT kSysMenu = 3;
constexpr LRESULT kLeft = 10;
constexpr LRESULT kRight = 11;
constexpr LRESULT kTop = 12;
constexpr LRESULT kTopLeft = 13;
constexpr LRESULT kTopRight = 14;
constexpr LRESULT kBottom = 15;
constexpr LRESULT kBottomLeft = 16;
constexpr LRESULT kBottomRight = 17;
}  // namespace skinhit

// The cursors the frame shows over its borders (the system cursor ids).
namespace skincursor {
constexpr int kArrow = 32512;
constexpr int kSizeNWSE = 32642;
constexpr int kSizeNESW = 32643;
constexpr int kSizeWE = 32644;
constexpr int kSizeNS = 32645;
}  // namespace skincursor

// What the frame tells the window it paints: the caption's active look may have changed (after every
// frame repaint).
class ISkinFrameOwner {
public:
    virtual void UpdateCaptionState() = 0;

protected:
    ~ISkinFrameOwner() = default;
};

// The two registered messages (registered once, kept for the run, marked as pointer messages).
UINT GetCustomSetTextMessage();
UINT GetSetBottomTextMessage();

class CSkinWin : public CSubclassWnd {
public:
    CSkinWin() = default;
    ~CSkinWin() override;

    // Loads once; TRUE when loaded (later calls change nothing). FALSE when a required picture is missing.
    BOOL LoadSkin(const wchar_t* iniFile);
    BOOL IsLoaded() const { return m_loaded; }
    // FALSE for null or an unloaded skin; otherwise hooks the window.
    BOOL InstallSkin(CWnd* pWnd);
    static COLORREF ReadColor(const wchar_t* section, const wchar_t* key, const wchar_t* iniFile,
                              COLORREF defaultValue);
    // The caption text, filled from the window's text while it is empty.
    void GetTitle(CString& out);
    const CString& GetBottomText() const { return m_bottomText; }
    BOOL IsActive() const { return m_active; }
    int GetWindowState() const { return m_windowState; }
    // The cursor chosen at the last WM_SETCURSOR (a skincursor id).
    int GetCursorId() const { return m_cursorId; }

    void DrawFrame();
    // Draws the frame pieces of a W x H window at (x, y) in the given look (0 active, 1 inactive).
    void DrawFrameParts(CDC* pDC, int x, int y, int width, int height, int look, BOOL withTop);
    // The window outline for its current size; the caller owns it.
    HRGN GetSkinRegion();
    HRGN GetSkinRegion(int width, int height);
    // The frame thickness on each side.
    CRect GetBorders() const { return CRect(m_leftHalf, m_topHalf, m_rightHalf, m_bottomHalf); }
    LRESULT HitTest(CPoint windowPoint) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DrawTop(CDC* pDC, int x, int y, int width, int look);
    void DrawBottom(CDC* pDC, int x, int y, int width, int look);
    void DrawLeft(CDC* pDC, int x, int y, int height, int column);
    void DrawRight(CDC* pDC, int x, int y, int height, int column);
    void DrawEdge(CDC* pDC, CMyBitmap& picture, int half, int topHeight, int bottomStart, int x, int y,
                  int height, int column);
    void UpdateRegion();
    BOOL LoadMasks(const wchar_t* iniFile, const CString& folder);

    CMyBitmap m_background;
    CString m_bottomText;
    CString m_captionText;
    CMyBitmap m_top;
    CRgn m_leftTop, m_leftBottom, m_rightTop, m_rightBottom, m_topLeft, m_topRight, m_bottomLeftRgn,
        m_bottomRightRgn;
    CMyBitmap m_left, m_right, m_bottom;
    int m_lastHover = 0;
    int m_hover = 0;
    int m_pressed = 0;
    int m_titleLeft = 0, m_topRightStart = 1;
    int m_leftTopHeight = 0, m_leftBottomStart = 1;
    int m_rightTopHeight = 0, m_rightBottomStart = 1;
    int m_bottomLeft = 0, m_bottomRightStart = 1;
    COLORREF m_titleColor = 0, m_inactiveTitleColor = 0;
    int m_windowState = 0;
    DWORD m_sizable = 0;
    DWORD m_captioned = 0;
    int m_topHalf = 0, m_bottomHalf = 0, m_leftHalf = 0, m_rightHalf = 0;
    int m_textShift = 0, m_textShiftVert = 0;
    COLORREF m_transColor = 0xFF00FF;
    int m_usesTran = 0;
    BOOL m_loaded = FALSE;
    BOOL m_active = TRUE;
    int m_cursorId = skincursor::kArrow;
    ISkinFrameOwner* m_owner = nullptr;
};
