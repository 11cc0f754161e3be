#include "skin/BmpBkDlg.h"

#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "skin/SkinDraw.h"
#include "skin/SkinFile.h"

const CMessageTable& CBmpBkDlg::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CBmpBkDlg>(&CSkinDialog::MessageTable())
                                           .Command(ID_SKIN_MINIMIZE, &CBmpBkDlg::OnBtnMinimize)
                                           .Command(ID_SKIN_MAXRESTORE, &CBmpBkDlg::OnBtnMaxRestore)
                                           .Command(ID_SKIN_CLOSE, &CBmpBkDlg::OnBtnClose)
                                           .Build();
    return table;
}

CBmpBkDlg::CBmpBkDlg(UINT nIDTemplate, CWnd* pParent) : CSkinDialog(nIDTemplate, pParent) {}

CBmpBkDlg::~CBmpBkDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CBmpBkDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    const DWORD style = GetStyle();
    m_hasMinimizeBox = (style & WS_MINIMIZEBOX) != 0;
    m_hasMaximizeBox = (style & WS_MAXIMIZEBOX) != 0;
    m_hasCaption = (style & WS_CAPTION) == WS_CAPTION;
    return TRUE;
}

CString CBmpBkDlg::GetMinimizeTip() {
    return L"最小化";
}

CString CBmpBkDlg::GetMaximizeTip() {
    return L"最大化";
}

CString CBmpBkDlg::GetRestoreTip() {
    return L"还原";
}

CString CBmpBkDlg::GetCloseTip() {
    return L"关闭";
}

void CBmpBkDlg::LoadBackground(const wchar_t* iniFile) {
    const CString folder = SkinIniFolder(iniFile);
    if (folder.IsEmpty()) return;
    m_iniFolder = folder;
    const wchar_t* section = L"BackGround";
    const auto load = [&](CMyBitmap& picture, const wchar_t* key) {
        const CString value = SkinReadString(iniFile, section, key);
        if (!value.IsEmpty()) (void)picture.ReloadImage(folder + L"/" + value);
    };
    const auto readInt = [&](const wchar_t* key) { return SkinReadInt(iniFile, section, key, 0); };
    load(m_top, L"TopBmp");
    m_topLeftWidth = readInt(L"TopLeftWidth");
    m_topRightWidth = readInt(L"TopRightWidth");
    load(m_left, L"LeftBmp");
    m_leftTopHeight = readInt(L"LeftTopHeight");
    m_leftBottomHeight = readInt(L"LeftBottomHeight");
    m_leftShadow1 = readInt(L"LeftShadow1");
    m_leftShadow2 = readInt(L"LeftShadow2");
    load(m_bottom, L"BottomBmp");
    m_bottomLeftWidth = readInt(L"BottomLeftWidth");
    m_bottomRightWidth = readInt(L"BottomRightWidth");
    load(m_right, L"RightBmp");
    m_rightTopHeight = readInt(L"RightTopHeight");
    m_rightBottomHeight = readInt(L"RightBottomHeight");
    m_rightShadow1 = readInt(L"RightShadow1");
    m_rightShadow2 = readInt(L"RightShadow2");
    load(m_background, L"Background");
    UpdateSurfaceColour();
    m_topHeight = m_hasCaption ? m_top.Height() / 2 : m_top.Height();
}

void CBmpBkDlg::CreateButtons(CWnd* pParent, const wchar_t* iniFile) {
    if (m_hasCaption) {
        if (m_hasMinimizeBox)
            AddButton(ID_SKIN_MINIMIZE, m_hasMaximizeBox ? L"BTN_MINIMIZE" : L"BTN_MINIMIZE2",
                      GetMinimizeTip());
        if (m_hasMaximizeBox) {
            CStringArray tips;
            tips.Add(GetMaximizeTip());
            tips.Add(GetRestoreTip());
            AddButtonWithTips(ID_SKIN_MAXRESTORE, L"BTN_MAXRST", tips);
        }
        AddButton(ID_SKIN_CLOSE, L"BTN_CLOSE", GetCloseTip());
    }
    LoadButtons(pParent, iniFile, GetSkinFileName());
}

void CBmpBkDlg::UpdateCaptionState() {
    const BOOL active = GetFrameSkin().IsActive();
    if (active == m_lastActive || !m_hasCaption) return;
    m_lastActive = active;
    if (m_hasMinimizeBox) SetButtonActive(ID_SKIN_MINIMIZE, active);
    if (m_hasMaximizeBox) SetButtonActive(ID_SKIN_MAXRESTORE, active);
    SetButtonActive(ID_SKIN_CLOSE, active);
    CRect window;
    GetWindowRect(&window);
    CRgn region;
    region.CreateRectRgn(0, 0, window.Width(), window.Height());
    ExcludeLayoutRegion(&region);
    ExcludeButtonRegion(&region);
    InvalidateRgn(region, FALSE);
}

CRgn* CBmpBkDlg::GetBackgroundRegion() {
    CRect client;
    GetClientRect(&client);
    auto* region = new CRgn;
    region->CreateRectRgnIndirect(&client);
    ExcludeLayoutRegion(region);
    ExcludeButtonRegion(region);
    return region;
}

void CBmpBkDlg::PaintBackground(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0) return;
    std::unique_ptr<CRgn> region(GetBackgroundRegion());
    pDC->SelectClipRgn(region.get());
    CDC memory;
    CBitmap bitmap;
    if (memory.CreateCompatibleDC(pDC) && bitmap.CreateCompatibleBitmap(pDC, w, h)) {
        CBitmap* old = memory.SelectObject(&bitmap);
        DrawGround(&memory, CPoint(0, 0), w, h);
        pDC->BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    }
    pDC->SelectClipRgn(nullptr);
    DrawListFrames(pDC);
}

void CBmpBkDlg::DrawGround(CDC* pDC, CPoint origin, int w, int h) {
    const int t = m_topHeight, b = m_bottom.Height(), r = m_right.Width();
    if (m_background.m_hObject != nullptr) {
        const CRect client(origin.x, origin.y, origin.x + w, origin.y + h);
        (void)m_background.StretchToRect(pDC, &client);
    }
    DrawTop(pDC, origin.x, origin.y, w);
    DrawLeft(pDC, origin.x, origin.y + t, h - t - b);
    DrawRight(pDC, origin.x + w - r, origin.y + t, h - t - b);
    DrawBottom(pDC, origin.x, origin.y + h - b, w);
}

BOOL CBmpBkDlg::PaintGround(CDC* dc, const CRect& area, CPoint at) {
    if (dc == nullptr || m_background.m_hObject == nullptr || area.IsRectEmpty()) return FALSE;
    CRect client;
    GetClientRect(&client);
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(dc) || !bitmap.CreateCompatibleBitmap(dc, area.Width(), area.Height()))
        return FALSE;
    CBitmap* old = memory.SelectObject(&bitmap);
    // The whole client drawn shifted, so that only area lands in the small picture.
    DrawGround(&memory, CPoint(-area.left, -area.top), client.Width(), client.Height());
    dc->BitBlt(at.x, at.y, area.Width(), area.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
    return TRUE;
}

void CBmpBkDlg::OnPaint() {
    CPaintDC dc(this);
    PaintBackground(&dc);
}

void CBmpBkDlg::UpdateSurfaceColour() {
    if (m_background.m_hObject == nullptr || m_background.Width() <= 0) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(nullptr)) return;
    const HGDIOBJ old = memory.SelectObject(m_background.GetSafeHandle());
    const COLORREF colour = memory.GetPixel(0, 0);
    memory.SelectObject(old);
    if (colour == CLR_INVALID || colour == m_surface) return;
    m_surfaceBrush.DeleteObject();
    if (!m_surfaceBrush.CreateSolidBrush(colour)) return;
    m_surface = colour;
}

HBRUSH CBmpBkDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor != CTLCOLOR_STATIC || m_surfaceBrush.GetSafeHandle() == nullptr)
        return CSkinDialog::OnCtlColor(dc, wnd, ctlColor);
    if (dc != nullptr) dc->SetBkColor(m_surface);
    return static_cast<HBRUSH>(m_surfaceBrush.GetSafeHandle());
}

BOOL CBmpBkDlg::OnEraseBkgnd(CDC* dc) {
    if (dc != nullptr) PaintBackground(dc);
    return TRUE;
}

BOOL CBmpBkDlg::DrawBackground(CDC* pDC) {
    if (m_background.m_hObject == nullptr) return FALSE;
    CRect client;
    GetClientRect(&client);
    return m_background.StretchToRect(pDC, &client);
}

BOOL CBmpBkDlg::DrawTop(CDC* pDC, int x, int y, int width) {
    if (m_top.m_hObject == nullptr) return FALSE;
    const int row = m_hasCaption && !GetFrameSkin().IsActive() ? m_topHeight : 0;
    DrawSkinBand(pDC, m_top, x, y, width, row, m_topHeight, m_topLeftWidth, m_top.Width() - m_topRightWidth);
    if (m_hasCaption && !m_noCaptionText) {
        GetFrameSkin().GetTitle(m_captionText);
        if (m_captionText.IsEmpty()) GetWindowText(m_captionText);
        if (!m_captionText.IsEmpty()) {
            CFont font;
            font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"Arial");
            CFont* old = pDC->SelectObject(&font);
            pDC->SetBkMode(TRANSPARENT);
            pDC->SetTextColor(GetFrameSkin().IsActive() ? GetTitleColor() : GetInactiveTitleColor());
            CRect rect(x + 35, y, width, m_topHeight);
            pDC->DrawText(m_captionText, &rect, DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
            pDC->SelectObject(old);
        }
    }
    return TRUE;
}

BOOL CBmpBkDlg::DrawBottom(CDC* pDC, int x, int y, int width) {
    if (m_bottom.m_hObject == nullptr) return FALSE;
    return DrawSkinBand(pDC, m_bottom, x, y, width, 0, m_bottom.Height(), m_bottomLeftWidth,
                        m_bottom.Width() - m_bottomRightWidth);
}

BOOL CBmpBkDlg::DrawEdge(CDC* pDC, CMyBitmap& picture, int topHeight, int bottomHeight, int x, int y,
                         int height) {
    if (picture.m_hObject == nullptr) return FALSE;
    const int pw = picture.Width(), ph = picture.Height();
    const CRect top(0, 0, pw, topHeight);
    picture.Draw(pDC, x, y, &top);
    const int middle = ph - topHeight - bottomHeight;
    if (middle > 0) {
        const int end = y + height - bottomHeight;
        for (int at = y + topHeight; at < end; at += middle) {
            const int rows = std::min(middle, y + height - at);
            if (rows <= 0) break;
            const CRect part(0, topHeight, pw, topHeight + rows);
            picture.Draw(pDC, x, at, &part);
        }
    }
    const CRect bottom(0, ph - bottomHeight, pw, ph);
    picture.Draw(pDC, x, y + height - bottomHeight, &bottom);
    return TRUE;
}

BOOL CBmpBkDlg::DrawLeft(CDC* pDC, int x, int y, int height) {
    return DrawEdge(pDC, m_left, m_leftTopHeight, m_leftBottomHeight, x, y, height);
}

BOOL CBmpBkDlg::DrawRight(CDC* pDC, int x, int y, int height) {
    return DrawEdge(pDC, m_right, m_rightTopHeight, m_rightBottomHeight, x, y, height);
}

void CBmpBkDlg::OnSize(UINT type, int cx, int cy) {
    CSkinDialog::OnSize(type, cx, cy);
    RepositionButtons();
    std::unique_ptr<CRgn> region(GetBackgroundRegion());
    InvalidateRgn(*region, FALSE);
}

void CBmpBkDlg::OnSysCommand(UINT id, LPARAM lParam) {
    CSkinDialog::OnSysCommand(id, lParam);
    const UINT command = id & 0xFFF0;
    if (command == SC_MAXIMIZE || command == SC_RESTORE) {
        SetButtonState(ID_SKIN_MAXRESTORE, command == SC_MAXIMIZE ? 1 : 0);
        UpdateButtonTip(ID_SKIN_MAXRESTORE);
    }
}

void CBmpBkDlg::OnBtnMinimize() {
    SendMessage(WM_SYSCOMMAND, IsIconic() ? SC_RESTORE : SC_MINIMIZE, 0);
}

void CBmpBkDlg::OnBtnMaxRestore() {
    SendMessage(WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
}

void CBmpBkDlg::OnBtnClose() {
    if (!m_closeMinimizes) {
        SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    if (IsIconic()) return;
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, kMinimizeFromCloseButton);
}
