/*
 * Draws scroll bars from one picture and scrolls a list through messages. The list owns the
 * position and its limit: UpdateThumb turns them into a thumb position in pixels, and OnMouseMove
 * turns pixels back into scroll steps during a drag. Presses on the arrows or the track go through
 * PressAt to Step, which scrolls the list and then refreshes the thumb; timers repeat the arrow
 * steps. Both directions share this code and branch on m_vertical where the axes differ. SetList
 * must come before scrolling, and LoadSkin must succeed before Paint draws.
 */
#include "skin/SkinScrollStatic.h"

#include <algorithm>

#include "platform/controls/Header.h"
#include "platform/controls/ListView.h"
#include "platform/controls/ScrollBar.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "skin/MemDC.h"
#include "skin/SkinBitmapParts.h"
#include "skin/SkinFile.h"
#include "skin/SkinText.h"

namespace {

constexpr int kPathLimit = 999;
// Each arrow has two timers. The delay timer fires once after 250 ms and starts the repeat timer,
// which steps every 50 ms, so a short click makes a single step.
constexpr UINT kTimerUpRepeat = 1;
constexpr UINT kTimerDownRepeat = 2;
constexpr UINT kTimerUpDelay = 3;
constexpr UINT kTimerDownDelay = 4;
constexpr UINT kRepeatDelayMs = 250;
constexpr UINT kRepeatMs = 50;
// The icon views count content in rows of their cells: 80 pixels square unless the list was given another
// spacing.
constexpr int kIconCell = 80;

// The grid cells of the three looks (normal, hover, pressed) of a part; the horizontal bar's rows follow
// the vertical bar's three.
struct Cells {
    int column;
    int firstRow;
};
constexpr Cells kFirstArrow{0, 0};
constexpr Cells kSecondArrow{1, 0};
constexpr Cells kBody{2, 0};
constexpr Cells kGrip{3, 0};
constexpr Cells kTrack{4, 0};

// The values are added to a part's first row to find its cell, so they must keep the order of the
// picture's rows.
enum Look { kNormal = 0, kHover = 1, kPressed = 2 };

void DrawPart(CMyBitmap& picture, CDC* pDC, int x, int y, const CRect& source) {
    picture.Draw(pDC, x, y, &source);
}

}  // namespace

BOOL CSkinScrollStaticBase::LoadSkin(const wchar_t* iniFile) {
    m_loaded = FALSE;
    CString value = SkinReadString(iniFile, L"ListCtrl", L"ScrollBar");
    if (value.GetLength() > kPathLimit) value = value.Left(kPathLimit);
    if (value.IsEmpty()) return FALSE;
    m_skin.DeleteObject();
    // The track tile was cut from the previous picture; dropping it makes the next paint cut a new
    // one.
    m_track.DeleteObject();
    // Only the file name counts: the picture sits beside the ini whatever folder the value names.
    if (!m_skin.LoadImage(GetFileFolder(iniFile) + L"/" + GetFileTitlePart(value, TRUE), 0)) return FALSE;
    // A cell is a sixth of the picture each way and must be square. 96 x 96 gives 16; a width of
    // 96 with a height of 80 gives 16 against 13 and is refused. The division ignores a small
    // remainder, so 100 x 98 also passes with 16.
    const int size = m_skin.Height() / 6;
    if (size <= 0 || m_skin.Width() / 6 != size) {
        m_skin.DeleteObject();
        return FALSE;
    }
    m_arrowSize = size;
    // The track begins right after the first arrow, so a thumb position equal to the arrow size
    // means the start of the list.
    m_thumbPos = size;
    m_loaded = TRUE;
    return TRUE;
}

int CSkinScrollStaticBase::Length() const {
    CRect client;
    GetClientRect(&client);
    return m_vertical ? client.Height() : client.Width();
}

int CSkinScrollStaticBase::ScrollBarKind() const {
    return m_vertical ? SB_VERT : SB_HORZ;
}

// Returns 0 without a list window or when there is nothing to measure. A report's height is the
// item count times the first row's height, which relies on rows of equal height; the horizontal
// bar adds up the column widths of the header.
int CSkinScrollStaticBase::ContentLength() const {
    if (m_list == nullptr || m_list->m_hWnd == nullptr) return 0;
    const DWORD style = m_list->GetStyle();
    if (m_vertical) {
        const int count = m_list->GetItemCount();
        if (count <= 0) return 0;
        if ((style & LVS_TYPEMASK) == LVS_REPORT) {
            CRect row;
            if (!m_list->GetItemRect(0, &row, LVIR_BOUNDS)) return 0;
            return count * row.Height();
        }
        CRect window;
        m_list->GetWindowRect(&window);
        int cellWidth = kIconCell;
        int cellHeight = kIconCell;
        if ((style & LVS_TYPEMASK) == LVS_ICON) {
            const LRESULT spacing = m_list->SendMessage(LVM_GETITEMSPACING, FALSE, 0);
            // The message packs the cell width into the low word and the height into the high
            // word. The minimum of 1 keeps the division below from dividing by zero.
            cellWidth = std::max(1, static_cast<int>(LOWORD(spacing)));
            cellHeight = std::max(1, static_cast<int>(HIWORD(spacing)));
        }
        // Below one cell's width a row still holds one icon.
        const int perRow = std::max(1, window.Width() / cellWidth);
        // A partly filled last row counts as a whole one. Ten icons in 80-pixel cells and a
        // 350-pixel window fit four to a row and need three rows, 240 pixels.
        const int rows = count / perRow + (count % perRow > 0 ? 1 : 0);
        return rows * cellHeight;
    }
    CHeaderCtrl* header = m_list->GetHeaderCtrl();
    if (header == nullptr) return 0;
    int total = 0;
    for (int i = 0, n = header->GetItemCount(); i < n; ++i) {
        CRect item;
        if (header->GetItemRect(i, &item)) total += item.Width();
    }
    return total;
}

int CSkinScrollStaticBase::VisibleLength() const {
    if (m_list == nullptr || m_list->m_hWnd == nullptr) return 0;
    CRect window;
    m_list->GetWindowRect(&window);
    if (!m_vertical) return window.Width();
    int headerHeight = 0;
    const DWORD style = m_list->GetStyle();
    // Only a report shows its header; the icon views keep it hidden.
    if ((style & LVS_TYPEMASK) == LVS_REPORT && (style & LVS_NOCOLUMNHEADER) == 0) {
        if (CHeaderCtrl* header = m_list->GetHeaderCtrl(); header != nullptr && header->IsWindowVisible()) {
            CRect rect;
            header->GetWindowRect(&rect);
            headerHeight = rect.Height();
        }
    }
    // The rows do not use the header's strip, so its height is taken off; otherwise the thumb
    // would come out too long.
    return window.Height() - headerHeight;
}

void CSkinScrollStaticBase::GetThumbRect(CRect* out) {
    if (out == nullptr) return;
    const int a = m_arrowSize;
    const int track = Length() - 2 * a;
    const int content = ContentLength();
    const int visible = VisibleLength();
    int length = 0;
    if (m_vertical) {
        // The thumb takes the share of the track that the visible part takes of the content: 200
        // pixels of track, 300 visible and 1200 of content give 50. Vertical content that fits
        // yields a thumb as long as the track, which Paint treats as nothing to draw.
        length = content > visible && content > 0 ? track * visible / content : track;
    } else if (content > 0) {
        length = track * visible / content;
    }
    // The minimum has room for the grip cell and the two 4-pixel end pieces that Paint puts on the
    // thumb: 24 pixels with 16-pixel cells.
    length = std::max(length, a + 8);
    if (m_vertical) {
        out->SetRect(0, m_thumbPos, a, m_thumbPos + length);
    } else {
        out->SetRect(m_thumbPos, 0, m_thumbPos + length, a);
    }
}

void CSkinScrollStaticBase::ClampThumb() {
    CRect thumb;
    GetThumbRect(&thumb);
    const int length = m_vertical ? thumb.Height() : thumb.Width();
    const int end = Length() - m_arrowSize;
    if (m_thumbPos + length > end) m_thumbPos = end - length;
    // Tested last, so a thumb longer than the track rests against the first arrow instead of lying
    // over it.
    if (m_thumbPos < m_arrowSize) m_thumbPos = m_arrowSize;
}

void CSkinScrollStaticBase::UpdateThumb() {
    if (m_hWnd == nullptr || m_list == nullptr || m_list->m_hWnd == nullptr) return;
    CRect client;
    GetClientRect(&client);
    // A bar of zero thickness is left alone, and its thumb keeps the old position.
    if ((m_vertical ? client.Width() : client.Height()) == 0) return;
    CRect thumb;
    GetThumbRect(&thumb);
    // The free track is what the thumb can travel. A 232-pixel bar with 16-pixel arrows and a
    // 50-pixel thumb leaves 150; at position 20 of 60 the thumb goes to 16 + 150 * 20 / 60 = 66.
    // The product below is taken in double, so long lists do not overflow it.
    const int free = Length() - 2 * m_arrowSize - (m_vertical ? thumb.Height() : thumb.Width());
    const int limit = m_list->GetScrollLimit(ScrollBarKind());
    const int pos = m_list->GetScrollPos(ScrollBarKind());
    // A list that cannot scroll keeps the thumb at the start of the track.
    m_thumbPos = m_arrowSize;
    if (limit > 0) m_thumbPos += static_cast<int>(static_cast<double>(free) * pos / limit);
    ClampThumb();
    Invalidate(FALSE);
}

CRect CSkinScrollStaticBase::FirstArrow() const {
    return CRect(0, 0, m_arrowSize, m_arrowSize);
}

CRect CSkinScrollStaticBase::SecondArrow() const {
    const int end = Length();
    return m_vertical ? CRect(0, end - m_arrowSize, m_arrowSize, end)
                      : CRect(end - m_arrowSize, 0, end, m_arrowSize);
}

// Asks the system for the pointer's present place, because the timer and paint code that needs it
// receives no point with its message.
CPoint CSkinScrollStaticBase::Pointer() const {
    POINT point{};
    ::GetCursorPos(&point);
    ::ScreenToClient(m_hWnd, &point);
    return CPoint(point.x, point.y);
}

BOOL CSkinScrollStaticBase::PointerIn(const CRect& rect) const {
    return rect.PtInRect(Pointer());
}

void CSkinScrollStaticBase::Step(UINT code) {
    if (m_list == nullptr || m_list->m_hWnd == nullptr) return;
    // Sent rather than posted: the list has already handled the scroll when UpdateThumb reads its
    // position.
    m_list->SendMessage(m_vertical ? WM_VSCROLL : WM_HSCROLL, code, 0);
    UpdateThumb();
}

void CSkinScrollStaticBase::StopTimers() {
    // KillTimer on an id that is not running merely fails, so nothing has to record which timer is
    // active.
    for (UINT id : {kTimerUpDelay, kTimerDownDelay, kTimerUpRepeat, kTimerDownRepeat}) KillTimer(id);
}

// A point on neither arrow counts as track, and its place before or after the thumb's start picks
// the page direction. A press on an arrow steps at once and leaves a delay timer running. Callers
// that come through ClickAt get no button release here, so they have to end the repeat with
// StopRepeat.
void CSkinScrollStaticBase::PressAt(CPoint point) {
    const UINT lineBack = m_vertical ? SB_LINEUP : SB_LINELEFT;
    const UINT lineOn = m_vertical ? SB_LINEDOWN : SB_LINERIGHT;
    if (SecondArrow().PtInRect(point)) {
        Step(lineOn);
        SetTimer(kTimerDownDelay, kRepeatDelayMs);
    } else if (FirstArrow().PtInRect(point)) {
        Step(lineBack);
        SetTimer(kTimerUpDelay, kRepeatDelayMs);
    } else {
        const BOOL before = Along(point) < m_thumbPos;
        if (m_vertical) {
            Step(before ? SB_PAGEUP : SB_PAGEDOWN);
        } else {
            Step(before ? SB_PAGELEFT : SB_PAGERIGHT);
        }
    }
}

void CSkinScrollStaticBase::OnLButtonDown(UINT flags, CPoint point) {
    // With the capture the bar also receives moves and the release outside its window, without
    // which the drag and the timers would go on.
    SetCapture();
    m_mouseDown = TRUE;
    CRect thumb;
    GetThumbRect(&thumb);
    if (thumb.PtInRect(point)) {
        // Keeps the distance from the thumb's start to the grabbed pixel, so that the thumb stays
        // under the pointer at that pixel.
        m_dragOffset = Along(point) - m_thumbPos;
        m_dragging = TRUE;
    } else {
        PressAt(point);
    }
    Invalidate(FALSE);
    CStatic::OnLButtonDown(flags, point);
}

void CSkinScrollStaticBase::OnLButtonUp(UINT flags, CPoint point) {
    StopTimers();
    ReleaseCapture();
    m_mouseDown = FALSE;
    m_dragging = FALSE;
    Invalidate(FALSE);
    CStatic::OnLButtonUp(flags, point);
}

void CSkinScrollStaticBase::OnMouseMove(UINT flags, CPoint point) {
    if (m_dragging && m_list != nullptr && m_list->m_hWnd != nullptr) {
        m_thumbPos = Along(point) - m_dragOffset;
        ClampThumb();
        CRect thumb;
        GetThumbRect(&thumb);
        const int free = Length() - 2 * m_arrowSize - (m_vertical ? thumb.Height() : thumb.Width());
        const int limit = m_list->GetScrollLimit(ScrollBarKind());
        // Without free track or scroll range there is no step to take (and nothing to divide by).
        if (free > 0 && limit > 0) {
            const int pos = m_list->GetScrollPos(ScrollBarKind());
            const double perStep = static_cast<double>(free) / limit;
            // LVM_SCROLL takes a relative distance, so the list's present position is subtracted
            // from the step the thumb stands for. With 150 free pixels and a limit of 60 a step is
            // 2.5 pixels; a thumb 50 pixels into the track means step 20, and from position 15 the
            // list moves by 5.
            const int steps = static_cast<int>((m_thumbPos - m_arrowSize) / perStep) - pos;
            if (m_vertical) {
                int dy = steps;
                if ((m_list->GetStyle() & LVS_TYPEMASK) == LVS_REPORT) {
                    CRect row;
                    // A report counts its vertical position in rows while LVM_SCROLL wants pixels,
                    // so 5 steps over 17-pixel rows become 85. Without a first row there is no
                    // height to use and nothing is scrolled.
                    dy = m_list->GetItemRect(0, &row, LVIR_BOUNDS) ? steps * row.Height() : 0;
                }
                if (dy != 0) m_list->SendMessage(LVM_SCROLL, 0, dy);
            } else if (m_skinnedList) {
                if (steps != 0) m_list->SendMessage(LVM_SCROLL, static_cast<WPARAM>(steps), 0);
            } else {
                m_list->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, m_thumbPos - m_arrowSize), 0);
            }
        }
    }
    const BOOL inside = PointerIn([this] {
        CRect client;
        GetClientRect(&client);
        return client;
    }());
    // Holding the capture while the pointer is over the bar lets it see the pointer leave.
    if (!m_mouseDown) {
        if (inside) {
            if (::GetCapture() != m_hWnd) SetCapture();
        } else if (::GetCapture() == m_hWnd) {
            ReleaseCapture();
        }
    }
    // The hover look is worked out from the pointer during painting, so a move has to repaint,
    // including the one that leaves the bar.
    Invalidate(FALSE);
    CStatic::OnMouseMove(flags, point);
}

void CSkinScrollStaticBase::OnTimer(UINT_PTR id) {
    switch (id) {
        case kTimerUpDelay:
            // A window timer fires again and again until killed, so the delay timer has to end
            // itself before the repeat takes over.
            KillTimer(kTimerUpDelay);
            SetTimer(kTimerUpRepeat, kRepeatMs);
            break;
        case kTimerDownDelay:
            KillTimer(kTimerDownDelay);
            SetTimer(kTimerDownRepeat, kRepeatMs);
            break;
        case kTimerUpRepeat:
            // Off the arrow the step is skipped but the timer keeps running, so repeating resumes
            // when the pointer comes back with the button still held.
            if (PointerIn(FirstArrow())) Step(m_vertical ? SB_LINEUP : SB_LINELEFT);
            break;
        case kTimerDownRepeat:
            if (PointerIn(SecondArrow())) Step(m_vertical ? SB_LINEDOWN : SB_LINERIGHT);
            break;
        default:
            CStatic::OnTimer(id);
    }
}

void CSkinScrollStaticBase::OnPaint() {
    CPaintDC dc(this);
    Paint(&dc);
}

void CSkinScrollStaticBase::Paint(CDC* pDC) {
    if (m_hWnd == nullptr) return;
    if (pDC == nullptr) {
        CClientDC own(this);
        // Calls itself once with a DC that lives until the call returns.
        Paint(&own);
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (!m_loaded || client.Height() < 1) return;
    const int a = m_arrowSize;
    const int length = Length();
    const int trackLength = length - 2 * a;
    CRect thumb;
    GetThumbRect(&thumb);
    const int thumbLength = m_vertical ? thumb.Height() : thumb.Width();
    // Leaves before any drawing when the thumb would fill the track: vertical content fits, or the
    // bar is too short for the smallest thumb.
    if (thumbLength >= trackLength) return;

    const CPoint pointer = Pointer();
    const CRect first = FirstArrow();
    const CRect second = SecondArrow();
    // Points at one of the three local rectangles, so later code recognises the part by address.
    // The first match wins, which puts the arrows ahead of the thumb.
    const CRect* hover = first.PtInRect(pointer)    ? &first
                         : second.PtInRect(pointer) ? &second
                         : thumb.PtInRect(pointer)  ? &thumb
                                                    : nullptr;
    const int rowOffset = m_vertical ? 0 : 3;
    // Turns a part and a look into its square in the picture. For the horizontal bar's pressed
    // second arrow the row is 0 + 3 + 2 = 5 and the column 1; with 16-pixel cells that is (16, 80)
    // to (32, 96).
    const auto cell = [a, rowOffset](Cells part, int look) {
        const int row = part.firstRow + rowOffset + look;
        return CRect(part.column * a, row * a, part.column * a + a, row * a + a);
    };

    CMemDC mem(pDC, &client);
    // The tile is cut out at the first paint and kept until LoadSkin drops it.
    if (m_track.GetSafeHandle() == nullptr) {
        const CRect source = cell(kTrack, kNormal);
        CopyBitmapPart(pDC, &m_track, &m_skin, source.left, source.top, source.right, source.bottom);
    }
    // The track's two end rows (columns) stay, its middle stretches between them.
    if (m_vertical) {
        // With 16-pixel cells and a 232-pixel bar, the end pieces cover 16 to 18 and 214 to 216,
        // and the tile's middle 12 rows stretch over 18 to 214.
        DrawPart(m_track, &mem, 0, a, CRect(0, 0, a, 2));
        DrawPart(m_track, &mem, 0, length - a - 2, CRect(0, a - 2, a, a));
        const CRect middle(0, a + 2, a, length - a - 2);
        mem.SetStretchBltMode(COLORONCOLOR);
        const CRect source(0, 2, a, a - 2);
        m_track.StretchDraw(&mem, &middle, &source);
    } else {
        DrawPart(m_track, &mem, a, 0, CRect(0, 0, 2, a));
        DrawPart(m_track, &mem, length - a - 2, 0, CRect(a - 2, 0, a, a));
        const CRect middle(a + 2, 0, length - a - 2, a);
        mem.SetStretchBltMode(COLORONCOLOR);
        const CRect source(2, 0, a - 2, a);
        m_track.StretchDraw(&mem, &middle, &source);
    }

    // The arrow comes by reference because its address is compared with hover; a copy would never
    // match. With the button down an arrow shows pressed or normal, not hover.
    const auto arrowLook = [&](const CRect& arrow) {
        if (m_mouseDown && !m_dragging && arrow.PtInRect(pointer)) return kPressed;
        if (m_mouseDown || hover != &arrow) return kNormal;
        return kHover;
    };
    const CRect firstCell = cell(kFirstArrow, arrowLook(first));
    m_skin.Draw(&mem, first.left, first.top, &firstCell);
    const CRect secondCell = cell(kSecondArrow, arrowLook(second));
    m_skin.Draw(&mem, second.left, second.top, &secondCell);

    // A dragged thumb keeps the pressed look even when the pointer slips off it.
    const int thumbLook = m_dragging ? kPressed : hover == &thumb ? kHover : kNormal;
    const CRect body = cell(kBody, thumbLook);
    CBitmap middle;
    if (m_vertical) {
        // The body cell without its 4-pixel ends becomes a pattern brush, 8 rows of a 16-pixel
        // cell. It fills the whole thumb first; the ends and then the grip are drawn over it, so
        // this order matters.
        CopyBitmapPart(pDC, &middle, &m_skin, body.left, body.top + 4, body.right, body.bottom - 4);
    } else {
        CopyBitmapPart(pDC, &middle, &m_skin, body.left + 4, body.top, body.right - 4, body.bottom);
    }
    if (middle.GetSafeHandle() != nullptr) {
        CBrush pattern;
        if (pattern.CreatePatternBrush(&middle)) mem.FillRect(&thumb, &pattern);
    }
    if (m_vertical) {
        DrawPart(m_skin, &mem, thumb.left, thumb.top, CRect(body.left, body.top, body.right, body.top + 4));
        DrawPart(m_skin, &mem, thumb.left, thumb.bottom - 4,
                 CRect(body.left, body.bottom - 4, body.right, body.bottom));
    } else {
        DrawPart(m_skin, &mem, thumb.left, thumb.top, CRect(body.left, body.top, body.left + 4, body.bottom));
        DrawPart(m_skin, &mem, thumb.right - 4, thumb.top,
                 CRect(body.right - 4, body.top, body.right, body.bottom));
    }
    const CRect grip = cell(kGrip, thumbLook);
    // Centres the grip: a 50-pixel thumb with 16-pixel cells puts it 17 pixels in. The minimum
    // thumb length keeps this at 4 or more.
    const int gripAt = (thumbLength - a) / 2;
    if (m_vertical) {
        m_skin.Draw(&mem, thumb.left, thumb.top + gripAt, &grip);
    } else {
        m_skin.Draw(&mem, thumb.left + gripAt, thumb.top, &grip);
    }
}

int CSkinVScrollStatic::GetBarWidth() const {
    if (m_hWnd == nullptr || m_list == nullptr || m_list->m_hWnd == nullptr) return 0;
    // A list whose rows all fit can report a negative limit (more room than rows): it cannot scroll either.
    return m_list->GetScrollLimit(SB_VERT) > 0 ? m_arrowSize : 0;
}

// This and the three calls below make a single step, with no repeat timer and no mouse capture.
void CSkinVScrollStatic::LineUp() {
    Step(SB_LINEUP);
}
void CSkinVScrollStatic::LineDown() {
    Step(SB_LINEDOWN);
}
void CSkinVScrollStatic::PageUp() {
    Step(SB_PAGEUP);
}
void CSkinVScrollStatic::PageDown() {
    Step(SB_PAGEDOWN);
}

void CSkinVScrollStatic::StopRepeat() {
    StopTimers();
    // The list calls this in the middle of its own drag, while it holds the mouse itself.
    if (m_hWnd != nullptr && ::GetCapture() == m_hWnd) ReleaseCapture();
}

BOOL CSkinVScrollStatic::OnEraseBkgnd(CDC* dc) {
    return CStatic::OnEraseBkgnd(dc);
}

int CSkinHScrollStatic::GetBarHeight() const {
    if (m_hWnd == nullptr || m_list == nullptr || m_list->m_hWnd == nullptr) return 0;
    // Both tests must pass: a limit above zero, and columns wider than the window. Columns of 500
    // pixels in a 500-pixel window still give 0.
    if (m_list->GetScrollLimit(SB_HORZ) <= 0) return 0;
    CRect window;
    m_list->GetWindowRect(&window);
    return window.Width() < ContentLength() ? m_arrowSize : 0;
}

// The sideways calls also go straight to Step, so the thumb is refreshed after each one.
void CSkinHScrollStatic::LineLeft() {
    Step(SB_LINELEFT);
}
void CSkinHScrollStatic::LineRight() {
    Step(SB_LINERIGHT);
}
void CSkinHScrollStatic::PageLeft() {
    Step(SB_PAGELEFT);
}
void CSkinHScrollStatic::PageRight() {
    Step(SB_PAGERIGHT);
}
