#include "skin/BitmapSlider.h"

#include <algorithm>

#include "platform/mfc/CPaintDC.h"
#include "platform/ui/WindowMessages.h"
#include "skin/SkinBitmapParts.h"
#include "skin/SkinFile.h"
#include "skin/SkinText.h"

namespace {

constexpr int kPathLimit = 1000;

// The picture a key names, relative to the ini's folder; FALSE when the key is empty or the file no picture.
BOOL LoadSkinPicture(CMyBitmap& picture, const wchar_t* iniFile, const wchar_t* section, const wchar_t* key) {
    CString value = SkinReadString(iniFile, section, key);
    if (value.GetLength() > kPathLimit) value = value.Left(kPathLimit);
    if (value.IsEmpty()) return FALSE;
    picture.DeleteObject();
    return picture.LoadImage(GetFileFolder(iniFile) + value, 0);
}

}  // namespace

BOOL CBitmapSlider::IsVertical() const {
    return (GetStyle() & TBS_VERT) != 0;
}

BOOL CBitmapSlider::LoadSkin(const wchar_t* iniFile) {
    for (CMyBitmap* part : {&m_trackStart, &m_trackMiddle, &m_trackEnd, &m_fillStart, &m_fillMiddle,
                            &m_fillEnd, &m_thumbNormal, &m_thumbDown})
        part->DeleteObject();
    const BOOL vertical = IsVertical();
    CMyBitmap empty;
    CMyBitmap filled;
    if (!LoadSkinPicture(empty, iniFile, L"SliderCtrl",
                         vertical ? L"SliderCtrlVERTBmp1" : L"SliderCtrlBmp1") ||
        !LoadSkinPicture(filled, iniFile, L"SliderCtrl",
                         vertical ? L"SliderCtrlVERTBmp2" : L"SliderCtrlBmp2") ||
        !LoadSkinPicture(m_thumbNormal, iniFile, L"SliderCtrl", L"SliderThumbNormalBmp") ||
        !LoadSkinPicture(m_thumbDown, iniFile, L"SliderCtrl", L"SliderThumbDownBmp"))
        return FALSE;
    const int s = SkinReadInt(iniFile, L"SliderCtrl", L"SliderCtrlStart", 1);
    const int e = SkinReadInt(iniFile, L"SliderCtrl", L"SliderCtrlEnd", 1);

    CClientDC dc(this);
    const auto cut = [&dc, s, e, vertical](CMyBitmap& picture, CMyBitmap& start, CMyBitmap& middle,
                                           CMyBitmap& end) {
        const int w = picture.Width(), h = picture.Height();
        if (vertical) {
            CopyBitmapPart(&dc, &start, &picture, 0, 0, w, s);
            CopyBitmapPart(&dc, &middle, &picture, 0, s, w, h - e);
            CopyBitmapPart(&dc, &end, &picture, 0, h - e, w, h);
        } else {
            CopyBitmapPart(&dc, &start, &picture, 0, 0, s, h);
            CopyBitmapPart(&dc, &middle, &picture, s, 0, w - e, h);
            CopyBitmapPart(&dc, &end, &picture, w - e, 0, w, h);
        }
    };
    cut(empty, m_trackStart, m_trackMiddle, m_trackEnd);
    cut(filled, m_fillStart, m_fillMiddle, m_fillEnd);
    BuildTracks();
    return TRUE;
}

void CBitmapSlider::BuildTracks() {
    BuildTrackBitmap(&m_track, &m_trackStart, &m_trackMiddle, &m_trackEnd);
    BuildTrackBitmap(&m_fill, &m_fillStart, &m_fillMiddle, &m_fillEnd);
}

void CBitmapSlider::BuildTrackBitmap(CBitmap* dest, CMyBitmap* start, CMyBitmap* middle, CMyBitmap* end) {
    if (dest == nullptr || start == nullptr || middle == nullptr || end == nullptr || m_hWnd == nullptr)
        return;
    dest->DeleteObject();
    const BOOL vertical = IsVertical();
    CRect window;
    GetWindowRect(&window);
    const int length = vertical ? window.Height() : window.Width();
    const int width = vertical ? start->Width() : length;
    const int height = vertical ? length : start->Height();
    if (width <= 0 || height <= 0) return;
    CClientDC screen(this);
    if (!dest->CreateCompatibleBitmap(&screen, width, height)) return;
    CDC dc;
    if (!dc.CreateCompatibleDC(&screen)) return;
    CBitmap* old = dc.SelectObject(dest);
    const int step = vertical ? middle->Height() : middle->Width();
    for (int offset = 0; step > 0 && offset < length; offset += step)
        middle->Draw(&dc, vertical ? 0 : offset, vertical ? offset : 0);
    start->Draw(&dc, 0, 0);
    const int endAt = length - (vertical ? end->Height() : end->Width());
    end->Draw(&dc, vertical ? 0 : endAt, vertical ? endAt : 0);
    dc.SelectObject(old);
}

int CBitmapSlider::TrackLength() const {
    return IsVertical() ? m_track.Height() : m_track.Width();
}

int CBitmapSlider::ThumbLength() const {
    return IsVertical() ? m_thumbNormal.Height() : m_thumbNormal.Width();
}

int CBitmapSlider::Clamp(int pos) const {
    const int lo = GetRangeMin(), hi = GetRangeMax();
    return hi < lo ? lo : std::clamp(pos, lo, hi);
}

void CBitmapSlider::SetPos(int pos) {
    if (m_dragging) return;
    m_pos = pos;
    if (m_hWnd != nullptr) Invalidate(FALSE);
}

void CBitmapSlider::GetThumbRect(CRect* out) const {
    if (out == nullptr) return;
    const int lo = GetRangeMin(), hi = GetRangeMax();
    if (lo >= hi) {
        out->SetRectEmpty();
        return;
    }
    // The thumb stays on the track whatever position a caller stored.
    const int room = std::max(0, TrackLength() - ThumbLength());
    const long long offset = static_cast<long long>(room) * (Clamp(m_pos) - lo) / (hi - lo);
    const int o = static_cast<int>(offset);
    const int w = m_thumbNormal.Width(), h = m_thumbNormal.Height();
    if (IsVertical())
        out->SetRect(0, o, w, o + h);
    else
        out->SetRect(o, 0, o + w, h);
}

void CBitmapSlider::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    m_track.DrawToRect(&dc, &client);
    const int lo = GetRangeMin(), hi = GetRangeMax();
    if (lo >= hi) return;
    const long long done = Clamp(m_pos) - lo;
    CRect fill = client;
    if (IsVertical())
        fill.bottom = static_cast<int>(client.Height() * done / (hi - lo));
    else
        fill.right = static_cast<int>(client.Width() * done / (hi - lo));
    m_fill.DrawToRect(&dc, &fill);
    CRect thumb;
    GetThumbRect(&thumb);
    (m_dragging ? m_thumbDown : m_thumbNormal).DrawToRect(&dc, &thumb);
}

BOOL CBitmapSlider::OnEraseBkgnd(CDC*) {
    return FALSE;
}

void CBitmapSlider::OnLButtonDown(UINT, CPoint point) {
    m_dragging = FALSE;
    CRect thumb;
    GetThumbRect(&thumb);
    if (thumb.PtInRect(point)) {
        m_grabX = point.x - thumb.left;
        m_grabY = point.y - thumb.top;
        m_dragging = TRUE;
        SetCapture();
    } else {
        CRect client;
        GetClientRect(&client);
        const BOOL vertical = IsVertical();
        const int extent = vertical ? client.Height() : client.Width();
        double ratio = extent > 0 ? static_cast<double>(vertical ? point.y : point.x) / extent : 0.0;
        // The last tenth of the track counts as its end, so the maximum is easy to reach.
        if (ratio > 0.9) ratio = 1.0;
        const int lo = GetRangeMin(), hi = GetRangeMax();
        m_pos = Clamp(lo + static_cast<int>((hi - lo) * ratio));
    }
    Invalidate(FALSE);
}

void CBitmapSlider::OnMouseMove(UINT, CPoint point) {
    const int lo = GetRangeMin(), hi = GetRangeMax();
    if (!m_dragging || lo >= hi) return;
    const int room = TrackLength() - ThumbLength();
    // A track no longer than the thumb leaves nowhere to drag to.
    if (room <= 0) return;
    const int along = IsVertical() ? point.y - m_grabY : point.x - m_grabX;
    m_pos = Clamp(static_cast<int>(static_cast<long long>(along) * (hi - lo) / room) + lo);
    Invalidate(FALSE);
}

void CBitmapSlider::OnLButtonUp(UINT, CPoint) {
    if (CWnd::GetCapture() == this) ReleaseCapture();
    m_grabX = m_grabY = 0;
    m_dragging = FALSE;
    Invalidate(FALSE);
}

void CBitmapSlider::OnCaptureChanged(CWnd* wnd) {
    // The capture is gone already; the drag ends with the next button release.
    if (m_dragging) Invalidate(FALSE);
    CSliderCtrl::OnCaptureChanged(wnd);
}

void CBitmapSlider::OnSize(UINT type, int cx, int cy) {
    CSliderCtrl::OnSize(type, cx, cy);
    BuildTracks();
    Invalidate(FALSE);
}

LRESULT CBitmapSlider::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The trackbar's own position is not used: messages about it reach the object's.
    if (message == TBM_GETPOS) return m_pos;
    if (message == TBM_SETPOS) {
        SetPos(static_cast<int>(lParam));
        return 0;
    }
    return CSliderCtrl::DefWindowProc(message, wParam, lParam);
}
