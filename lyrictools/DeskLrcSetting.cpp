/*
 * The page edits a working copy of the desktop lyrics' look, m_state, which is loaded from the
 * host in OnInitDialog and handed back by OnOkButton alone. The control handlers read one control
 * each into that copy and, where the change shows in the preview, invalidate the page. The repaint
 * then ends in DrawPreview, which draws from m_state and never from the controls. In the other
 * direction SelectCurrentValues sets the lists and the slider from m_state, at the start and after
 * a return to the defaults. The host is one pointer shared by the whole program, reached through
 * Host().
 */
#include "lyrictools/DeskLrcSetting.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <iterator>

#include "core/Paths.h"
#include "core/StringTable.h"
#include "coreui/InterfaceFont.h"
#include "desklyrics/DeskLyricPainter.h"
#include "lyrictools/OutlinedText.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Trackbar.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"

using namespace desklrcid;
using lyrictools::DeskLyricStyle;

namespace {

// Selected in the font list when the stored face is not among the page's fonts.
constexpr wchar_t kDefaultFace[] = L"黑体";
constexpr wchar_t kSlogan[] = L"美声美色 畅享视听新体验";
// The preview's slogan keeps this far from its sides, and is never drawn smaller than this.
constexpr int kPreviewMargin = 2;
constexpr Gdiplus::REAL kSmallestPreviewSize = 6;
// The string resource with the colour template names, which must stand in template order: a name's
// position in the list is the template's number.
constexpr UINT kColourNames = 695;

// Borrowed, never deleted here. It is read again on each Host() call, so whoever installs a host
// must install null or another one before destroying it.
lyrictools::IDeskLyricStyleHost* g_host = nullptr;

// Without a host the page sees no window and reaches nothing.
class NoDeskLyricHost : public lyrictools::IDeskLyricStyleHost {
public:
    bool WindowExists() override { return false; }
    DeskLyricStyle WindowStyle() override { return {}; }
    void ApplyStyle(const DeskLyricStyle&) override {}
    void SetWindowDirty() override {}
    void PostDesktopLyrics(int) override {}
    void CloseSettings() override {}
    RECT WorkArea() override {
        // Only the bottom edge is used on this page, as the base of the default style. The fixed
        // rectangle keeps that edge at a usable 728 when the system gives no work area.
        RECT work{};
        if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) work = RECT{0, 0, 1024, 728};
        return work;
    }
};

// Gives a host in every case, so callers need no null test.
lyrictools::IDeskLyricStyleHost& Host() {
    static NoDeskLyricHost none;
    return g_host != nullptr ? *g_host : none;
}

// Pairs the names used in the skin's ini with the control ids of the template. The entries with
// bare numbers are controls this page does nothing else with, so they have no constant.
constexpr lyrictools::PageLayout kLayouts[] = {
    {L"STATIC_SHOWSET", kShowHeading},
    {L"RADIO_HIDE", kHide},
    {L"RADIO_SHOW", kShow},
    {L"RADIO_UNLOCK", kUnlock},
    {L"RADIO_LOCK", kLock},
    {L"STATIC_TYPESET", kStyleHeading},
    {L"STATIC_FONT", 1550},
    {L"STATIC_SIZE", 1090},
    {L"STATIC_COLOR", 1495},
    {L"STATIC_TRAN", 1553},
    {L"COMBO_FONT", kFontList},
    {L"COMBO_SIZE", kSizeList},
    {L"COMBO_COLOR", kColourList},
    {L"SLIDER_TRAN", kAlpha},
    {L"BITMAP_DIVISION_TOP", kPreviewTop},
    {L"BITMAP_DIVISION_BOTTOM", kPreviewBottom},
    {L"BTNBACKDEFAULT", kDefaults},
    {L"BTNCON", kOk},
    {L"BTNCANCELA", kCancel},
    {L"BITMP_LINESHOW", 1544},
    {L"BITMAP_LOCK", 1545},
    {L"BITMAP_TYPESET", 1549},
};

// The alpha is narrowed to a BYTE, so it has to be within 0 to 255; a 256 would wrap to 0 and make
// the colour invisible. The slider's range of 1 to 255 keeps to this.
Gdiplus::Color WithAlpha(const Gdiplus::Color& colour, int alpha) {
    return Gdiplus::Color(static_cast<BYTE>(alpha), colour.GetR(), colour.GetG(), colour.GetB());
}

// Builds the fill for one part of the slogan, running from top to bottom over exactly the text's
// height, y to y + h. Equal end colours without a middle colour need no gradient and give a solid
// brush. The caller's alpha replaces the one in the template's colours.
std::unique_ptr<Gdiplus::Brush> PreviewBrush(const desklyrics::GradientColours& colours, float y, float h,
                                             int alpha) {
    if (colours.from == colours.to && !colours.blend)
        return std::make_unique<Gdiplus::SolidBrush>(WithAlpha(colours.from, alpha));
    auto brush = std::make_unique<Gdiplus::LinearGradientBrush>(
        Gdiplus::PointF(0, y), Gdiplus::PointF(0, y + h), WithAlpha(colours.from, alpha),
        WithAlpha(colours.to, alpha));
    if (colours.blend) {
        const Gdiplus::Color stops[3] = {WithAlpha(colours.from, alpha), WithAlpha(colours.mid, alpha),
                                         WithAlpha(colours.to, alpha)};
        // The middle colour sits at half the text's height; GDI+ requires the first position to be
        // 0 and the last to be 1.
        const Gdiplus::REAL positions[3] = {0.0f, 0.5f, 1.0f};
        brush->SetInterpolationColors(stops, positions, 3);
    }
    return brush;
}

}  // namespace

void CDeskLrcSetting::InstallHost(lyrictools::IDeskLyricStyleHost* host) {
    g_host = host;
}

bool CDeskLrcSetting::HasHost() {
    return g_host != nullptr;
}

CDeskLrcSetting::CDeskLrcSetting() : CSettingsPage(kTemplate) {}

// The window has to go while m_headings, which are subclassed onto its controls, are still alive;
// the base destructors run only after the members are gone.
CDeskLrcSetting::~CDeskLrcSetting() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CDeskLrcSetting::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/DeskLecSetDlgSkin.ini";
}

const CMessageTable& CDeskLrcSetting::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CDeskLrcSetting>(&CBmpBkDlg::MessageTable())
            .Control(CBN_SELCHANGE, kFontList, &CDeskLrcSetting::OnFontChange)
            .Control(CBN_SELCHANGE, kSizeList, &CDeskLrcSetting::OnSizeChange)
            .Control(CBN_SELCHANGE, kColourList, &CDeskLrcSetting::OnColourChange)
            .Command(kShow, &CDeskLrcSetting::OnShow)
            .Command(kHide, &CDeskLrcSetting::OnHide)
            .Command(kLock, &CDeskLrcSetting::OnLock)
            .Command(kUnlock, &CDeskLrcSetting::OnUnlock)
            .Command(kOk, &CDeskLrcSetting::OnOkButton)
            .Command(kCancel, &CDeskLrcSetting::OnCancelButton)
            .Command(kDefaults, &CDeskLrcSetting::OnDefaults)
            .Notify(NM_RELEASEDCAPTURE, kAlpha, &CDeskLrcSetting::OnAlphaReleased)
            .Build();
    return table;
}

BOOL CDeskLrcSetting::OnInitDialog() {
    const CString ini = GetSkinFolder() + L"/SettingsDlgRes/DestLrcSettingDlgSkin.ini";
    CSettingsPage::OnInitDialog();
    LoadBackground(ini);
    CreateButtons(this, ini);
    StartGdiplus();

    // The state comes before everything that shows it, and the lists are filled before
    // SelectCurrentValues, since a selection is a position among entries that must already exist.
    m_state = lyrictools::LoadDeskPageState(Host());
    m_headings[0].SubclassDlgItem(kShowHeading, this);
    m_headings[1].SubclassDlgItem(kStyleHeading, this);
    m_headings[2].SubclassDlgItem(kLockHeading, this);
    for (CStaticColorText& heading : m_headings) heading.SetTextColor(RGB(0, 0, 0));
    FillLists();
    SelectCurrentValues();
    PlaceControls(ini, kLayouts);
    // Only a show value of exactly 1 counts as shown, while any lock value other than 0 counts as
    // locked.
    CheckRadioButton(kShow, kHide, m_state.show == 1 ? kShow : kHide);
    CheckRadioButton(kLock, kUnlock, m_state.style.locked != 0 ? kLock : kUnlock);
    return TRUE;
}

// Each list is used by position later, so the order of adding matters. Sizes go in ascending steps
// of one, which makes entry i the size kDeskMinFontSize + i. Emptying the lists first keeps a
// second call from doubling the entries.
void CDeskLrcSetting::FillLists() {
    FillFontList(kFontList);
    SendDlgItemMessage(kSizeList, CB_RESETCONTENT);
    for (int size = lyrictools::kDeskMinFontSize; size <= lyrictools::kDeskMaxFontSize; ++size) {
        CString text;
        text.Format(L"%d", size);
        SendDlgItemMessage(kSizeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    }
    SendDlgItemMessage(kColourList, CB_RESETCONTENT);
    for (const CString& name : lyrictools::SplitTerminatedNames(LoadResString(kColourNames)))
        SendDlgItemMessage(kColourList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
}

// Sets the controls from m_state and fills in values that were never stored. In Win32 a selection
// made by message sends no CBN_SELCHANGE, so this does not run the change handlers or mark the
// state as changed.
void CDeskLrcSetting::SelectCurrentValues() {
    const CString face(m_state.style.face);
    auto found = std::find(m_fonts.begin(), m_fonts.end(), face);
    if (found != m_fonts.end()) {
        m_state.selectedFace = *found;
    } else {
        // The stored face stays selected for OK even though the list shows the default face.
        found = std::find(m_fonts.begin(), m_fonts.end(), CString(kDefaultFace));
    }
    // The position in m_fonts serves as the list position, so both must keep the same order. With
    // neither face found, -1 leaves the list without a selection.
    SendDlgItemMessage(kFontList, CB_SETCURSEL, found != m_fonts.end() ? found - m_fonts.begin() : -1);
    // The value -1 stands for "not set". The replacement goes into m_state and not just into the
    // list, because DrawPreview reads m_state and draws nothing for a size of 0 or less.
    if (m_state.fontSize == -1) m_state.fontSize = 62;
    SendDlgItemMessage(kSizeList, CB_SETCURSEL, m_state.fontSize - lyrictools::kDeskMinFontSize);
    if (m_state.style.colourTemplate == -1) m_state.style.colourTemplate = 0;
    SendDlgItemMessage(kColourList, CB_SETCURSEL, m_state.style.colourTemplate);
    // The range is set before the position, as a trackbar limits a position to its current range:
    // with the usual 0 to 100, an alpha of 200 would end up as 100.
    SendDlgItemMessage(kAlpha, TBM_SETRANGEMIN, FALSE, 1);
    SendDlgItemMessage(kAlpha, TBM_SETRANGEMAX, TRUE, 255);
    SendDlgItemMessage(kAlpha, TBM_SETPOS, TRUE, m_state.style.alpha);
}

void CDeskLrcSetting::OnFontChange() {
    m_state.selectedFace = ListText(kFontList);
    m_state.style.face = m_state.selectedFace.str();
    m_state.changed = true;
    Invalidate();
}

void CDeskLrcSetting::OnSizeChange() {
    // The size is read from the entry's text, not its position. Text without a number gives 0, for
    // which DrawPreview draws nothing.
    m_state.fontSize = static_cast<int>(std::wcstol(ListText(kSizeList).GetString(), nullptr, 10));
    m_state.changed = true;
    Invalidate();
}

void CDeskLrcSetting::OnColourChange() {
    m_state.style.colourTemplate = static_cast<int>(SendDlgItemMessage(kColourList, CB_GETCURSEL));
    m_state.changed = true;
    Invalidate();
}

// Runs when the slider lets go of the mouse, so the preview is redrawn once at the end of a drag
// rather than at every step.
void CDeskLrcSetting::OnAlphaReleased(NMHDR* /*header*/, LRESULT* result) {
    m_state.style.alpha = static_cast<int>(SendDlgItemMessage(kAlpha, TBM_GETPOS));
    m_state.changed = true;
    Invalidate();
    if (result != nullptr) *result = 0;
}

// Closing comes last, and nothing of the page is touched after it, so the host is free to take the
// page down in that call.
void CDeskLrcSetting::OnOkButton() {
    lyrictools::ApplyDeskPage(m_state, Host());
    Host().CloseSettings();
}

void CDeskLrcSetting::OnCancelButton() {
    Host().CloseSettings();
}

// Copies the style field by field so that the lock setting, like the show setting, stays as the
// user has it. The defaults reach only m_state; OK is still needed to apply them.
void CDeskLrcSetting::OnDefaults() {
    const DeskLyricStyle defaults = lyrictools::DeskDefaultStyle(Host().WorkArea().bottom);
    DeskLyricStyle& style = m_state.style;
    style.height = defaults.height;
    style.face = defaults.face;
    style.colourTemplate = defaults.colourTemplate;
    style.fontStyle = defaults.fontStyle;
    style.doubleLine = defaults.doubleLine;
    style.alpha = defaults.alpha;
    // The default style holds a height, not a font size, so the size is worked out from it before
    // SelectCurrentValues looks it up in the list.
    m_state.fontSize = lyrictools::DeskFontSizeForHeight(style.height, style.doubleLine);
    m_state.changed = true;
    SelectCurrentValues();
    Invalidate();
}

// The preview lies between the two divider bitmaps: from the lower edge of the top one to the
// upper edge of the bottom one, starting at the top one's left side. Its width is the client width
// less 30, so a client 400 wide gives 370. If the dividers meet or overlap, the height becomes 0
// rather than negative, and DrawPreview skips it.
RECT CDeskLrcSetting::PreviewRect() const {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    RECT top{};
    RECT bottom{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, kPreviewTop), &top);
    ::GetWindowRect(::GetDlgItem(m_hWnd, kPreviewBottom), &bottom);
    POINT topLeft{top.left, top.bottom};
    POINT bottomEdge{bottom.left, bottom.top};
    ::ScreenToClient(m_hWnd, &topLeft);
    ::ScreenToClient(m_hWnd, &bottomEdge);
    return RECT{topLeft.x, topLeft.y, topLeft.x + (client.right - 30), std::max(topLeft.y, bottomEdge.y)};
}

// The base page paints first, because the preview would otherwise be covered by it.
void CDeskLrcSetting::OnPaint() {
    CSettingsPage::OnPaint();
    CClientDC dc(this);
    DrawPreview(dc.m_hDC);
}

void CDeskLrcSetting::DrawPreview(HDC dc) {
    const RECT area = PreviewRect();
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0 || m_state.fontSize <= 0) return;
    // All drawing goes to a bitmap that is copied to the screen in one step, so the cleared
    // background never flickers through. The opaque white also gives a translucent style something
    // to blend with.
    Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics g(&bitmap);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    g.Clear(Gdiplus::Color(255, 255, 255, 255));

    const Gdiplus::FontFamily family(m_state.style.face.c_str());
    // A size too big for the preview shows the slogan smaller, whole, rather than cut at the preview's edge.
    auto size = static_cast<Gdiplus::REAL>(m_state.fontSize);
    Gdiplus::RectF bounds;
    // Takes the current size and leaves the outline's extent in bounds, so it has to run again
    // after each change of size.
    const auto measure = [&] {
        Gdiplus::GraphicsPath path;
        path.AddString(kSlogan, static_cast<INT>(std::size(kSlogan) - 1), &family, Gdiplus::FontStyleRegular,
                       size, Gdiplus::PointF(0, 0), nullptr);
        path.GetBounds(&bounds);
    };
    measure();
    const auto room = static_cast<Gdiplus::REAL>(width - 2 * kPreviewMargin);
    if (bounds.Width > room && bounds.Width > 0 && room > 0) {
        // Starts from the size that proportion suggests, then goes down by one until the measured
        // width fits, since rounding can leave the first guess too wide. With size 62, a width of
        // 400 and room for 296, 62 * 296 / 400 = 45.88 gives 45 as the first try.
        for (size = std::floor(size * room / bounds.Width); size > kSmallestPreviewSize; size -= 1) {
            measure();
            if (bounds.Width <= room) break;
        }
    }
    // Centres the text; where it is larger than the preview, it starts at the left or top edge
    // instead of at a negative offset.
    const Gdiplus::RectF box(std::max(0.0f, (width - bounds.Width) / 2),
                             std::max(0.0f, (height - bounds.Height) / 2), bounds.Width, bounds.Height);

    const int alpha = m_state.style.alpha;
    desklyrics::ColourTemplate colours = desklyrics::GetColourTemplate(m_state.style.colourTemplate);
    if (m_state.style.colourTemplate == 1) {
        // The preview's own sung colours for template 1: a plain two-colour gradient.
        colours.sung = desklyrics::GradientColours{Gdiplus::Color(160, 239, 245),
                                                   Gdiplus::Color(58, 221, 234), false, Gdiplus::Color()};
    }
    const auto sung = PreviewBrush(colours.sung, box.Y, box.Height, alpha);
    const auto unsung = PreviewBrush(colours.unsung, box.Y, box.Height, alpha);
    // The outline takes the style's alpha too, so it fades together with the fill.
    const Gdiplus::SolidBrush outline(Gdiplus::Color(static_cast<BYTE>(alpha), 64, 64, 64));
    const Gdiplus::Font font(m_state.style.face.c_str(), size, m_state.style.fontStyle, Gdiplus::UnitPixel);
    // The share of the text drawn as sung, chosen so that the colours change at the middle of the
    // preview. Centred text splits at its own half. Text that is wider starts at the left edge, so
    // in a preview 300 wide a text of 400 splits at 150 / 400 = 0.375.
    const float split = box.Width < width ? 0.5f : (width * 0.5f) / box.Width;
    lyrictools::DrawOutlinedPart(g, kSlogan, box, bounds, font, 0.0f, split, *sung, outline);
    lyrictools::DrawOutlinedPart(g, kSlogan, box, bounds, font, split, 1.0f, *unsung, outline);

    Gdiplus::Graphics screen(dc);
    // Giving width and height copies the bitmap pixel for pixel; without them GDI+ would scale it
    // by the ratio of the bitmap's and the screen's resolutions.
    screen.DrawImage(&bitmap, static_cast<INT>(area.left), static_cast<INT>(area.top), width, height);
}
