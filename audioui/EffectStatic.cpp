/*
 * Runs a sound pad from click to finished progress and paints it. A click asks the parent panel
 * for its player and its remembered pad, then starts, stops or switches the clip. Starting sets a
 * timer whose ticks advance m_progress, and each change invalidates the window so that OnPaint
 * redraws the light part up to that pixel. The timer only estimates the position from the clip's
 * length; it does not ask the player.
 */
#include "audioui/EffectStatic.h"

#include <algorithm>
#include <cmath>

#include "core/StringTable.h"
#include "core/TextFunctions.h"
#include "platform/gdi/Objects.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "skin/MessageBoxEx.h"

namespace {

constexpr int kCorner = 5;
constexpr int kNameWidth = 12;

}  // namespace

CEffectStatic::CEffectStatic() = default;

CEffectStatic::~CEffectStatic() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CEffectStatic* CEffectStatic::SetItem(SoundPadItem* item) {
    m_item = item;
    return this;
}

UINT CEffectStatic::ProgressInterval(double length, int width) {
    // A pad two pixels wide or less still counts one pixel of travel, and a very short clip still ticks at
    // a pace the timer can keep.
    const int travel = std::max(1, width - 2);
    // A 3 second clip on a pad 102 pixels wide has 100 pixels to travel, so it ticks every 30 ms.
    const double ms = std::floor(length * 1000.0 / travel);
    // Written as a negation so that a NaN length also ends at 10.
    if (!(ms >= 10.0)) return 10;
    // Clamped before the cast, because converting a double beyond the UINT range is undefined.
    return ms >= 4294967295.0 ? 4294967295u : static_cast<UINT>(ms);
}

int CEffectStatic::ClientWidth() const {
    CRect client;
    GetClientRect(&client);
    return client.Width();
}

ISoundPadPanel* CEffectStatic::PadPanel() const {
    const HWND parent = ::GetParent(m_hWnd);
    // Null when the parent has no permanent CWnd or is not a pad panel; a click then only
    // recolours the pad.
    return dynamic_cast<ISoundPadPanel*>(CWnd::FromHandlePermanent(parent));
}

void CEffectStatic::StartPad(ISoundPadPanel& panel) {
    ISoundClipPlayer* player = panel.GetClipPlayer();
    m_clipLength = player != nullptr ? player->OpenSoundClip(m_item->clipPath) : 0.0;
    // A length of 0 also stands for a null player, so player can be used without a check below.
    if (m_clipLength == 0) {
        OnClipMissing();
        return;
    }
    player->PlaySoundClip();
    panel.SetPlayingPad(this);
    m_timerInterval = ProgressInterval(m_clipLength, ClientWidth());
    SetTimer(kPadProgressTimer, m_timerInterval);
}

void CEffectStatic::OnLButtonUp(UINT flags, CPoint point) {
    if (const HWND parent = ::GetParent(m_hWnd)) ::SetFocus(parent);
    m_fillColor = kPadClickedFill;
    m_progress = 1;
    ISoundPadPanel* panel = PadPanel();
    if (m_item != nullptr && panel != nullptr) {
        ISoundClipPlayer* player = panel->GetClipPlayer();
        const bool playing = player != nullptr && player->IsSoundClipPlaying();
        CEffectStatic* current = panel->GetPlayingPad();
        // The panel's remembered pad decides the case. ResetProgress does not clear it, so a pad
        // that was stopped comes back through the second branch and restarts once the player is
        // idle.
        if (current == nullptr) {
            StartPad(*panel);
        } else if (current == this) {
            if (playing) {
                player->StopSoundClip();
                ResetProgress();
            } else if (player != nullptr && player->IsSoundClipIdle()) {
                StartPad(*panel);
            }
        } else if (playing) {
            m_clipLength = player->OpenSoundClip(m_item->clipPath);
            // The other pad is reset and replaced only after the new clip has opened with a
            // length.
            if (m_clipLength != 0) {
                current->ResetProgress();
                player->PlaySoundClip();
                panel->SetPlayingPad(this);
                m_timerInterval = ProgressInterval(m_clipLength, ClientWidth());
                SetTimer(kPadProgressTimer, m_timerInterval);
            } else {
                OnClipMissing();
            }
        } else {
            StartPad(*panel);
        }
    }
    Invalidate(FALSE);
    CStatic::OnLButtonUp(flags, point);
}

void CEffectStatic::OnTimer(UINT_PTR id) {
    if (id != kPadProgressTimer) {
        CStatic::OnTimer(id);
        return;
    }
    // The last tick still adds one, so progress rests at width - 1, the same value ResetProgress
    // sets.
    if (m_progress >= ClientWidth() - 2) KillTimer(kPadProgressTimer);
    ++m_progress;
    Invalidate(FALSE);
}

void CEffectStatic::ResetProgress() {
    KillTimer(kPadProgressTimer);
    m_progress = ClientWidth() - 1;
    Invalidate(FALSE);
}

void CEffectStatic::OnClipMissing() {
    m_fillColor = kPadIdleFill;
    m_progress = ClientWidth() - 1;
    Invalidate(FALSE);
    (void)CMessageBoxEx::Show(nullptr, L"该特效文件已被删除！", LoadResString(637), MB_ICONEXCLAMATION);
}

void CEffectStatic::OnContextMenu(CWnd*, CPoint) {
    // Posted, not sent, so this handler returns before the panel acts; the pad must still exist
    // when the message arrives.
    if (const HWND parent = ::GetParent(m_hWnd))
        ::PostMessage(parent, WM_USER_SOUND_PAD_MENU, 0, reinterpret_cast<LPARAM>(this));
}

BOOL CEffectStatic::OnEraseBkgnd(CDC*) {
    // OnPaint covers the whole client area, so skipping the erase avoids flicker.
    return TRUE;
}

void CEffectStatic::OnPaint() {
    CPaintDC dc(this);
    GetClientRect(&m_client);
    const int w = m_client.Width(), h = m_client.Height();
    if (w <= 0 || h <= 0) return;

    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, w, h);
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);

    mem.FillSolidRect(0, 0, w, h, kPadBackground);
    CRgn whole;
    whole.CreateRoundRectRgn(0, 0, w, h, kCorner, kCorner);
    CBrush fill(m_fillColor);
    // The whole pad gets the current fill first; the light part then covers it from the left.
    mem.FillRgn(&whole, &fill);
    CRgn light;
    light.CreateRoundRectRgn(0, 0, std::max(0, m_progress), h, kCorner, kCorner);
    // A light part a pixel or two wide has no room for its corners: it stays inside the pad's own.
    light.CombineRgn(&light, &whole, RGN_AND);
    CBrush lightBrush(kPadIdleFill);
    mem.FillRgn(&light, &lightBrush);
    CBrush frame(kPadFrame);
    mem.FrameRgn(&whole, &frame, 1, 1);

    if (m_item != nullptr) {
        const CString name = CutTextByWidthEllipsis(m_item->title, kNameWidth);
        HGDIOBJ oldFont = mem.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
        mem.SetTextColor(kPadText);
        mem.SetBkMode(TRANSPARENT);
        CRect text(0, 0, w, h);
        mem.DrawText(name, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        mem.SelectObject(oldFont);
    }

    // The whole picture goes to the window, so that the frame shows on all four sides.
    dc.BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
    // The bitmap is destroyed before mem, and GDI cannot delete a bitmap that is still selected
    // into a DC.
    mem.SelectObject(oldBitmap);
}
