// CBitmapSlider: a trackbar drawn from skin pictures: an empty and a filled track, each cut into a fixed
// start, a tiled middle and a fixed end and assembled at the window's length, and a thumb with a look for
// when it is dragged. The position lives in the object (SetPos is dropped while the user drags, so a program
// update never fights the hand); the range is the trackbar's own. Vertical sliders (TBS_VERT) fill from the
// top. A press on the track jumps there, a press on the thumb drags it. UI thread.
#pragma once

#include "platform/mfc/CSliderCtrl.h"
#include "skin/MyBitmap.h"

class CBitmapSlider : public CSliderCtrl {
public:
    CBitmapSlider() = default;

    // Reads [SliderCtrl] (the VERT pictures for a vertical slider), loads the four pictures and assembles
    // both tracks; FALSE as soon as a picture key is empty or its file cannot be loaded.
    BOOL LoadSkin(const wchar_t* iniFile);
    // Stored as given (callers read it back); ignored while the thumb is dragged.
    void SetPos(int pos);
    int GetPos() const { return m_pos; }
    BOOL IsDragging() const { return m_dragging; }
    // In client coordinates; empty when the range is empty.
    void GetThumbRect(CRect* out) const;
    // Assembles one track at the window's length from its start, tiled middle and end.
    void BuildTrackBitmap(CBitmap* dest, CMyBitmap* start, CMyBitmap* middle, CMyBitmap* end);

    BOOL IsVertical() const;
    const CMyBitmap& GetTrack() const { return m_track; }
    const CMyBitmap& GetFill() const { return m_fill; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnCaptureChanged(CWnd* wnd) override;
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The assembled track's length and the thumb's, along the slider.
    int TrackLength() const;
    int ThumbLength() const;
    int Clamp(int pos) const;
    void BuildTracks();

    CMyBitmap m_thumbNormal;
    CMyBitmap m_thumbDown;
    CMyBitmap m_trackStart, m_trackMiddle, m_trackEnd;
    CMyBitmap m_fillStart, m_fillMiddle, m_fillEnd;
    CMyBitmap m_track;
    CMyBitmap m_fill;
    int m_grabX = 0;
    int m_grabY = 0;
    int m_pos = 0;
    BOOL m_dragging = FALSE;
};
