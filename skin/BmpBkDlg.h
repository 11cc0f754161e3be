// CBmpBkDlg: the skinned dialog every dialog of the program derives from. On top of CSkinDialog it paints the
// client background from the five [BackGround] pictures (double-buffered), the caption text in the top band
// in the frame's active or inactive colour, and the caption buttons (minimise 65375, maximise/restore 65374,
// close 65373) through its second base CMyButsDlg. A derived dialog names its skin file, sets its texts and
// calls LoadBackground, CreateButtons and its layouts from its own OnInitDialog. UI thread.
#pragma once

#include "skin/MyBitmap.h"
#include "skin/MyButsDlg.h"
#include "skin/SkinDialog.h"
#include "skin/SkinWin.h"

// The caption buttons' command ids.
constexpr int ID_SKIN_CLOSE = 65373;
constexpr int ID_SKIN_MAXRESTORE = 65374;
constexpr int ID_SKIN_MINIMIZE = 65375;

class CBmpBkDlg : public CSkinDialog, public CMyButsDlg, public ISkinFrameOwner {
public:
    CBmpBkDlg(UINT nIDTemplate, CWnd* pParent);
    ~CBmpBkDlg() override;

    BOOL OnInitDialog() override;
    // Each dialog sets its caption and control texts.
    virtual void SetLanguageTexts() = 0;
    virtual CString GetMinimizeTip();
    virtual CString GetMaximizeTip();
    virtual CString GetRestoreTip();
    virtual CString GetCloseTip();
    void UpdateCaptionState() override;

    // Reads [BackGround] (after OnInitDialog); pictures replace earlier ones.
    void LoadBackground(const wchar_t* iniFile);
    // The colour of the client surface from the background picture; CLR_INVALID without one.
    COLORREF GetSurfaceColour() const { return m_surface; }
    // The brush statics are given (of the surface colour); null without a background picture.
    HBRUSH GetSurfaceBrush() const { return static_cast<HBRUSH>(m_surfaceBrush.GetSafeHandle()); }
    // Paints what the background shows in area (client coordinates) into dc, area's top-left at at: the
    // picture and the bands, so that a control standing there can fill its own client with its dialog's
    // ground. FALSE, drawing nothing, when the dialog has no background picture.
    BOOL PaintGround(CDC* dc, const CRect& area, CPoint at);
    // Registers the caption buttons the style asks for, then creates every registered button.
    void CreateButtons(CWnd* pParent, const wchar_t* iniFile);
    void SetCloseToMinimize(BOOL closeMinimizes) { m_closeMinimizes = closeMinimizes; }
    // The lParam of the SC_MINIMIZE the close button sends while closing minimises.
    static constexpr LPARAM kMinimizeFromCloseButton = 1;
    void SetNoCaptionText(BOOL noCaptionText) { m_noCaptionText = noCaptionText; }
    BOOL HasCaption() const { return m_hasCaption; }
    int GetTopHeight() const { return m_topHeight; }
    // How far the background's bands reach into the client area on each side (the caption band at the top,
    // the side edges, the bottom band): controls laid out inside keep clear of them.
    CRect GetBandMargins() const {
        return CRect(m_left.Width(), m_topHeight, m_right.Width(), m_bottom.Height());
    }
    const CString& GetCaptionText() const { return m_captionText; }

    // The client rectangle less the excluded controls and the skin buttons; the caller deletes it.
    CRgn* GetBackgroundRegion();
    BOOL DrawBackground(CDC* pDC);
    BOOL DrawTop(CDC* pDC, int x, int y, int width);
    BOOL DrawBottom(CDC* pDC, int x, int y, int width);
    BOOL DrawLeft(CDC* pDC, int x, int y, int height);
    BOOL DrawRight(CDC* pDC, int x, int y, int height);
    // Paints the whole client background into pDC (clipped to the background region).
    void PaintBackground(CDC* pDC);

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    // Statics are given the surface colour, so that labels and check boxes sit on it without a band.
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnBtnMinimize();
    void OnBtnMaxRestore();
    void OnBtnClose();

private:
    void UpdateSurfaceColour();
    // The background and the bands for a client of w x h, its top-left at origin in pDC.
    void DrawGround(CDC* pDC, CPoint origin, int w, int h);
    BOOL DrawEdge(CDC* pDC, CMyBitmap& picture, int topHeight, int bottomHeight, int x, int y, int height);

    CString m_iniFolder;
    CString m_captionText;
    BOOL m_closeMinimizes = FALSE;
    BOOL m_hasMinimizeBox = FALSE;
    BOOL m_hasMaximizeBox = FALSE;
    BOOL m_hasCaption = FALSE;
    CMyBitmap m_top, m_left, m_right, m_bottom, m_background;
    // The background picture's colour (its top-left pixel) and a brush of it; none without a picture.
    CBrush m_surfaceBrush;
    COLORREF m_surface = CLR_INVALID;
    int m_topLeftWidth = 0, m_topRightWidth = 0, m_bottomLeftWidth = 0, m_bottomRightWidth = 0;
    int m_topHeight = 0;
    int m_leftTopHeight = 0, m_leftBottomHeight = 0, m_rightTopHeight = 0, m_rightBottomHeight = 0;
    int m_leftShadow1 = 0, m_leftShadow2 = 0, m_rightShadow1 = 0, m_rightShadow2 = 0;
    BOOL m_lastActive = TRUE;
    BOOL m_noCaptionText = FALSE;
};
