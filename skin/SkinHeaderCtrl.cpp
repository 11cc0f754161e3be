/*
 * Cuts one header picture into three bitmaps and paints the column header from them. LoadSkin
 * makes the pieces and records the picture's height. WindowProc then imposes that height whenever
 * the list asks for the header's layout, and OnPaint tiles the middle piece across the whole width
 * before putting edges and a title on each column. Until a skin is loaded, the layout stays the
 * control's own.
 */
#include "skin/SkinHeaderCtrl.h"

#include "platform/gdi/Gdi.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CPaintDC.h"
#include "skin/SkinBitmapParts.h"
#include "skin/SkinFile.h"
#include "skin/SkinText.h"

namespace {

constexpr int kPathLimit = 999;
constexpr COLORREF kTitleColour = 0x4E40BB;
constexpr UINT kTitleFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

}  // namespace

BOOL CSkinHeaderCtrl::LoadSkin(const wchar_t* iniFile) {
    // The old pieces go first, since each is filled again below.
    m_left.DeleteObject();
    m_middle.DeleteObject();
    m_right.DeleteObject();
    CString value = SkinReadString(iniFile, L"HeaderCtrl", L"HeaderCtrlBmp");
    if (value.GetLength() > kPathLimit) value = value.Left(kPathLimit);
    if (value.IsEmpty()) return FALSE;
    CMyBitmap picture;
    // Only the file name counts, so that no skin value reaches outside the skin's folder.
    if (!picture.LoadImage(GetFileFolder(iniFile) + L"/" + GetFileTitlePart(value, TRUE), 0)) return FALSE;
    const int start = SkinReadInt(iniFile, L"HeaderCtrl", L"HeaderCtrlStart", 1);
    const int end = SkinReadInt(iniFile, L"HeaderCtrl", L"HeaderCtrlEnd", 1);
    const int w = picture.Width(), h = picture.Height();
    CClientDC dc(this);
    CopyBitmapPart(&dc, &m_left, &picture, 0, 0, start, h);
    // With a picture 20 wide, start 3 and end 4, the pieces cover columns 0-3, 3-16 and 16-20,
    // right edges excluded.
    CopyBitmapPart(&dc, &m_middle, &picture, start, 0, w - end, h);
    CopyBitmapPart(&dc, &m_right, &picture, w - end, 0, w, h);
    m_height = h;
    return TRUE;
}

LRESULT CSkinHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base class runs first because it fills the layout that is then corrected: cy is the
    // header's own height, and prc->top is where the list's rows begin.
    const LRESULT result = CHeaderCtrl::WindowProc(message, wParam, lParam);
    if (message == HDM_LAYOUT && m_height > 0 && lParam != 0) {
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        if (layout->pwpos != nullptr) layout->pwpos->cy = m_height;
        if (layout->prc != nullptr) layout->prc->top = m_height;
    }
    return result;
}

void CSkinHeaderCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_middle.Width() > 0) {
        const CRect band(client.left, 0, client.right, m_middle.Height());
        m_middle.Tile(&dc, &band);
    }
    for (int i = 0, n = GetItemCount(); i < n; ++i) {
        // Zero-filled, so a failed GetItem draws an empty title; passing 255 leaves room for the
        // terminator.
        wchar_t text[256] = {};
        HDITEM item;
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 255;
        (void)GetItem(i, &item);
        CRect rect;
        if (!GetItemRect(i, &rect)) continue;
        if (m_left.Width() > 0) {
            const CRect source(1, 0, m_left.Width(), m_left.Height());
            m_left.Draw(&dc, rect.left, rect.top, &source);
        }
        if (m_right.Width() > 0) m_right.Draw(&dc, rect.right - m_right.Width(), rect.top);
        CFont font;
        (void)font.CreateFont(14, 0, 0, 0, 500, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"Arial");
        // If the font cannot be created, the title is drawn in the DC's current font.
        CFont* oldFont = font.GetSafeHandle() != nullptr ? dc.SelectObject(&font) : nullptr;
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kTitleColour);
        CRect textRect = rect;
        textRect.top += 1;
        dc.DrawText(text, -1, &textRect, kTitleFormat);
        // The font lives for one loop pass, so it has to be deselected before the pass ends.
        if (oldFont != nullptr) dc.SelectObject(oldFont);
    }
}
