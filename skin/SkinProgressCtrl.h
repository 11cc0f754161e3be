// CSkinProgressCtrl: the progress bar the skinned dialog base puts on every msctls_progress32: an empty and a
// full bar, each cut into a fixed start, a tiled middle and a fixed end and assembled at the window's width;
// the full bar shows as far as the position has come. Loading the skin sizes the window to the bar. UI
// thread.
#pragma once

#include "platform/mfc/CProgressCtrl.h"
#include "skin/MyBitmap.h"

class CSkinProgressCtrl : public CProgressCtrl {
public:
    // Reads [ProgressCtrl], loads both pictures, assembles the bars and sizes the window to them; FALSE as
    // soon as a picture key is empty or its file cannot be loaded.
    BOOL LoadSkin(const wchar_t* iniFile);
    void BuildBarBitmap(CBitmap* dest, CMyBitmap* start, CMyBitmap* middle, CMyBitmap* end);

    const CMyBitmap& GetTrack() const { return m_track; }
    const CMyBitmap& GetFill() const { return m_fill; }

protected:
    void OnPaint() override;

private:
    CMyBitmap m_trackStart, m_trackMiddle, m_trackEnd;
    CMyBitmap m_fillStart, m_fillMiddle, m_fillEnd;
    CMyBitmap m_track;
    CMyBitmap m_fill;
};
