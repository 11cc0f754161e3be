#include "lyrictools/LyricSettingDlg.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "core/AbsentNeighbour.h"
#include "core/Paths.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "lyrics/LyricFileName.h"
#include "lyrictools/OutlinedText.h"
#include "online/UrlConfig.h"
#include "platform/controls/UpDown.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"

using namespace lyricpageid;
using lyrictools::LyricStyle;

namespace {

constexpr wchar_t kSample[] = L"美声美色 畅享视听新体验";
constexpr wchar_t kFirstLine[] = L"美声美色";
constexpr wchar_t kSecondLine[] = L"畅享视听新体验";

// The page's host while the settings window has installed none.
class CAbsentLyricPageHost final : public lyrictools::ILyricPageHost {
public:
    lyrictools::ILyricStyleTarget* StyleTarget() override {
        LogAbsentNeighbour("ILyricPageHost", "StyleTarget");
        return nullptr;
    }
    bool IsMember() override {
        LogAbsentNeighbour("ILyricPageHost", "IsMember");
        return false;
    }
    void OpenInBrowser(const CString&) override { LogAbsentNeighbour("ILyricPageHost", "OpenInBrowser"); }
    void ShowMemberNotice(CWnd*) override { LogAbsentNeighbour("ILyricPageHost", "ShowMemberNotice"); }
    void CloseSettings() override { LogAbsentNeighbour("ILyricPageHost", "CloseSettings"); }
};

lyrictools::ILyricPageHost* g_host = nullptr;

lyrictools::ILyricPageHost& Host() {
    static CAbsentLyricPageHost absent;
    return g_host != nullptr ? *g_host : absent;
}

constexpr lyrictools::PageLayout kLayouts[] = {
    {L"STATIC_TIP_SHOWMODULE", kShowCaption},
    {L"RADIO_SHOW", kShow},
    {L"RADIO_HIDE", kHide},
    {L"STATIC_PROMPT", kPromptCaption},
    {L"STATIC_TIP_LYRICSETTINGS", kStyleCaption},
    {L"STATIC_TIPMODE", 1542},
    {L"STATIC_MT", kManualCaption},
    {L"STATIC_TIP_LYRICMORESETTINGS", kMoreCaption},
    {L"STATIC_TIP_FONTSIZE", 1230},
    {L"COMBO_FONTSIZE", kSizeList},
    {L"STATIC_TEXTTOP", 1264},
    {L"EDIT_TEXTTOP", kTextTop},
    {L"SPIN1", kSpin},
    {L"STATIC_FONT", 1545},
    {L"COMBO_FONTTYPE", kFontList},
    {L"CHK_ISBLOD", kBold},
    {L"STATIC_TIP_SHOWLINES", 1350},
    {L"COMBO_LINESNUM", kLineList},
    {L"STATIC_TIP_FONTCLR", 1238},
    {L"BTN_FONTCLR", kFontColour},
    {L"STATIC_TIP_BGCLR", 1239},
    {L"BTN_SCROLLCLR", kScrollColour},
    {L"STATIC_TIP_LYRICPRIVEW", 1356},
    {L"PICTURE_CANVAS", kPreview},
    {L"STATIC_TIP_GRADEVIEWTPYE", kScoringCaption},
    {L"RADIO_KTV", kKtvRadio},
    {L"RADIO_GAME", kGameRadio},
    {L"BITMAPMODE_GAME", kGamePicture},
    {L"BITMAPMODE_KTV", kKtvPicture},
    {L"BMO_TOPONE", 1539},
    {L"BMP_TOPTWO", 1540},
    {L"BMP_TOPTHREE", 1543},
    {L"IDOK", IDOK},
    {L"IDCANCEL", IDCANCEL},
};

struct TemplateButton {
    int id;
    const wchar_t* section;
};
constexpr TemplateButton kTemplateButtons[] = {
    {65377, L"BTN_TEMPLATEBLUE"},  {65378, L"BTN_TEMPLATEPURPLE"}, {65379, L"BTN_TEMPLATEBROWN"},
    {65380, L"BTN_TEMPLATEGREEN"}, {65381, L"BTN_TEMPLATERED"},    {65382, L"BTN_TEMPLATEBLACK"},
};

CString Number(int value) {
    CString text;
    text.Format(L"%d", value);
    return text;
}

Gdiplus::Color Opaque(int colourRef) {
    const auto c = static_cast<COLORREF>(colourRef);
    return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

void CLyricPreviewCanvas::OnPaint() {
    CPaintDC dc(this);
    ++paints;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (draw) draw(dc.m_hDC, client.right - client.left, client.bottom - client.top);
}

void CLyricSettingDlg::InstallHost(lyrictools::ILyricPageHost* host) {
    g_host = host;
}

bool CLyricSettingDlg::HasHost() {
    return g_host != nullptr;
}

CLyricSettingDlg::CLyricSettingDlg() : CSettingsPage(kTemplate) {}

CLyricSettingDlg::~CLyricSettingDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CLyricSettingDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

const CMessageTable& CLyricSettingDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CLyricSettingDlg>(&CBmpBkDlg::MessageTable())
            .Command(kShow, &CLyricSettingDlg::OnShow)
            .Command(kHide, &CLyricSettingDlg::OnHide)
            .Control(CBN_SELCHANGE, kFontList, &CLyricSettingDlg::OnFontChange)
            .Control(CBN_SELCHANGE, kSizeList, &CLyricSettingDlg::OnSizeChange)
            .Control(CBN_SELCHANGE, kLineList, &CLyricSettingDlg::OnLinesChange)
            .Command(kBold, &CLyricSettingDlg::OnBold)
            .Notify(UDN_DELTAPOS, kSpin, &CLyricSettingDlg::OnSpin)
            .Command(kFontColour, &CLyricSettingDlg::OnFontColour)
            .Command(kScrollColour, &CLyricSettingDlg::OnScrollColour)
            .Command(kKtvRadio, &CLyricSettingDlg::OnKtv)
            .Command(kGameRadio, &CLyricSettingDlg::OnGame)
            .Command(kKtvPicture, &CLyricSettingDlg::OnKtvPicture)
            .Command(kGamePicture, &CLyricSettingDlg::OnGamePicture)
            .CommandRange(kFirstTemplate, kLastTemplate, &CLyricSettingDlg::OnTemplate)
            .Command(kDownloadFont, &CLyricSettingDlg::OnDownloadFont)
            .Command(kOkCommand, &CLyricSettingDlg::OnOkCommand)
            .Command(kCancelCommand, &CLyricSettingDlg::OnCancelCommand)
            .Build();
    return table;
}

BOOL CLyricSettingDlg::OnInitDialog() {
    const CString ini = GetSkinFolder() + L"/SettingsDlgRes/LyricSettingsDlgSkin.ini";
    const int captionIds[5] = {kShowCaption, kPromptCaption, kStyleCaption, kMoreCaption, kScoringCaption};
    for (int i = 0; i < 5; ++i) m_captions[i].SubclassDlgItem(static_cast<UINT>(captionIds[i]), this);
    m_modePictures[0].SubclassDlgItem(kGamePicture, this);
    m_modePictures[1].SubclassDlgItem(kKtvPicture, this);
    m_modePictures[0].SetBitmapPath(GetSkinFolder() + L"/SettingsDlgRes/game.bmp");
    m_modePictures[1].SetBitmapPath(GetSkinFolder() + L"/SettingsDlgRes/ktv.bmp");
    const int lineIds[3] = {1539, 1540, 1543};
    for (int i = 0; i < 3; ++i) {
        m_lines[i].SubclassDlgItem(static_cast<UINT>(lineIds[i]), this);
        m_lines[i].SetBitmapPath(GetSkinFolder() + L"/SettingsDlgRes/BaseSettingsLine.bmp");
    }
    m_fontColourPicker.SubclassDlgItem(kFontColour, this);
    m_scrollColourPicker.SubclassDlgItem(kScrollColour, this);
    m_preview.SubclassDlgItem(kPreview, this);
    m_preview.draw = [this](HDC dc, int width, int height) { DrawPreview(dc, width, height); };

    CSettingsPage::OnInitDialog();
    LoadBackground(ini);
    StartGdiplus();
    PlaceControls(ini, kLayouts);

    FillLists();
    LoadValues();

    for (const TemplateButton& button : kTemplateButtons) AddButton(button.id, button.section, L"", FALSE);
    AddButton(kDownloadFont, L"BTN_DOWNLOADFONT", L"", FALSE);
    CreateButtons(this, ini);
    if (CSkinButton* download = GetButton(kDownloadFont)) download->SetWindowText(L"下载更多字体");
    PlaceTemplateButtons();

    m_template = std::clamp(UserSettings::Instance()->GetTemplateBtn(), 0, 5);
    m_currentTemplateButton = kFirstTemplate + m_template;

    m_captions[0].SetTextColor(RGB(0, 0, 0));
    m_captions[2].SetTextColor(RGB(0, 0, 0));
    m_captions[4].SetTextColor(RGB(0, 0, 0));
    m_captions[1].SetTextColor(RGB(156, 156, 156));
    m_captions[3].SetTextColor(RGB(156, 156, 156));

    CRect current;
    GetButtonRect(m_currentTemplateButton, &current);
    m_indicatorX = static_cast<float>(current.left + current.Width() / 2 - 5);
    m_indicatorY = static_cast<float>(current.bottom + 8);
    return TRUE;
}

BOOL CLyricSettingDlg::DestroyWindow() {
    m_preview.draw = nullptr;
    return CSettingsPage::DestroyWindow();
}

void CLyricSettingDlg::FillLists() {
    FillFontList(kFontList);
    SendDlgItemMessage(kSizeList, CB_RESETCONTENT);
    for (int size = lyrictools::kLyricMinFontSize; size <= lyrictools::kLyricMaxFontSize; ++size)
        SendDlgItemMessage(kSizeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Number(size).GetString()));
    SendDlgItemMessage(kLineList, CB_RESETCONTENT);
    SendDlgItemMessage(kLineList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"一行"));
    SendDlgItemMessage(kLineList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"两行"));
}

void CLyricSettingDlg::LoadValues() {
    UserSettings& settings = *UserSettings::Instance();
    m_showType = settings.GetLyricShowType();
    if (m_showType == -1) m_showType = 1;
    CheckRadioButton(kShow, kHide, m_showType == 1 ? kShow : kHide);

    m_style.lines = settings.GetLyricDoubleLine();
    if (m_style.lines == -1) m_style.lines = 2;
    SelectLines(m_style.lines);

    SelectFace(settings.GetLyricStrFontTypeCopy());

    int size = settings.GetLyricFontSize();
    if (size == -1) {
        size = 16;
        settings.SetLyricFontSize(size);
    }
    SelectSize(size);

    const int textTop = settings.GetLyricTextTop();
    SetDlgItemText(kTextTop, Number(textTop));
    settings.SetLyricTextTop(textTop);
    m_style.textTop = textTop;

    m_style.fontColour = settings.GetLyricFontColor();
    m_style.scrollColour = settings.GetLyricScrollColor();
    m_fontColourPicker.SetColor(static_cast<COLORREF>(m_style.fontColour));
    m_scrollColourPicker.SetColor(static_cast<COLORREF>(m_style.scrollColour));
    m_style.bold = settings.GetLyricIsBlod();
    CheckDlgButton(kBold, m_style.bold != 0 ? BST_CHECKED : BST_UNCHECKED);
    m_scoringView = settings.GetGradeviewType();
    if (m_scoringView == -1) m_scoringView = 0;
    CheckRadioButton(kKtvRadio, kGameRadio, m_scoringView == 0 ? kKtvRadio : kGameRadio);
    m_style.penBorder = settings.GetLyricPenBorder();
    m_style.pastBorder = settings.GetLyricPastBorde();
    m_style.borderAlpha = settings.GetLyricBordeAlpha();
}

void CLyricSettingDlg::SelectFace(const CString& face) {
    m_style.face = face;
    m_fontIndex = lyrictools::FontListIndex(m_fonts, face);
    // An uninstalled face keeps its name for OK while the list shows the default face.
    if (m_fontIndex >= 0 && m_fonts[static_cast<size_t>(m_fontIndex)] == face)
        m_style.face = m_fonts[static_cast<size_t>(m_fontIndex)];
    SendDlgItemMessage(kFontList, CB_SETCURSEL, static_cast<WPARAM>(m_fontIndex));
}

void CLyricSettingDlg::SelectSize(int size) {
    // A size outside the list selects nothing, and the page's size is then what the list shows: 0.
    const int index = size - lyrictools::kLyricMinFontSize;
    const int count = static_cast<int>(SendDlgItemMessage(kSizeList, CB_GETCOUNT));
    SendDlgItemMessage(kSizeList, CB_SETCURSEL,
                       static_cast<WPARAM>(index >= 0 && index < count ? index : -1));
    m_style.size = static_cast<int>(std::wcstol(ListText(kSizeList).GetString(), nullptr, 10));
}

void CLyricSettingDlg::SelectLines(int lines) {
    SendDlgItemMessage(kLineList, CB_SETCURSEL, static_cast<WPARAM>(lines - 1));
}

void CLyricSettingDlg::SetTextTop(int textTop) {
    m_style.textTop = textTop;
    SetDlgItemText(kTextTop, Number(textTop));
}

void CLyricSettingDlg::PlaceTemplateButtons() {
    const RECT caption = ChildRect(kStyleCaption);
    int width = 0;
    int height = 0;
    GetButtonSize(kFirstTemplate, &width, &height);
    for (int i = 0; i < 6; ++i) {
        const int id = kFirstTemplate + i;
        if (CSkinButton* button = GetButton(id))
            button->SetWindowPos(nullptr, caption.right - 8 + i * width, caption.bottom + 3, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_frameLeft = caption.left + 2;
    CRect last;
    GetButtonRect(kLastTemplate, &last);
    m_frameRight = last.right;
}

RECT CLyricSettingDlg::ChildRect(int id) const {
    RECT r{};
    const HWND child = ::GetDlgItem(m_hWnd, id);
    if (child == nullptr) return r;
    ::GetWindowRect(child, &r);
    POINT topLeft{r.left, r.top};
    POINT bottomRight{r.right, r.bottom};
    ::ScreenToClient(m_hWnd, &topLeft);
    ::ScreenToClient(m_hWnd, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

lyrictools::LyricPageValues CLyricSettingDlg::Values() const {
    lyrictools::LyricPageValues values;
    values.style = m_style;
    values.fontIndex = m_fontIndex;
    values.showType = m_showType;
    values.showTypeChanged = m_showTypeChanged;
    values.scoringView = m_scoringView;
    values.templateIndex = m_template;
    return values;
}

void CLyricSettingDlg::RepaintPreview() {
    if (m_preview.m_hWnd != nullptr) m_preview.Invalidate(FALSE);
}

// ---- controls ------------------------------------------------------------------------------------------

void CLyricSettingDlg::OnShow() {
    if (m_showType != 1) m_showTypeChanged = true;
    m_showType = 1;
}

void CLyricSettingDlg::OnHide() {
    if (m_showType != 2) m_showTypeChanged = true;
    m_showType = 2;
}

void CLyricSettingDlg::OnFontChange() {
    m_style.face = ListText(kFontList);
    m_fontIndex = static_cast<int>(SendDlgItemMessage(kFontList, CB_GETCURSEL));
    RepaintPreview();
}

void CLyricSettingDlg::OnSizeChange() {
    m_style.size = static_cast<int>(std::wcstol(ListText(kSizeList).GetString(), nullptr, 10));
    RepaintPreview();
}

void CLyricSettingDlg::OnLinesChange() {
    m_style.lines = static_cast<int>(SendDlgItemMessage(kLineList, CB_GETCURSEL)) + 1;
    RepaintPreview();
}

void CLyricSettingDlg::OnBold() {
    m_style.bold = IsDlgButtonChecked(kBold) == BST_CHECKED ? 1 : 0;
    RepaintPreview();
}

void CLyricSettingDlg::OnSpin(NMHDR* header, LRESULT* result) {
    const auto* spin = reinterpret_cast<const NMUPDOWN*>(header);
    CString text;
    GetDlgItemText(kTextTop, text);
    const int value = lyrictools::SpinTextTop(text, spin != nullptr ? spin->iDelta : 0);
    SetDlgItemText(kTextTop, Number(value));
    if (value != m_style.textTop) {
        m_style.textTop = value;
        RepaintPreview();
    }
    if (result != nullptr) *result = 0;
}

void CLyricSettingDlg::OnFontColour() {
    m_style.fontColour = static_cast<int>(m_fontColourPicker.GetColor());
    if (m_fontColourArmed) RepaintPreview();
    m_fontColourArmed = true;
}

void CLyricSettingDlg::OnScrollColour() {
    m_style.scrollColour = static_cast<int>(m_scrollColourPicker.GetColor());
    if (m_scrollColourArmed) RepaintPreview();
    m_scrollColourArmed = true;
}

void CLyricSettingDlg::OnKtv() {
    m_scoringView = 0;
}

void CLyricSettingDlg::OnGame() {
    m_scoringView = 1;
}

void CLyricSettingDlg::OnKtvPicture() {
    PostMessage(WM_COMMAND, MAKEWPARAM(kKtvRadio, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, kKtvRadio)));
    CheckRadioButton(kKtvRadio, kGameRadio, kKtvRadio);
}

void CLyricSettingDlg::OnGamePicture() {
    PostMessage(WM_COMMAND, MAKEWPARAM(kGameRadio, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, kGameRadio)));
    CheckRadioButton(kKtvRadio, kGameRadio, kGameRadio);
}

void CLyricSettingDlg::OnTemplate(UINT id) {
    const int button = static_cast<int>(id);
    if (button == m_currentTemplateButton) {
        RepaintPreview();
        return;
    }
    m_currentTemplateButton = button;
    CRect rect;
    GetButtonRect(button, &rect);
    m_indicatorX = static_cast<float>(rect.left + rect.Width() / 2 - 5);
    const RECT manual = ChildRect(kManualCaption);
    RECT area{m_frameLeft, rect.bottom + 1, m_frameRight + 1, manual.top};
    InvalidateRect(&area, TRUE);

    const int index = button - kFirstTemplate;
    LyricStyle style = lyrictools::LyricDefaultStyle();
    if (index != 0 && !lyrictools::ParseLyricPreset(lyrictools::LyricPresetText(index), style)) return;
    // The pickers' notifications that this causes must not repaint: the template repaints once below.
    m_fontColourArmed = false;
    m_scrollColourArmed = false;
    SelectFace(style.face);
    SelectSize(style.size);
    m_style.fontColour = style.fontColour;
    m_style.scrollColour = style.scrollColour;
    m_fontColourPicker.SetColor(static_cast<COLORREF>(style.fontColour));
    m_scrollColourPicker.SetColor(static_cast<COLORREF>(style.scrollColour));
    SetTextTop(style.textTop);
    // The defaults' text top reaches the settings at once, as the built-in template always did.
    if (index == 0) UserSettings::Instance()->SetLyricTextTop(style.textTop);
    m_style.lines = style.lines == -1 ? 2 : style.lines;
    SelectLines(m_style.lines);
    m_style.bold = style.bold;
    CheckDlgButton(kBold, style.bold != 0 ? BST_CHECKED : BST_UNCHECKED);
    m_style.borderAlpha = style.borderAlpha;
    m_style.penBorder = style.penBorder;
    m_style.pastBorder = style.pastBorder;
    m_template = index;
    RepaintPreview();
}

void CLyricSettingDlg::OnDownloadFont() {
    lyrictools::ILyricPageHost& host = Host();
    if (!host.IsMember()) {
        host.ShowMemberNotice(this);
        return;
    }
    // Only a web address reaches the browser.
    const CString url = UrlConfig::Global().DownLoadFontType;
    if (IsFetchableUrl(url)) host.OpenInBrowser(url);
}

void CLyricSettingDlg::OnOK() {
    (void)lyrictools::StoreLyricPage(Values(), Host().StyleTarget());
    Host().CloseSettings();
}

void CLyricSettingDlg::OnCancel() {
    Host().CloseSettings();
}

// ---- painting ------------------------------------------------------------------------------------------

std::vector<POINT> CLyricSettingDlg::FramePoints() const {
    const auto L = m_frameLeft;
    const auto R = m_frameRight;
    const auto X = static_cast<int>(m_indicatorX);
    const auto Y = static_cast<int>(m_indicatorY);
    const int B = ChildRect(kPreview).bottom;
    return {{L + 2, Y}, {X, Y},         {X + 4, Y - 4}, {X + 6, Y - 4}, {X + 10, Y}, {R - 2, Y}, {R, Y + 2},
            {R, B + 2}, {R - 2, B + 4}, {L + 2, B + 4}, {L, B + 2},     {L, Y + 2},  {L + 2, Y}};
}

void CLyricSettingDlg::OnPaint() {
    CSettingsPage::OnPaint();
    CClientDC dc(this);
    Gdiplus::Graphics g(dc.m_hDC);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const Gdiplus::Pen pen(Gdiplus::Color(255, 135, 206, 250), 1.53f);
    std::vector<Gdiplus::PointF> points;
    for (const POINT& p : FramePoints())
        points.emplace_back(static_cast<Gdiplus::REAL>(p.x), static_cast<Gdiplus::REAL>(p.y));
    // The frame's notch uses the indicator's fractional place.
    points[1].X = m_indicatorX;
    points[2].X = m_indicatorX + 4;
    points[3].X = m_indicatorX + 6;
    points[4].X = m_indicatorX + 10;
    g.DrawLines(&pen, points.data(), static_cast<INT>(points.size()));
}

void CLyricSettingDlg::DrawPreview(HDC dc, int width, int height) {
    if (width <= 0 || height <= 0) return;
    Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics g(&bitmap);
    g.Clear(Gdiplus::Color(255, 151, 190, 228));
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    if (m_style.size > 0) {
        const int style = m_style.bold != 0 ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
        const auto size = static_cast<Gdiplus::REAL>(m_style.size);
        const Gdiplus::Font font(m_style.face.GetString(), size, style, Gdiplus::UnitPixel);
        const Gdiplus::SolidBrush fontBrush(Opaque(m_style.fontColour));
        const Gdiplus::SolidBrush penBorder(Opaque(m_style.penBorder));
        const Gdiplus::SolidBrush scrollBrush(Opaque(m_style.scrollColour));
        const Gdiplus::SolidBrush pastBorder(Opaque(m_style.pastBorder));

        const Gdiplus::FontFamily family(m_style.face.GetString());
        Gdiplus::GraphicsPath path;
        path.AddString(kSample, static_cast<INT>(std::size(kSample) - 1), &family, style, size,
                       Gdiplus::PointF(0, 0), nullptr);
        const Gdiplus::Pen measure(Gdiplus::Color(128, 128, 128, 128), 1.0f);
        Gdiplus::RectF bounds;
        path.GetBounds(&bounds, nullptr, &measure);
        const auto W = static_cast<float>(width);
        const auto H = static_cast<float>(height);
        const float w = bounds.Width;
        const float h = bounds.Height;
        const float p = W > w ? 0.78f : W * 0.78f / w;
        const auto top = static_cast<float>(m_style.textTop);
        if (m_style.lines == 1) {
            const Gdiplus::RectF box(std::max(0.0f, (W - w) / 2), std::max(0.0f, (H - h) / 2) - top, w, h);
            lyrictools::DrawOutlinedPart(g, kSample, box, bounds, font, 0.0f, p, scrollBrush, pastBorder);
            lyrictools::DrawOutlinedPart(g, kSample, box, bounds, font, p, 1.0f, fontBrush, penBorder);
        } else {
            const float u = std::max(0.0f, H * 0.5f - h);
            const Gdiplus::RectF first(0, u * 1.2f - top, w, h);
            lyrictools::DrawOutlinedPart(g, kFirstLine, first, bounds, font, 0.0f, p, scrollBrush,
                                         pastBorder);
            lyrictools::DrawOutlinedPart(g, kFirstLine, first, bounds, font, p, 1.0f, fontBrush, penBorder);
            const Gdiplus::RectF second(W - w * 0.65f, first.Y + h * 0.8f, w * 0.65f, h);
            lyrictools::DrawOutlinedPart(g, kSecondLine, second, bounds, font, 0.0f, 1.0f, fontBrush,
                                         penBorder);
        }
    }
    Gdiplus::Graphics screen(dc);
    screen.DrawImage(&bitmap, 0, 0, width, height);
}
