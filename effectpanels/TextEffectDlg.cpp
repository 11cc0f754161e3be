/*
 * Draws a text band over video frames and runs the page on which the user sets it up, with a live
 * preview. Both uses share the page's m_renderer: the frame hook hands it video frames, and the
 * preview's timer hands it a fresh copy of a default picture, so a setting changed on the page
 * shows in both. Each caller brings its own scroll position and elapsed time. Most control
 * handlers follow one pattern: read the control, store the value in UserSettings, pass it to the
 * renderer. OnInitDialog runs the same pattern in the other direction, from the settings to the
 * controls and the renderer.
 */
#include "effectpanels/TextEffectDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "effectpanels/PanelNeighbours.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Edit.h"
#include "platform/controls/UpDown.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontEnum.h"
#include "platform/gdi/Objects.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "video/DefaultPicture.h"
#include "video/VideoFrame.h"

namespace {

// The size box lists each whole size from first to last, so an entry's index is its size minus 9.
constexpr int kFirstSize = 9;
constexpr int kLastSize = 67;
constexpr int kDefaultSize = 24;
constexpr UINT IDS_DEFAULT_FACE = 915;
constexpr UINT IDS_MODES = 748;
constexpr double kDistanceLimit = 221.0;

CString NumberText(int value) {
    CString text;
    text.Format(L"%d", value);
    return text;
}

// The number a control's text starts with; 0 when there is none.
int ParseNumber(const wchar_t* text) {
    return static_cast<int>(std::wcstol(text, nullptr, 10));
}

// lParam carries the vector to fill. A non-zero return keeps the enumeration going; 0 would end it
// after this family.
int AddFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM lParam) {
    auto* faces = reinterpret_cast<std::vector<CString>*>(lParam);
    faces->emplace_back(font->lfFaceName);
    return 1;
}

// Remembers where the last frame's band lay, so TextBandSpan is meaningful only after
// RenderTextOnFrame has run for that frame.
class CTextEffectHook : public IFrameTextEffect {
public:
    bool TextEffectExists() override { return CTextEffectDlg::Exists(); }
    void RenderTextOnFrame(VideoFrameRef& frame, DWORD elapsed, double* scrollPos, int flags) override {
        // Cleared before the early returns, so a frame that is skipped reports no band instead of
        // the previous frame's.
        m_bandTop = 0;
        if (!CTextEffectDlg::Exists() || frame.IsEmpty() || frame->GetData() == nullptr) return;
        const BITMAPINFOHEADER& header = frame->GetHeader()->bmiHeader;
        // Frames of another depth pass through unchanged.
        if (header.biBitCount != 24) return;
        // A negative height marks a top-down picture. The absolute value gives the rows and the
        // sign goes on as the bottomUp argument.
        const int width = header.biWidth, height = std::abs(header.biHeight);
        // Counts rows without padding: 640 x 480 needs 921600 bytes. A smaller buffer is skipped,
        // as drawing would run past its end.
        if (frame->GetDataSize() < DWORD(std::size_t(width) * std::size_t(height) * 3)) return;
        CTextEffectDlg* page = CTextEffectDlg::Instance(nullptr);
        m_bandTop = page->RenderTextOnFrame(frame->GetData(), width, height, header.biHeight > 0, elapsed,
                                            scrollPos, flags);
        m_bandBottom = page->GetBandDistance();
    }
    bool TextBandSpan(int& bottom, int& top) override {
        // A top of 0 stands for no band, and the stale bottom is then hidden as well.
        bottom = m_bandTop > 0 ? m_bandBottom : 0;
        top = m_bandTop;
        return m_bandTop > 0;
    }

private:
    int m_bandBottom = 0;
    int m_bandTop = 0;
};

}  // namespace

// The hook is a function-local static shared by all callers, who must not delete it.
IFrameTextEffect* TextEffectFrameHook() {
    static CTextEffectHook hook;
    return &hook;
}

// ---- the preview

CSubtitle::CSubtitle() = default;

// Covers a preview whose window never received WM_DESTROY; after one that did, Stop finds nothing
// left to free.
CSubtitle::~CSubtitle() {
    Stop();
}

LRESULT CSubtitle::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_USER_PREVIEW_START:
            return Start();
        case WM_USER_PREVIEW_STOP:
            Stop();
            return 0;
        case WM_TIMER:
            if (wParam == PREVIEW_TIMER) {
                Step();
                return 0;
            }
            break;
        case WM_PAINT:
            Paint();
            return 0;
        // Stops while the window handle is still valid, which KillTimer needs, then lets the base
        // class see the message too.
        case WM_DESTROY:
            Stop();
            break;
        default:
            break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

// The first call builds the drawing surface at the control's current client size. A further call
// without a Stop keeps that surface and only restarts the clock and the timer.
LRESULT CSubtitle::Start() {
    if (m_dc == nullptr) {
        CRect client;
        GetClientRect(&client);
        m_width = client.Width();
        m_height = client.Height();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = m_width;
        // A positive height makes the bitmap bottom-up, which matches the true that Step passes to
        // the renderer.
        info.bmiHeader.biHeight = m_height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* raw = nullptr;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = m_width > 0 && m_height > 0 && m_dc != nullptr
                       ? CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &raw, nullptr, 0)
                       : nullptr;
        if (m_bitmap == nullptr || raw == nullptr) {
            LOG_AT(LOG_ERROR, "OnStartPreview error.");
            // Frees whichever part was created and clears m_dc, so a later start tries again from
            // the beginning.
            Stop();
            return -1;
        }
        m_bits = static_cast<BYTE*>(raw);
        m_oldBitmap = SelectObject(m_dc, m_bitmap);
        // The working picture has packed rows of width * 3 bytes; Step adds the padding the bitmap
        // needs.
        m_background.assign(std::size_t(m_width) * m_height * 3, 0);
        GetDefaultPicture(m_background.data(), m_width, m_height);
    }
    // Taken anew at each start, so the time spent stopped does not count as elapsed and make the
    // text jump.
    m_lastTick = GetTickCount();
    SetTimer(PREVIEW_TIMER, PREVIEW_INTERVAL_MS);
    return 0;
}

void CSubtitle::Stop() {
    if (m_hWnd != nullptr) KillTimer(PREVIEW_TIMER);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    // Then the bitmap is deleted, and the DC last.
    if (m_dc != nullptr && m_oldBitmap != nullptr) SelectObject(m_dc, m_oldBitmap);
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
    if (m_dc != nullptr) DeleteDC(m_dc);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_oldBitmap = nullptr;
    // The pixels belong to the bitmap and went with it. With the members cleared, a repeated Stop
    // has nothing to release.
    m_bits = nullptr;
}

// One tick of the preview: copy the background, draw the text on the copy, transfer it to the
// bitmap and ask for a repaint.
void CSubtitle::Step() {
    if (m_dc == nullptr) return;
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right across the 32-bit counter's wrap.
    const DWORD elapsed = now - m_lastTick;
    m_lastTick = now;
    // Starts from the clean picture each time; drawing on the last frame would pile the text up.
    m_frame = m_background;
    if (m_page != nullptr)
        m_page->RenderTextOnFrame(m_frame.data(), m_width, m_height, true, elapsed, &m_position, 1);
    // Bitmap rows are padded to a multiple of 4 bytes, the renderer's are not. A width of 101
    // gives a row of 303 and a stride of 304, so the rows must be copied one by one.
    const std::size_t row = std::size_t(m_width) * 3, stride = (row + 3) & ~std::size_t(3);
    for (int y = 0; y < m_height; ++y)
        std::memcpy(m_bits + std::size_t(y) * stride, m_frame.data() + std::size_t(y) * row, row);
    // FALSE skips erasing the background, which would flicker, as Paint covers the whole surface.
    Invalidate(FALSE);
}

void CSubtitle::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    // BeginPaint and EndPaint run even with nothing to show, because they mark the area as
    // painted; otherwise WM_PAINT would keep coming.
    if (dc != nullptr && m_dc != nullptr) BitBlt(dc, 0, 0, m_width, m_height, m_dc, 0, 0, SRCCOPY);
    EndPaint(m_hWnd, &paint);
}

// ---- the page

const CMessageTable& CTextEffectDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CTextEffectDlg>(&CBmpBkDlg::MessageTable())
            .Control(BN_CLICKED, IDC_TEXT_COLOUR, &CTextEffectDlg::OnTextColour)
            .Control(BN_CLICKED, IDC_TEXT_BAND_COLOUR, &CTextEffectDlg::OnBandColour)
            .Control(EN_CHANGE, IDC_TEXT_CONTENT, &CTextEffectDlg::OnTextChange)
            .Control(CBN_SELCHANGE, IDC_TEXT_FONT, &CTextEffectDlg::OnFontChange)
            .Control(CBN_SELCHANGE, IDC_TEXT_SIZE, &CTextEffectDlg::OnSizeChange)
            .Control(CBN_SELCHANGE, IDC_TEXT_MODE, &CTextEffectDlg::OnModeChange)
            .Notify(NM_RELEASEDCAPTURE, IDC_TEXT_SPEED, &CTextEffectDlg::OnSpeedReleased)
            .Control(BN_CLICKED, IDC_TEXT_CLOSE, &CTextEffectDlg::OnCloseBox)
            .Notify(UDN_DELTAPOS, IDC_TEXT_DISTANCE_SPIN, &CTextEffectDlg::OnDistanceSpin)
            .Build();
    return table;
}

CTextEffectDlg::CTextEffectDlg(CWnd* pParent) : CBmpBkDlg(IDD_TEXT_EFFECT, pParent) {
    // Set before any window exists, so the first timer tick already finds the page to render with.
    m_preview.SetOwnerPage(this);
}

CTextEffectDlg::~CTextEffectDlg() {
    // Called here while this class's override and its preview member still exist.
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CTextEffectDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

// Can run again after a change of language: captions are replaced, and the mode list is rebuilt
// with its selection kept.
void CTextEffectDlg::SetLanguageTexts() {
    const struct {
        int id;
        UINT text;
    } captions[] = {{1229, 749}, {1230, 750}, {1238, 751}, {1239, 752},
                    {1234, 753}, {1235, 754}, {1237, 755}};
    for (const auto& caption : captions) SetDlgItemText(caption.id, LoadResString(caption.text));
    // On the first run the box is empty and this is -1, so nothing is restored at the end.
    const int selected = static_cast<int>(SendDlgItemMessage(IDC_TEXT_MODE, CB_GETCURSEL, 0, 0));
    SendDlgItemMessage(IDC_TEXT_MODE, CB_RESETCONTENT, 0, 0);
    CString modes = LoadResString(IDS_MODES);
    // Splits at semicolons. "A;B;" gives A and B, since the empty rest ends the loop, while "A;;B"
    // puts an empty entry between them. The stored mode is an index into this list, so the order
    // of the parts matters.
    while (!modes.IsEmpty()) {
        const int cut = modes.Find(L';');
        const CString mode = cut >= 0 ? modes.Left(cut) : modes;
        modes = cut >= 0 ? modes.Mid(cut + 1) : CString();
        SendDlgItemMessage(IDC_TEXT_MODE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode.GetString()));
    }
    if (selected >= 0) SendDlgItemMessage(IDC_TEXT_MODE, CB_SETCURSEL, WPARAM(selected), 0);
}

void CTextEffectDlg::FillFonts() {
    std::vector<CString> faces;
    HDC screen = CreateCompatibleDC(nullptr);
    (void)EnumFontFamiliesW(screen, nullptr, AddFamily, reinterpret_cast<LPARAM>(&faces));
    if (screen != nullptr) DeleteDC(screen);
    for (const CString& face : faces)
        SendDlgItemMessage(IDC_TEXT_FONT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.GetString()));
}

CString CTextEffectDlg::ComboText(int id) {
    CString text;
    if (CWnd* combo = GetDlgItem(id)) combo->GetWindowText(text);
    return text;
}

// Settings are written back as they are loaded, so that a default chosen here, such as size 24 for
// -1, is what the settings hold afterwards.
BOOL CTextEffectDlg::OnInitDialog() {
    (void)m_preview.SubclassDlgItem(IDC_TEXT_PREVIEW, this);
    (void)m_speed.SubclassDlgItem(IDC_TEXT_SPEED, this);
    (void)m_textColour.SubclassDlgItem(IDC_TEXT_COLOUR, this);
    (void)m_bandColour.SubclassDlgItem(IDC_TEXT_BAND_COLOUR, this);
    const CString ini = GetSkinFolder() + L"/RightDlgRes/TextEffectDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);
    m_speed.LoadSkin(GetSkinFile());

    UserSettings* settings = UserSettings::Instance();
    FillFonts();
    for (int size = kFirstSize; size <= kLastSize; ++size) {
        const CString text = NumberText(size);
        SendDlgItemMessage(IDC_TEXT_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    }
    // Fills the mode list, so it has to come before the stored mode is selected below.
    SetLanguageTexts();

    SetDlgItemText(IDC_TEXT_CONTENT, settings->GetLyricSubtitle());
    m_renderer.SetText(settings->GetLyricSubtitle());

    int font = settings->GetFontType();
    // The index was stored against another machine's font list (the default comes from one): an index that
    // names no entry here is taken as no choice, so the box shows the default face instead of nothing.
    const int fonts = static_cast<int>(SendDlgItemMessage(IDC_TEXT_FONT, CB_GETCOUNT, 0, 0));
    if (font < -1 || font >= fonts) font = -1;
    if (font == -1) {
        // Searches the whole list for the default face by name. If that is not installed either,
        // the result is -1 and the box stays without a selection.
        font = static_cast<int>(
            SendDlgItemMessage(IDC_TEXT_FONT, CB_FINDSTRINGEXACT, WPARAM(-1),
                               reinterpret_cast<LPARAM>(LoadResString(IDS_DEFAULT_FACE).GetString())));
    }
    settings->SetFontType(font);
    SendDlgItemMessage(IDC_TEXT_FONT, CB_SETCURSEL, WPARAM(font), 0);
    m_renderer.SetFace(ComboText(IDC_TEXT_FONT));

    int size = settings->GetFontSize();
    if (size == -1) size = kDefaultSize;
    settings->SetFontSize(size);
    // Size 24 selects entry 15. The renderer then gets the number read back from the box's text.
    SendDlgItemMessage(IDC_TEXT_SIZE, CB_SETCURSEL, WPARAM(size - kFirstSize), 0);
    m_renderer.SetSize(ParseNumber(ComboText(IDC_TEXT_SIZE).GetString()));

    const int mode = settings->GetTranMode();
    SendDlgItemMessage(IDC_TEXT_MODE, CB_SETCURSEL, WPARAM(mode), 0);
    settings->SetTranMode(mode);
    m_renderer.SetMode(mode);

    const int speed = std::max(1, static_cast<int>(settings->GetTranSpeed()));
    // The range comes first, because the slider limits a position to the range it has at that
    // moment.
    m_speed.SetRange(0, 100);
    m_speed.SetPos(speed);
    settings->SetTranSpeed(static_cast<UINT>(speed));
    m_renderer.SetSpeed(speed);

    const int distance = settings->GetTextTop();
    SetDlgItemText(IDC_TEXT_DISTANCE, NumberText(distance));
    settings->SetTextTop(distance);
    m_renderer.SetDistance(distance);

    m_textColour.SetColor(static_cast<COLORREF>(settings->GetFontColor()));
    m_bandColour.SetColor(static_cast<COLORREF>(settings->GetBackgroundColor()));
    m_renderer.SetTextColour(static_cast<COLORREF>(settings->GetFontColor()));
    m_renderer.SetBandColour(static_cast<COLORREF>(settings->GetBackgroundColor()));

    // Pairs each control with the section of TextEffectDlgSkin.ini that lays it out; a control
    // added to the page needs a row here.
    const struct {
        int id;
        const wchar_t* section;
    } layouts[] = {{IDC_TEXT_BAND_COLOUR, L"BTN_BGCLR"}, {IDC_TEXT_COLOUR, L"BTN_FONTCLR"},
                   {IDC_TEXT_CONTENT, L"EDIT_CONTENT"},  {1229, L"STATIC_TIP_FONTTYPE"},
                   {IDC_TEXT_FONT, L"COMBO_FONTTYPE"},   {1230, L"STATIC_TIP_FONTSIZE"},
                   {IDC_TEXT_SIZE, L"COMBO_FONTSIZE"},   {1238, L"STATIC_TIP_FONTCLR"},
                   {1239, L"STATIC_TIP_BGCLR"},          {1264, L"STATIC_TEXTTOP"},
                   {IDC_TEXT_DISTANCE, L"EDIT_TEXTTOP"}, {IDC_TEXT_DISTANCE_SPIN, L"Spin1"},
                   {IDC_TEXT_PX, L"STATIC_STATIC"},      {1234, L"STATIC_TIP_MODE"},
                   {IDC_TEXT_MODE, L"COMBO_MODE"},       {1235, L"STATIC_TIP_SPEED"},
                   {IDC_TEXT_SPEED, L"SLIDER_SPEED"},    {IDC_TEXT_CLOSE, L"CHK_CLOSE"},
                   {IDC_TEXT_PREVIEW, L"STATIC_PREVIEW"}};
    for (const auto& layout : layouts) AddLayout(ini, layout.section, GetDlgItem(layout.id), FALSE);
    CreateButtons(this, ini);
    ApplyLayouts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    // Read only after the fonts were handed to the child windows, so the renderer gets the font
    // the edit box finally has.
    m_renderer.SetBaseFont(reinterpret_cast<HFONT>(SendDlgItemMessage(IDC_TEXT_CONTENT, WM_GETFONT, 0, 0)));

    // Posted, not sent: it is handled once this method has finished, when the layouts are applied
    // and the client size that Start measures is settled.
    m_preview.PostMessage(WM_USER_PREVIEW_START);
    TurnOn();
    return TRUE;
}

void CTextEffectDlg::TurnOn() {
    // OnCloseBox removes the entry by this same caption, so both must load the same string.
    const CString caption = LoadResString(IDS_TEXT_EFFECT);
    PanelNeighbours::Panel().EnableSpecialEffect(TEXT_EFFECT_KIND);
    PanelNeighbours::Panel().AddSelectedEffect(TEXT_EFFECT_KIND, caption, caption);
}

BOOL CTextEffectDlg::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    // Sent, not posted, so the timer and the bitmap are gone before the windows are destroyed.
    if (m_preview.m_hWnd != nullptr) m_preview.SendMessage(WM_USER_PREVIEW_STOP);
    return CBmpBkDlg::DestroyWindow();
}

int CTextEffectDlg::RenderTextOnFrame(BYTE* pixels, int width, int height, bool bottomUp, DWORD elapsed,
                                      double* position, int force) {
    // A non-zero force draws even with the effect switched off, which is how the preview keeps
    // running. The 0 tells the hook that there is no band.
    if (!UserSettings::Instance()->GetTextEffectOn() && !force) return 0;
    return m_renderer.Render(pixels, width, height, bottomUp, elapsed, position);
}

void CTextEffectDlg::SetCloseBox(bool checked) {
    // Changes the tick only. Setting it from code raises no click, so OnCloseBox does not run.
    if (m_hWnd != nullptr) CheckDlgButton(IDC_TEXT_CLOSE, checked ? BST_CHECKED : BST_UNCHECKED);
}

void CTextEffectDlg::OnTextColour() {
    const COLORREF colour = m_textColour.GetColor();
    UserSettings::Instance()->SetFontColor(static_cast<int>(colour));
    m_renderer.SetTextColour(colour);
}

void CTextEffectDlg::OnBandColour() {
    const COLORREF colour = m_bandColour.GetColor();
    UserSettings::Instance()->SetBackgroundColor(static_cast<int>(colour));
    m_renderer.SetBandColour(colour);
}

void CTextEffectDlg::OnTextChange() {
    CString text;
    GetDlgItemText(IDC_TEXT_CONTENT, text);
    UserSettings::Instance()->SetLyricSubtitle(text);
    m_renderer.SetText(text);
}

// The settings keep the index in the list, but the renderer needs the face name.
void CTextEffectDlg::OnFontChange() {
    UserSettings::Instance()->SetFontType(
        static_cast<int>(SendDlgItemMessage(IDC_TEXT_FONT, CB_GETCURSEL, 0, 0)));
    m_renderer.SetFace(ComboText(IDC_TEXT_FONT));
}

// Here the settings keep the size itself, not the index; OnInitDialog subtracts 9 to find the
// entry again.
void CTextEffectDlg::OnSizeChange() {
    const int size = ParseNumber(ComboText(IDC_TEXT_SIZE).GetString());
    UserSettings::Instance()->SetFontSize(size);
    m_renderer.SetSize(size);
}

void CTextEffectDlg::OnModeChange() {
    const int mode = static_cast<int>(SendDlgItemMessage(IDC_TEXT_MODE, CB_GETCURSEL, 0, 0));
    UserSettings::Instance()->SetTranMode(mode);
    m_renderer.SetMode(mode);
}

// Runs when the slider is let go, so a drag stores one value and not every position on the way.
void CTextEffectDlg::OnSpeedReleased(NMHDR*, LRESULT* result) {
    *result = 0;
    const int speed = m_speed.GetPos();
    UserSettings::Instance()->SetTranSpeed(static_cast<UINT>(speed));
    m_renderer.SetSpeed(speed);
}

void CTextEffectDlg::OnCloseBox() {
    const CString caption = LoadResString(IDS_TEXT_EFFECT);
    // The box means closed: a tick switches the effect off and takes it from the selected list,
    // and clearing the tick does the reverse.
    if (IsDlgButtonChecked(IDC_TEXT_CLOSE) == BST_CHECKED) {
        UserSettings::Instance()->SetTextEffectOn(0);
        PanelNeighbours::Panel().RemoveSelectedEffect(caption);
    } else {
        UserSettings::Instance()->SetTextEffectOn(1);
        TurnOn();
    }
}

void CTextEffectDlg::OnDistanceSpin(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* spin = reinterpret_cast<const NMUPDOWN*>(header);
    CString shown;
    GetDlgItemText(IDC_TEXT_DISTANCE, shown);
    // The limit grows with the font scale and is rounded to the nearest whole number: scale 1.0
    // allows 221, and 0.5 gives 110.5, which becomes 111.
    const int limit = static_cast<int>(m_renderer.GetFontScale() * kDistanceLimit + 0.5);
    // The delta is subtracted, so from 20 a delta of 1 gives 19 and -1 gives 21. The start is the
    // text in the box, not the spin control's own position.
    const int value = std::clamp(ParseNumber(shown.GetString()) - spin->iDelta, 0, limit);
    // Written even when the value turns out unchanged, so a number typed beyond the limits is
    // replaced by the clamped one.
    SetDlgItemText(IDC_TEXT_DISTANCE, NumberText(value));
    if (value == m_renderer.GetDistance()) return;
    UserSettings::Instance()->SetTextTop(value);
    m_renderer.SetDistance(value);
}
