#include "skin/SkinProgressCtrl.h"

#include <algorithm>
#include <tuple>

#include "platform/mfc/CPaintDC.h"
#include "platform/ui/WindowGeometry.h"
#include "skin/SkinBitmapParts.h"
#include "skin/SkinFile.h"
#include "skin/SkinText.h"

namespace {

constexpr int kPathLimit = 1000;

BOOL LoadSkinPicture(CMyBitmap& picture, const wchar_t* iniFile, const wchar_t* key) {
    CString value = SkinReadString(iniFile, L"ProgressCtrl", key);
    if (value.GetLength() > kPathLimit) value = value.Left(kPathLimit);
    if (value.IsEmpty()) return FALSE;
    picture.DeleteObject();
    return picture.LoadImage(GetFileFolder(iniFile) + value, 0);
}

}  // namespace

BOOL CSkinProgressCtrl::LoadSkin(const wchar_t* iniFile) {
    for (CMyBitmap* part :
         {&m_trackStart, &m_trackMiddle, &m_trackEnd, &m_fillStart, &m_fillMiddle, &m_fillEnd})
        part->DeleteObject();
    CMyBitmap empty;
    CMyBitmap full;
    if (!LoadSkinPicture(empty, iniFile, L"ProgressCtrlBmp1") ||
        !LoadSkinPicture(full, iniFile, L"ProgressCtrlBmp2"))
        return FALSE;
    const int s = SkinReadInt(iniFile, L"ProgressCtrl", L"ProgressCtrlStart", 1);
    const int e = SkinReadInt(iniFile, L"ProgressCtrl", L"ProgressCtrlEnd", 1);
    CClientDC dc(this);
    for (auto [picture, start, middle, end] : {std::tuple{&empty, &m_trackStart, &m_trackMiddle, &m_trackEnd},
                                               std::tuple{&full, &m_fillStart, &m_fillMiddle, &m_fillEnd}}) {
        const int w = picture->Width(), h = picture->Height();
        CopyBitmapPart(&dc, start, picture, 0, 0, s, h);
        CopyBitmapPart(&dc, middle, picture, s, 0, w - e, h);
        CopyBitmapPart(&dc, end, picture, w - e, 0, w, h);
    }
    BuildBarBitmap(&m_track, &m_trackStart, &m_trackMiddle, &m_trackEnd);
    BuildBarBitmap(&m_fill, &m_fillStart, &m_fillMiddle, &m_fillEnd);
    if (m_track.GetSafeHandle() != nullptr)
        SetWindowPos(nullptr, 0, 0, m_track.Width(), m_track.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    return TRUE;
}

void CSkinProgressCtrl::BuildBarBitmap(CBitmap* dest, CMyBitmap* start, CMyBitmap* middle, CMyBitmap* end) {
    if (dest == nullptr || start == nullptr || middle == nullptr || end == nullptr || m_hWnd == nullptr)
        return;
    dest->DeleteObject();
    CRect window;
    GetWindowRect(&window);
    const int length = window.Width();
    if (length <= 0 || start->Height() <= 0) return;
    CClientDC screen(this);
    if (!dest->CreateCompatibleBitmap(&screen, length, start->Height())) return;
    CDC dc;
    if (!dc.CreateCompatibleDC(&screen)) return;
    CBitmap* old = dc.SelectObject(dest);
    const int step = middle->Width();
    for (int x = start->Width(); step > 0 && x < length - end->Width(); x += step) middle->Draw(&dc, x, 0);
    start->Draw(&dc, 0, 0);
    end->Draw(&dc, length - end->Width(), 0);
    dc.SelectObject(old);
}

void CSkinProgressCtrl::OnPaint() {
    CPaintDC dc(this);
    m_track.Draw(&dc, 0, 0);
    PBRANGE range{};
    SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    const int pos = GetPos();
    double fraction =
        range.iHigh != range.iLow ? static_cast<double>(pos - range.iLow) / (range.iHigh - range.iLow) : 0.0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    const CRect part(0, 0, static_cast<int>(m_fill.Width() * fraction), m_fill.Height());
    if (part.Width() > 0) m_fill.Draw(&dc, 0, 0, &part);
}
