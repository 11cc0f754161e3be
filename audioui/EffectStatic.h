// CEffectStatic: one pad of the sound-effect board, a small rounded button that shows its clip's name and
// plays the clip through the scene-effect panel when clicked. While the clip plays a light fill runs across
// the pad in step with the clip's length (timer 2, one pixel per tick). At most one pad plays at a time; the
// pad panel (the parent, an ISoundPadPanel) remembers which. UI thread.
#pragma once

#include "audioui/SoundPadNeighbours.h"
#include "platform/mfc/CButton.h"

// To the pad panel on a right click: wParam 0, lParam the pad.
constexpr UINT WM_USER_SOUND_PAD_MENU = WM_USER + 100;

constexpr UINT_PTR kPadProgressTimer = 2;
constexpr COLORREF kPadIdleFill = RGB(223, 243, 255);
constexpr COLORREF kPadClickedFill = RGB(153, 204, 229);
constexpr COLORREF kPadBackground = RGB(245, 245, 245);
constexpr COLORREF kPadFrame = RGB(161, 210, 237);
constexpr COLORREF kPadText = RGB(24, 108, 159);

class CEffectStatic : public CStatic {
public:
    CEffectStatic();
    ~CEffectStatic() override;

    CEffectStatic* SetItem(SoundPadItem* item);
    SoundPadItem* GetItem() const { return m_item; }

    // Stops the progress and shows the whole pad light.
    void ResetProgress();
    // The clip's file is gone: back to the idle colour with full progress, and the user is told.
    void OnClipMissing();

    int GetProgress() const { return m_progress; }
    COLORREF GetFillColor() const { return m_fillColor; }
    double GetClipLength() const { return m_clipLength; }
    // The progress timer's interval as last set, 0 before.
    UINT GetTimerInterval() const { return m_timerInterval; }
    // The interval for a clip of length seconds on a pad width pixels wide: one pixel per tick across
    // width - 2 pixels (at least one), never below 10 ms.
    static UINT ProgressInterval(double length, int width);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnContextMenu(CWnd* wnd, CPoint point) override;

private:
    ISoundPadPanel* PadPanel() const;
    void StartPad(ISoundPadPanel& panel);
    int ClientWidth() const;

    int m_progress = 1;
    COLORREF m_fillColor = kPadIdleFill;
    CRect m_client;
    SoundPadItem* m_item = nullptr;
    double m_clipLength = 0;
    UINT m_timerInterval = 0;
};
