/*
 * Runs the colour dialog around one current colour, held twice: as RGB in m_colour and as hue,
 * luminance and saturation in m_hls. Swatch clicks, drags in the field or bar and typing in the
 * edits each set one form, derive the other, refresh the edits and invalidate the window, and
 * OnPaint then draws from those two members. OnInitDialog must measure the template's frames
 * first, because painting, hit testing and the split between the small and the full dialog rest on
 * those rectangles. Writing an edit raises its change notification, so m_updating is set around
 * such writes to stop the handlers from answering themselves.
 */
#include "platform/mfc/CColorDialog.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gdi/Gdi.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"

namespace mfc {

namespace {

// One full turn of hue, and the top of luminance and saturation; hue 240 is the same as hue 0.
constexpr int kScale = 240;

// Gives one channel at position t on the hue circle: it rises from p to q over the first sixth,
// stays at q up to one half, falls back to p by two thirds and rests there. The wrap corrects a
// single turn, which is enough for the offsets of a third that HlsToRgb passes.
double HueToChannel(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

}  // namespace

// Luminance is the middle of the strongest and weakest channel, and the hue is measured from the
// strongest. RGB(255, 128, 0) has high 1 and low 0, so lum is 120 and sat 240; its hue is 0.502 /
// 6 of a turn, which rounds to 20.
Hls RgbToHls(COLORREF colour) {
    const double r = GetRValue(colour) / 255.0;
    const double g = GetGValue(colour) / 255.0;
    const double b = GetBValue(colour) / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double l = (high + low) / 2;
    Hls out;
    out.lum = static_cast<int>(std::lround(l * kScale));
    // A grey has no hue, and the divisions below would be by 0, so it gets fixed values and leaves
    // here.
    if (high == low) {
        out.hue = 160;
        out.sat = 0;
        return out;
    }
    const double d = high - low;
    const double s = l <= 0.5 ? d / (high + low) : d / (2 - high - low);
    double h = 0;
    // Comparing doubles exactly works because high is a copy of one of the three. Adding 6 keeps a
    // red that leans to blue from getting a negative hue.
    if (high == r)
        h = (g - b) / d + (g < b ? 6 : 0);
    else if (high == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    h /= 6;
    // Rounding can reach 240, which has to become 0: RGB(255, 0, 1) gives 239.84, then 240, then
    // 0.
    out.hue = static_cast<int>(std::lround(h * kScale)) % kScale;
    out.sat = static_cast<int>(std::lround(s * kScale));
    return out;
}

// Out-of-range parts are clamped first. For {160, 120, 240} q is 1 and p is 0; the blue channel, a
// third of a turn back, lands at 1/3 and gets q, while red and green get p, which makes RGB(0, 0,
// 255).
COLORREF HlsToRgb(Hls hls) {
    const double h = std::clamp(hls.hue, 0, kScale) % kScale / static_cast<double>(kScale);
    const double l = std::clamp(hls.lum, 0, kScale) / static_cast<double>(kScale);
    const double s = std::clamp(hls.sat, 0, kScale) / static_cast<double>(kScale);
    if (s == 0) {
        const BYTE v = static_cast<BYTE>(std::lround(l * 255));
        return RGB(v, v, v);
    }
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    const auto channel = [&](double t) {
        return static_cast<BYTE>(std::lround(HueToChannel(p, q, t) * 255));
    };
    return RGB(channel(h + 1.0 / 3), channel(h), channel(h - 1.0 / 3));
}

}  // namespace mfc

namespace {

// The basic colours: five luminances of eight hues, then a row of greys.
const std::array<COLORREF, CColorDialog::kBasicColumns * CColorDialog::kBasicRows>& BasicColours() {
    // Filled once, on the first call. Five rows of 8 hues and 8 greys make exactly the 48 entries,
    // in the row-major order that GridCell and GridIndex count in.
    static const auto colours = [] {
        std::array<COLORREF, CColorDialog::kBasicColumns * CColorDialog::kBasicRows> out{};
        const int hues[CColorDialog::kBasicColumns] = {0, 20, 40, 80, 120, 160, 190, 220};
        const int lums[] = {200, 160, 120, 80, 40};
        size_t i = 0;
        for (int lum : lums)
            for (int hue : hues) out[i++] = mfc::HlsToRgb({hue, lum, 240});
        for (int column = 0; column < CColorDialog::kBasicColumns; ++column) {
            // Steps from black at column 0 over 36 at column 1 to 255 at column 7.
            const BYTE v = static_cast<BYTE>(column * 255 / (CColorDialog::kBasicColumns - 1));
            out[i++] = RGB(v, v, v);
        }
        return out;
    }();
    return colours;
}

// The right and bottom edges are outside, so an empty rectangle contains no point.
bool Inside(const RECT& r, CPoint p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Multiplying before dividing spreads the leftover pixels over the cells. In an area 100 wide with
// 8 columns, column 1 runs from 12 to 25 and column 2 from 25 to 37, before the gap is cut off.
RECT GridCell(const RECT& area, int columns, int rows, int index) {
    const int column = index % columns;
    const int row = index / columns;
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    RECT cell{area.left + column * w / columns, area.top + row * h / rows,
              area.left + (column + 1) * w / columns, area.top + (row + 1) * h / rows};
    // A gap between the swatches.
    cell.left += 2;
    cell.top += 2;
    cell.right -= 2;
    cell.bottom -= 2;
    return cell;
}

// Returns -1 outside the area; a click in the gap between swatches still counts for a cell.
// Rounding can differ from GridCell by a pixel at a cell's edge (x 12 of 100 falls in column 0),
// which the gap hides.
int GridIndex(const RECT& area, int columns, int rows, CPoint point) {
    if (!Inside(area, point)) return -1;
    const int column = (point.x - area.left) * columns / std::max<LONG>(1, area.right - area.left);
    const int row = (point.y - area.top) * rows / std::max<LONG>(1, area.bottom - area.top);
    return std::clamp(row, 0, rows - 1) * columns + std::clamp(column, 0, columns - 1);
}

// The grey fill shows as a one-pixel border around the colour, so that a light swatch still has an
// outline.
void DrawSwatch(HDC hdc, const RECT& cell, COLORREF colour) {
    gdi::FillSolidRect(hdc, cell, RGB(128, 128, 128));
    const RECT inner{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
    gdi::FillSolidRect(hdc, inner, colour);
}

}  // namespace

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent)
    : CDialog(kColorDialogTemplate, parent) {
    m_cc.hwndOwner = parent != nullptr ? parent->m_hWnd : nullptr;
    m_cc.rgbResult = initial;
    // An initial colour of 0 needs no flag, since OnInitDialog starts from black without it.
    m_cc.Flags = flags | (initial != 0 ? CC_RGBINIT : 0);
}

// Hands out the static array itself, so a colour written through the pointer is there for later
// dialogs.
COLORREF* CColorDialog::GetSavedCustomColors() {
    static COLORREF colours[kCustomCount] = {
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    return colours;
}

// An index outside the table gives black instead of reading past it.
COLORREF CColorDialog::BasicColor(int index) {
    const auto& colours = BasicColours();
    return index >= 0 && static_cast<size_t>(index) < colours.size() ? colours[static_cast<size_t>(index)]
                                                                     : 0;
}

// Chosen anew on each call. A caller's array must have kCustomCount entries, because painting
// reads that many and OnAddCustom can write to each of them.
COLORREF* CColorDialog::Custom() const {
    return m_cc.lpCustColors != nullptr ? m_cc.lpCustColors : GetSavedCustomColors();
}

const CMessageTable& CColorDialog::MessageTable() {
    // The three edits of a group share a handler, which reads the whole group again whichever edit
    // changed.
    static const CMessageTable table = CMessageTable::Builder<CColorDialog>(&CDialog::MessageTable())
                                           .Control(EN_CHANGE, IDC_COLORDLG_RED, &CColorDialog::OnRgbChange)
                                           .Control(EN_CHANGE, IDC_COLORDLG_GREEN, &CColorDialog::OnRgbChange)
                                           .Control(EN_CHANGE, IDC_COLORDLG_BLUE, &CColorDialog::OnRgbChange)
                                           .Control(EN_CHANGE, IDC_COLORDLG_HUE, &CColorDialog::OnHlsChange)
                                           .Control(EN_CHANGE, IDC_COLORDLG_SAT, &CColorDialog::OnHlsChange)
                                           .Control(EN_CHANGE, IDC_COLORDLG_LUM, &CColorDialog::OnHlsChange)
                                           .Command(IDC_COLORDLG_ADD, &CColorDialog::OnAddCustom)
                                           .Command(IDC_COLORDLG_DEFINE, &CColorDialog::OnDefine)
                                           .Build();
    return table;
}

// m_cc can be filled after construction, as ChooseColor does, so the owner is turned into the
// parent here; a parent that is already set wins.
INT_PTR CColorDialog::DoModal() {
    if (m_cc.hwndOwner != nullptr && m_pParentWnd == nullptr) m_pParentWnd = CWnd::FromHandle(m_cc.hwndOwner);
    return CDialog::DoModal();
}

// Yields the frame's place in client coordinates, or an empty rectangle if the template lacks the
// control; nothing can then be hit there.
RECT CColorDialog::AreaOf(int id) const {
    RECT r{};
    if (CWnd* frame = GetDlgItem(id)) {
        frame->GetWindowRect(&r);
        ScreenToClient(&r);
        // The frames only place the areas.
        frame->ShowWindow(SW_HIDE);
    }
    return r;
}

// The areas come before OnDefine and ShowFullPart, which compare controls with m_field.left. The
// colour is set last, so one passed to SetCurrentColor before DoModal is replaced here; a starting
// colour belongs in m_cc.rgbResult with CC_RGBINIT.
BOOL CColorDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Its caption, title and close box are drawn here, also where no window manager would draw them.
    ui::SetFrameDrawnByProgram(m_hWnd, TRUE);
    m_basic = AreaOf(IDC_COLORDLG_BASIC);
    m_custom = AreaOf(IDC_COLORDLG_CUSTOM);
    m_field = AreaOf(IDC_COLORDLG_FIELD);
    m_lumBar = AreaOf(IDC_COLORDLG_LUMBAR);
    m_preview = AreaOf(IDC_COLORDLG_PREVIEW);
    // The loop needs the six edit ids to stay consecutive, from hue to blue.
    for (int id = IDC_COLORDLG_HUE; id <= IDC_COLORDLG_BLUE; ++id) SendDlgItemMessage(id, EM_LIMITTEXT, 3);
    m_full = false;
    if (m_cc.Flags & CC_FULLOPEN)
        OnDefine();
    else {
        ShowFullPart(false);
        if (CWnd* define = GetDlgItem(IDC_COLORDLG_DEFINE))
            define->EnableWindow((m_cc.Flags & CC_PREVENTFULLOPEN) == 0);
    }
    SetCurrentColor((m_cc.Flags & CC_RGBINIT) ? m_cc.rgbResult : 0);
    return TRUE;
}

// Opening goes one way: m_full returns to false only in OnInitDialog, so the button is disabled
// once used.
void CColorDialog::OnDefine() {
    if (m_full || (m_cc.Flags & CC_PREVENTFULLOPEN)) return;
    m_full = true;
    ShowFullPart(true);
    if (CWnd* define = GetDlgItem(IDC_COLORDLG_DEFINE)) define->EnableWindow(FALSE);
    Repaint();
}

void CColorDialog::ShowFullPart(bool show) {
    // The controls right of the grids (edits, their labels, the add button); the frames stay hidden.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        // These frames were hidden by AreaOf and must stay so, or they would cover what OnPaint
        // draws in their place.
        if (id == IDC_COLORDLG_FIELD || id == IDC_COLORDLG_LUMBAR || id == IDC_COLORDLG_PREVIEW) continue;
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
        // Position alone decides: a control belongs to the full part when it starts at or right of
        // the field's left edge, so moving one in the template can change its group.
        if (r.left >= m_field.left) ::ShowWindow(child, show ? SW_SHOW : SW_HIDE);
    }
}

// Drops the top byte, so that m_colour is a plain RGB value.
void CColorDialog::SetCurrentColor(COLORREF colour) {
    m_colour = colour & 0x00FFFFFFu;
    m_hls = mfc::RgbToHls(m_colour);
    ShowValues();
    Repaint();
}

// m_hls keeps the values given and isn't recomputed from the rounded RGB. Otherwise dragging down
// to saturation 0 would make the hue jump to 160, the value RgbToHls gives greys.
void CColorDialog::SetFromHls(mfc::Hls hls) {
    m_hls = {std::clamp(hls.hue, 0, 239), std::clamp(hls.lum, 0, 240), std::clamp(hls.sat, 0, 240)};
    m_colour = mfc::HlsToRgb(m_hls);
    ShowValues();
    Repaint();
}

void CColorDialog::ShowValues() {
    if (m_hWnd == nullptr) return;
    m_updating = true;
    const auto show = [&](int id, int value) {
        BOOL ok = FALSE;
        // An edit that already shows the value is left alone. The ok test is needed because an
        // empty edit also reads as 0 and would otherwise stay empty when 0 is due.
        if (static_cast<int>(GetDlgItemInt(id, &ok, FALSE)) != value || !ok)
            SetDlgItemInt(id, static_cast<UINT>(value), FALSE);
    };
    show(IDC_COLORDLG_HUE, m_hls.hue);
    show(IDC_COLORDLG_SAT, m_hls.sat);
    show(IDC_COLORDLG_LUM, m_hls.lum);
    show(IDC_COLORDLG_RED, GetRValue(m_colour));
    show(IDC_COLORDLG_GREEN, GetGValue(m_colour));
    show(IDC_COLORDLG_BLUE, GetBValue(m_colour));
    m_updating = false;
}

// Writes just the other three edits, so the text being typed isn't replaced under the user. An
// empty edit counts as 0, and 300 counts as 255 while still shown as 300.
void CColorDialog::OnRgbChange() {
    if (m_updating) return;
    const auto value = [&](int id) {
        return static_cast<BYTE>(std::min<UINT>(GetDlgItemInt(id, nullptr, FALSE), 255));
    };
    m_colour = RGB(value(IDC_COLORDLG_RED), value(IDC_COLORDLG_GREEN), value(IDC_COLORDLG_BLUE));
    m_hls = mfc::RgbToHls(m_colour);
    m_updating = true;
    SetDlgItemInt(IDC_COLORDLG_HUE, static_cast<UINT>(m_hls.hue), FALSE);
    SetDlgItemInt(IDC_COLORDLG_SAT, static_cast<UINT>(m_hls.sat), FALSE);
    SetDlgItemInt(IDC_COLORDLG_LUM, static_cast<UINT>(m_hls.lum), FALSE);
    m_updating = false;
    Repaint();
}

void CColorDialog::OnHlsChange() {
    if (m_updating) return;
    const auto value = [&](int id, int high) {
        // The inner limit is applied while the number is still unsigned, so the cast to int can't
        // turn a huge value negative.
        return std::min<int>(static_cast<int>(std::min<UINT>(GetDlgItemInt(id, nullptr, FALSE), 1000)), high);
    };
    // Hls is ordered hue, luminance, saturation, unlike the order of the edits' ids.
    m_hls = {value(IDC_COLORDLG_HUE, 239), value(IDC_COLORDLG_LUM, 240), value(IDC_COLORDLG_SAT, 240)};
    m_colour = mfc::HlsToRgb(m_hls);
    m_updating = true;
    SetDlgItemInt(IDC_COLORDLG_RED, GetRValue(m_colour), FALSE);
    SetDlgItemInt(IDC_COLORDLG_GREEN, GetGValue(m_colour), FALSE);
    SetDlgItemInt(IDC_COLORDLG_BLUE, GetBValue(m_colour), FALSE);
    m_updating = false;
    Repaint();
}

// The slot after 15 is 0 again, so a seventeenth colour in a row replaces the first.
void CColorDialog::OnAddCustom() {
    Custom()[m_nextCustom] = m_colour;
    m_nextCustom = (m_nextCustom + 1) % kCustomCount;
    Repaint();
}

// Until this runs m_cc.rgbResult keeps its earlier value, so a cancelled dialog doesn't report the
// colour being tried.
void CColorDialog::OnOK() {
    m_cc.rgbResult = m_colour;
    EndDialog(IDOK);
}

RECT CColorDialog::BasicCell(int index) const {
    return GridCell(m_basic, kBasicColumns, kBasicRows, index);
}

RECT CColorDialog::CustomCell(int index) const {
    // Two rows of 8 hold the 16 slots; OnLButtonDown passes the same row count for its hit test.
    return GridCell(m_custom, kBasicColumns, 2, index);
}

void CColorDialog::Repaint() {
    // The window check lets SetCurrentColor run before the dialog exists.
    if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Taking 1 off the size lets the last pixel reach the end of the scale: in a field 200 wide, x 199
// gives hue 239. Saturation is 240 at the top and 0 at the bottom. Clamping holds the value at the
// edge while the mouse is dragged outside.
void CColorDialog::TrackField(CPoint point) {
    const int w = std::max<LONG>(1, m_field.right - m_field.left - 1);
    const int h = std::max<LONG>(1, m_field.bottom - m_field.top - 1);
    const int x = std::clamp<LONG>(point.x - m_field.left, 0, w);
    const int y = std::clamp<LONG>(point.y - m_field.top, 0, h);
    SetFromHls({x * 239 / w, m_hls.lum, 240 - y * 240 / h});
}

void CColorDialog::TrackLum(CPoint point) {
    const int h = std::max<LONG>(1, m_lumBar.bottom - m_lumBar.top - 1);
    const int y = std::clamp<LONG>(point.y - m_lumBar.top, 0, h);
    SetFromHls({m_hls.hue, 240 - y * 240 / h, m_hls.sat});
}

void CColorDialog::OnLButtonDown(UINT, CPoint point) {
    if (const int basic = GridIndex(m_basic, kBasicColumns, kBasicRows, point); basic >= 0) {
        SetCurrentColor(BasicColor(basic));
        return;
    }
    if (const int custom = GridIndex(m_custom, kBasicColumns, 2, point); custom >= 0) {
        SetCurrentColor(Custom()[custom]);
        // Clicking a slot also selects it as the one that the next added colour overwrites.
        m_nextCustom = custom;
        return;
    }
    if (!m_full) return;
    if (Inside(m_field, point)) {
        m_drag = Drag::Field;
        TrackField(point);
    } else if (Inside(m_lumBar, point)) {
        m_drag = Drag::LumBar;
        TrackLum(point);
    } else {
        return;
    }
    // With the capture, moves and the button's release still arrive when the mouse leaves the
    // window, so the drag gets its end.
    SetCapture();
}

void CColorDialog::OnMouseMove(UINT, CPoint point) {
    if (m_drag == Drag::Field) TrackField(point);
    if (m_drag == Drag::LumBar) TrackLum(point);
}

void CColorDialog::OnLButtonUp(UINT, CPoint) {
    // Clicks on a swatch never took the capture, so there is none to release for them.
    if (m_drag == Drag::None) return;
    m_drag = Drag::None;
    ReleaseCapture();
}

void CColorDialog::PaintField(HDC hdc) const {
    const int w = m_field.right - m_field.left;
    const int h = m_field.bottom - m_field.top;
    if (w <= 0 || h <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run from top to bottom, so row y of the bitmap is row y of
    // the field.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) return;
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < h; ++y) {
        const int sat = 240 - y * 240 / std::max(1, h - 1);
        for (int x = 0; x < w; ++x) {
            // The field shows every hue and saturation at the middle luminance.
            const COLORREF c = mfc::HlsToRgb({x * 239 / std::max(1, w - 1), 120, sat});
            // The bitmap keeps red in the high byte and blue in the low one, the reverse of a
            // COLORREF. Rows of 32-bit pixels have no padding, so y * w + x finds the pixel.
            pixels[y * w + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    }
    const HDC memory = CreateCompatibleDC(hdc);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(hdc, m_field.left, m_field.top, w, h, memory, 0, 0, SRCCOPY);
    // The bitmap has to be out of the memory DC before it can be deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

void CColorDialog::OnPaint() {
    PAINTSTRUCT ps;
    const HDC hdc = BeginPaint(m_hWnd, &ps);
    if (hdc == nullptr) return;
    for (int i = 0; i < kBasicColumns * kBasicRows; ++i) DrawSwatch(hdc, BasicCell(i), BasicColor(i));
    for (int i = 0; i < kCustomCount; ++i) DrawSwatch(hdc, CustomCell(i), Custom()[i]);
    if (m_full) {
        PaintField(hdc);
        const int w = m_field.right - m_field.left;
        const int h = m_field.bottom - m_field.top;
        if (w > 0 && h > 0) {
            // The reverse of TrackField: in a field 240 wide, hue 120 gives 120 * 239 / 239, which
            // is 120 pixels from the left.
            const int x = m_field.left + m_hls.hue * (w - 1) / 239;
            const int y = m_field.top + (240 - m_hls.sat) * (h - 1) / 240;
            const RECT cross{x - 3, y - 3, x + 4, y + 4};
            DrawFocusRect(hdc, &cross);
        }
        const int barHeight = m_lumBar.bottom - m_lumBar.top;
        for (int y = 0; y < barHeight; ++y) {
            // Uses the same scale as TrackLum, so a click picks the luminance drawn at that
            // height.
            const int lum = 240 - y * 240 / std::max(1, barHeight - 1);
            const RECT row{m_lumBar.left, m_lumBar.top + y, m_lumBar.right, m_lumBar.top + y + 1};
            gdi::FillSolidRect(hdc, row, mfc::HlsToRgb({m_hls.hue, lum, m_hls.sat}));
        }
        DrawSwatch(hdc, m_preview, m_colour);
    }
    EndPaint(m_hWnd, &ps);
}

// Works on a copy of cc and writes back just the result, and only on OK. The copy also replaces
// the constructor's flags, so the caller must set CC_RGBINIT for its rgbResult to be the starting
// colour. Custom colours go straight into the caller's array, even if the dialog is then
// cancelled.
BOOL ChooseColor(CHOOSECOLOR* cc) {
    if (cc == nullptr) return FALSE;
    CColorDialog dialog;
    dialog.m_cc = *cc;
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK) cc->rgbResult = dialog.m_cc.rgbResult;
    return result == IDOK ? TRUE : FALSE;
}
