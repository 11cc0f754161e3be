#include "skin/ScrollLink.h"

#include "core/Logger.h"
#include "platform/controls/Static.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Timer.h"

namespace {

constexpr int kFeedGap = 10;
constexpr UINT kLineFormat = DT_SINGLELINE | DT_NOPREFIX | DT_CENTER;

bool IsWebAddress(const CString& link) {
    CString lower = link;
    lower.MakeLower();
    return lower.Find(L"http://") == 0 || lower.Find(L"https://") == 0;
}

}  // namespace

CScrollLink::CScrollLink() = default;

CScrollLink::~CScrollLink() {
    if (m_canvas.m_hDC != nullptr) m_canvas.SelectObject(m_canvasOld);
}

void CScrollLink::PreSubclassWindow() {
    ModifyStyle(0, SS_NOTIFY);
    LOGFONTW font{};
    CFont* own = GetFont();
    if (own == nullptr || own->GetLogFont(&font) == 0)
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfHeight = 12;
    font.lfWeight = FW_NORMAL;
    m_normalFont.CreateFontIndirect(&font);
    font.lfUnderline = TRUE;
    m_hoverFont.CreateFontIndirect(&font);
    ComputeAreas();
    CStatic::PreSubclassWindow();
}

void CScrollLink::ComputeAreas() {
    GetClientRect(&m_textArea);
    m_textArea.DeflateRect(2, 2);
    GetWindowRect(&m_clientArea);
    ScreenToClient(&m_clientArea);
}

BOOL CScrollLink::AddTextFrame(const CString& text, const CString& link) {
    auto frame = std::make_unique<CTextFrame>();
    frame->text = text;
    frame->link = link;
    m_frames.push_back(std::move(frame));
    return TRUE;
}

CScrollLink& CScrollLink::SetLinkColor(COLORREF colour) {
    m_linkColor = colour;
    return *this;
}

CScrollLink& CScrollLink::SetHoverColor(COLORREF colour) {
    m_hoverColor = colour;
    return *this;
}

CScrollLink& CScrollLink::SetBkColor(COLORREF colour) {
    m_bkColor = colour;
    return *this;
}

void CScrollLink::MeasureFrames() {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_normalFont);
    for (auto& frame : m_frames) {
        frame->lineTops.clear();
        const CSize extent = dc.GetTextExtent(frame->text);
        frame->width = extent.cx;
        frame->height = extent.cy;
    }
    dc.SelectObject(old);
    m_frames[0]->lineTops.push_back(m_textArea.bottom);
}

BOOL CScrollLink::StartScroll(BOOL reset) {
    if (m_frames.empty()) return FALSE;
    KillTimer(kScrollTimer);
    if (reset) {
        m_lines.assign(1, 0);
        m_lastEntry = 0;
        MeasureFrames();
        Invalidate(TRUE);
    }
    SetTimer(kScrollTimer, static_cast<UINT>(kStepMs));
    return TRUE;
}

BOOL CScrollLink::DestroyWindow() {
    KillTimer(kScrollTimer);
    return CStatic::DestroyWindow();
}

int& CScrollLink::LineTop(std::size_t line) {
    const int entry = m_lines[line];
    std::size_t occurrence = 0;
    for (std::size_t i = 0; i < line; ++i) occurrence += m_lines[i] == entry ? 1 : 0;
    return m_frames[static_cast<std::size_t>(entry)]->lineTops[occurrence];
}

void CScrollLink::EnsureCanvas() {
    if (m_canvas.m_hDC != nullptr) return;
    CClientDC dc(this);
    m_canvas.CreateCompatibleDC(&dc);
    m_canvasBitmap.CreateCompatibleBitmap(&dc, m_clientArea.Width(), m_clientArea.Height());
    m_canvasOld = m_canvas.SelectObject(&m_canvasBitmap);
    m_canvas.FillSolidRect(0, 0, m_clientArea.Width(), m_clientArea.Height(), m_bkColor);
}

void CScrollLink::DrawLines() {
    EnsureCanvas();
    const int saved = m_canvas.SaveDC();
    m_canvas.IntersectClipRect(&m_textArea);
    CFont* old = m_canvas.SelectObject(&m_normalFont);
    m_canvas.SetBkMode(OPAQUE);
    m_canvas.SetBkColor(m_bkColor);
    m_canvas.FillSolidRect(&m_textArea, m_bkColor);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const CTextFrame& frame = *m_frames[static_cast<std::size_t>(m_lines[i])];
        m_canvas.SetTextColor(frame.link.IsEmpty() ? RGB(0, 0, 0) : m_linkColor);
        CRect line(m_textArea.left, LineTop(i), m_textArea.right, m_textArea.bottom);
        m_canvas.DrawText(frame.text, &line, kLineFormat);
    }
    m_canvas.SelectObject(old);
    m_canvas.RestoreDC(saved);
}

void CScrollLink::DrawDropFeed() {
    DrawLines();
    if (!m_lines.empty()) {
        CTextFrame& first = *m_frames[static_cast<std::size_t>(m_lines.front())];
        if (first.lineTops.front() + first.height <= m_textArea.top) {
            first.lineTops.erase(first.lineTops.begin());
            m_lines.erase(m_lines.begin());
        }
    }
    // With no line left (a text area too short for a gap to open before its only line leaves) the next
    // entry enters at once.
    bool feed = m_lines.empty();
    if (!feed) {
        const CTextFrame& last = *m_frames[static_cast<std::size_t>(m_lines.back())];
        feed = LineTop(m_lines.size() - 1) + last.height + kFeedGap < m_textArea.bottom;
    }
    if (feed) {
        const int next = (m_lines.empty() ? m_lastEntry : m_lines.back()) + 1;
        m_lastEntry = next % static_cast<int>(m_frames.size());
        m_frames[static_cast<std::size_t>(m_lastEntry)]->lineTops.push_back(m_textArea.bottom);
        m_lines.push_back(m_lastEntry);
    }
}

void CScrollLink::Step() {
    if (m_lines.empty() || m_frames.empty()) return;
    const int areaHeight = m_textArea.Height();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const int h = m_frames[static_cast<std::size_t>(m_lines[i])]->height;
        if ((areaHeight - h) / 2 == LineTop(i) - h / 2 + 3) {
            m_centrePause = TRUE;
            KillTimer(kScrollTimer);
            SetTimer(kPauseTimer, kPauseMs);
        }
    }
    for (std::size_t i = 0; i < m_lines.size(); ++i) --LineTop(i);
    DrawDropFeed();
    Invalidate(FALSE);
}

void CScrollLink::OnTimer(UINT_PTR id) {
    if (id == kScrollTimer) {
        Step();
    } else if (id == kPauseTimer) {
        if (m_pausePhase) {
            m_pausePhase = FALSE;
            return;
        }
        m_pausePhase = TRUE;
        m_centrePause = FALSE;
        SetTimer(kScrollTimer, static_cast<UINT>(m_interval));
        KillTimer(kPauseTimer);
    }
    CStatic::OnTimer(id);
}

int CScrollLink::HitTest(CPoint point, int* lineTop) {
    const int areaWidth = m_textArea.Width();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const int entry = m_lines[i];
        const CTextFrame& frame = *m_frames[static_cast<std::size_t>(entry)];
        const int top = LineTop(i);
        const int left = m_textArea.left + (areaWidth - frame.width) / 2;
        const CRect hit(left, std::max<int>(top, m_textArea.top), left + frame.width,
                        std::min<int>(top + frame.height, m_textArea.bottom));
        if (hit.PtInRect(point)) {
            *lineTop = top;
            return entry;
        }
    }
    return -1;
}

void CScrollLink::DrawHover(int entry, int lineTop) {
    const CTextFrame& frame = *m_frames[static_cast<std::size_t>(entry)];
    EnsureCanvas();
    const int saved = m_canvas.SaveDC();
    m_canvas.IntersectClipRect(&m_textArea);
    CFont* old = m_canvas.SelectObject(&m_hoverFont);
    m_canvas.SetBkMode(OPAQUE);
    m_canvas.SetBkColor(m_bkColor);
    m_canvas.SetTextColor(m_hoverColor);
    CRect line(m_textArea.left, lineTop, m_textArea.right, m_textArea.bottom);
    m_canvas.DrawText(frame.text, &line, kLineFormat);
    m_canvas.SelectObject(old);
    m_canvas.RestoreDC(saved);
    Invalidate(FALSE);
}

void CScrollLink::OnMouseMove(UINT flags, CPoint point) {
    int lineTop = 0;
    const int entry = HitTest(point, &lineTop);
    if (!m_hovering && entry >= 0) {
        KillTimer(kScrollTimer);
        KillTimer(kPauseTimer);
        m_hovering = TRUE;
        m_hotEntry = entry;
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        TrackMouseEvent(&track);
        if (!m_frames[static_cast<std::size_t>(entry)]->link.IsEmpty()) DrawHover(entry, lineTop);
    } else if (m_hovering && entry < 0) {
        OnMouseLeave();
    }
    CStatic::OnMouseMove(flags, point);
}

void CScrollLink::OnMouseLeave() {
    if (!m_hovering) return;
    m_hovering = FALSE;
    m_hotEntry = -1;
    if (!m_centrePause) {
        SetTimer(kScrollTimer, static_cast<UINT>(m_interval));
        return;
    }
    // A line that was pausing in the middle pauses its full time again.
    m_pausePhase = TRUE;
    DrawDropFeed();
    Invalidate(FALSE);
    SetTimer(kPauseTimer, kPauseMs);
}

BOOL CScrollLink::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (m_hovering && m_hotEntry >= 0 && !m_frames[static_cast<std::size_t>(m_hotEntry)]->link.IsEmpty()) {
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        return TRUE;
    }
    return CStatic::OnSetCursor(wnd, hitTest, message);
}

BOOL CScrollLink::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && HIWORD(wParam) == STN_CLICKED) {
        if (m_hovering && m_hotEntry >= 0) OpenLink(m_frames[static_cast<std::size_t>(m_hotEntry)]->link);
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CStatic::OnChildNotify(message, wParam, lParam, result);
}

void CScrollLink::OpenLink(const CString& link) const {
    if (link.IsEmpty()) return;
    // The addresses come from a downloaded list: only web addresses are handed to the desktop.
    if (!IsWebAddress(link)) {
        WriteLog(LOG_ERROR, "Scroll link refused, not a web address.");
        return;
    }
    (void)sys::ShellOpen(link);
}

BOOL CScrollLink::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_bkColor);
    return TRUE;
}

void CScrollLink::OnPaint() {
    CPaintDC dc(this);
    if (m_canvas.m_hDC != nullptr)
        dc.BitBlt(0, 0, m_clientArea.Width(), m_clientArea.Height(), &m_canvas, 0, 0, SRCCOPY);
}

void CScrollLink::OnSize(UINT type, int cx, int cy) {
    CStatic::OnSize(type, cx, cy);
    ComputeAreas();
}

COLORREF CScrollLink::GetCanvasPixel(int x, int y) const {
    return m_canvas.m_hDC != nullptr ? m_canvas.GetPixel(x, y) : CLR_INVALID;
}
