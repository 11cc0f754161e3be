#include "skin/StaticScroll.h"

#include "platform/gdi/Gdi.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowMessages.h"
#include "skin/MemDC.h"

namespace {

constexpr int kEndPause = 1800;

}  // namespace

CStaticScroll::CStaticScroll() = default;

CStaticScroll::~CStaticScroll() = default;

void CStaticScroll::SetTextFont(const LOGFONTW* font) {
    m_font.reset();
    if (font == nullptr) return;
    auto created = std::make_unique<CFont>();
    if (created->CreateFontIndirect(font)) m_font = std::move(created);
}

void CStaticScroll::SetText(const CString& text) {
    if (text != m_text) {
        m_x = 0;
        m_pauseCounter = 0;
        m_running = TRUE;
        m_moving = TRUE;
    }
    m_text = text;
    if (m_hWnd == nullptr) return;
    CClientDC windowDc(this);
    CDC measure;
    if (measure.CreateCompatibleDC(&windowDc)) {
        CFont* old = m_font != nullptr ? measure.SelectObject(m_font.get()) : nullptr;
        const CSize extent = measure.GetTextExtent(m_text);
        m_textWidth = extent.cx;
        m_textHeight = extent.cy;
        if (old != nullptr) measure.SelectObject(old);
    }
    CRect window;
    GetWindowRect(&window);
    PostMessage(WM_SIZE, 0, MAKELPARAM(window.Width(), window.Height()));
    m_wide = window.Width() < m_textWidth;
    Invalidate(FALSE);
}

void CStaticScroll::StartScroll() {
    if (m_hWnd != nullptr) SetTimer(kTimerId, static_cast<UINT>(m_interval));
}

void CStaticScroll::StopScroll() {
    if (m_hWnd != nullptr) KillTimer(kTimerId);
}

void CStaticScroll::OnSize(UINT type, int cx, int cy) {
    m_clientWidth = cx;
    m_clientHeight = cy;
    CStatic::OnSize(type, cx, cy);
}

void CStaticScroll::PauseCount(int ms, BOOL value) {
    if (m_pauseCounter * m_interval < ms) {
        ++m_pauseCounter;
    } else {
        m_moving = value;
        m_pauseCounter = 0;
    }
}

void CStaticScroll::StepContinuous() {
    if (!m_wide) return;
    if (m_running && m_x <= 1 && m_textWidth >= -m_x) {
        --m_x;
        // Gone out on the left: it comes back in from the right.
        if (m_textWidth < -m_x) m_x = m_clientWidth;
    } else {
        m_running = FALSE;
        --m_x;
        if (m_x <= 1) m_running = TRUE;
    }
}

void CStaticScroll::StepBackAndForth() {
    if (!m_wide) return;
    if (m_running && m_x < 1 && m_textWidth - m_clientWidth >= -m_x) {
        // Outward: the wait ends by clearing the flag, and the text slides while it is clear.
        PauseCount(kEndPause, FALSE);
        if (!m_moving) --m_x;
    } else {
        m_running = FALSE;
        PauseCount(kEndPause, TRUE);
        if (m_moving) ++m_x;
        if (m_x >= 0) m_running = TRUE;
    }
}

void CStaticScroll::OnTimer(UINT_PTR id) {
    if (id != kTimerId) {
        Default();
        return;
    }
    if (m_mode == 1)
        StepBackAndForth();
    else
        StepContinuous();
    Invalidate(FALSE);
}

void CStaticScroll::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC memory(&dc, &client);
    memory.FillSolidRect(&client, m_background);
    memory.SetBkMode(TRANSPARENT);
    CFont* old = m_font != nullptr ? memory.SelectObject(m_font.get()) : nullptr;
    memory.SetTextColor(m_textColor);
    memory.TextOut(m_x, m_y + m_clientHeight - m_textHeight, m_text);
    if (old != nullptr) memory.SelectObject(old);
}

BOOL CStaticScroll::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CStaticScroll::OnDestroy() {
    CStatic::OnDestroy();
    KillTimer(kTimerId);
}
