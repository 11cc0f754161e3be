#include "effectpanels/XRayDlg.h"

#include <algorithm>
#include <cwctype>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "effectpanels/BackgroundFileDialog.h"
#include "effectpanels/PanelNeighbours.h"
#include "effectpanels/ThumbListLook.h"
#include "effects/BackgroundVideoModules.h"
#include "effects/MediaConverter.h"
#include "interfaces/FramePassHooks.h"
#include "interfaces/RightPanelMessages.h"
#include "interfaces/SourceCommands.h"
#include "lyrics/LyricFileName.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowStyles.h"
#include "skin/MessageBoxEx.h"
#include "video/FrameNeighbours.h"

namespace {

constexpr UINT WM_USER_OPEN_SOURCE = WM_USER + 8;
constexpr UINT WM_USER_DL_STARTED = WM_USER + 801;
constexpr UINT WM_USER_DL_PROGRESS = WM_USER + 802;
constexpr UINT WM_USER_DL_FINISHED = WM_USER + 803;
constexpr UINT WM_USER_DL_FAILED = WM_USER + 804;
constexpr int kThumbPending = 2;
constexpr int kModeButtons[4] = {ID_XRAY_WHITE, ID_XRAY_BLACK, ID_XRAY_OTHER, ID_XRAY_REVERSE};

std::atomic<int> g_thumbStop{0};

CString Lower(const CString& text) {
    CString out = text;
    out.MakeLower();
    return out;
}

bool EndsWith(const CString& lower, const wchar_t* suffix) {
    const int n = int(std::wcslen(suffix));
    return lower.GetLength() >= n && lower.Right(n) == suffix;
}

bool IsPictureName(const CString& lower) {
    return EndsWith(lower, L"gif") || EndsWith(lower, L"jpg") || EndsWith(lower, L"bmp") ||
           EndsWith(lower, L"jpeg");
}

// The name part of a path: without folder, and without extension when asked.
CString FileNamePart(const CString& path, bool withExtension) {
    const int slash = path.ReverseFind(L'/');
    CString name = slash >= 0 ? path.Mid(slash + 1) : path;
    if (!withExtension) {
        const int dot = name.ReverseFind(L'.');
        if (dot > 0) name = name.Left(dot);
    }
    return name;
}

// The converter's video flag: the extension after the last dot names a video.
bool IsVideoExtension(const CString& path) {
    const int dot = path.ReverseFind(L'.');
    if (dot < 0) return false;
    const CString extension = Lower(path.Mid(dot + 1));
    for (const wchar_t* video : {L"wmv", L"rmvb", L"avi", L"dat", L"mpg", L"flv"})
        if (extension == video) return true;
    return false;
}

int Box(HWND owner, UINT text, UINT caption) {
    return CMessageBoxEx::Show(owner, LoadResString(text).GetString(), LoadResString(caption).GetString(),
                               MB_OK);
}

}  // namespace

CString GetXRayListPath() {
    return GetRootPath() + L"Users/XRaylst.dat";
}
CString GetXRayThumbFolder() {
    return GetRootPath() + L"Users/XRayThumb/";
}
CString GetXRayShippedFolder() {
    return GetModuleDir() + L"/XRay";
}

int CXRay::GetMediaKind(const CString& path) {
    const CString lower = Lower(path);
    if (IsPictureName(lower)) return 3;
    for (const wchar_t* video : {L"wmv", L"avi", L"dat", L"mpg", L"flv", L"rmvb"})
        if (EndsWith(lower, video)) return 2;
    return 0;
}

int CXRay::GetDownloadKind(const CString& path) {
    const CString lower = Lower(path);
    if (EndsWith(lower, L"swf")) return -1;
    return IsPictureName(lower) ? 0 : 1;
}

bool CXRay::ThumbStopRequested() {
    return g_thumbStop.load() == 1;
}

const CMessageTable& CXRay::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CXRay>(&CBmpBkDlg::MessageTable())
            .Notify(NM_RELEASEDCAPTURE, IDC_XRAY_ALPHA, &CXRay::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_XRAY_CONTRAST, &CXRay::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_XRAY_BLUR, &CXRay::OnSliderReleased)
            .Command(ID_XRAY_WHITE, &CXRay::OnWhite)
            .Command(ID_XRAY_BLACK, &CXRay::OnBlack)
            .Command(ID_XRAY_OTHER, &CXRay::OnOther)
            .Command(ID_XRAY_REVERSE, &CXRay::OnReverse)
            .Command(ID_XRAY_DEFAULT, &CXRay::OnDefault)
            .Command(IDC_XRAY_COLOR, &CXRay::OnColor)
            .Command(ID_XRAY_ADD, &CXRay::OnAddLocal)
            .Control(CBN_SELCHANGE, IDC_XRAY_FILTER, &CXRay::OnFilterChange)
            .Notify(NM_CLICK, IDC_XRAY_LIST, &CXRay::OnListClick)
            .Notify(NM_DBLCLK, IDC_XRAY_LIST, &CXRay::OnListDblClk)
            .Message(WM_USER_LIST_PLAY, &CXRay::OnListApply)
            .Message(WM_USER_LIST_DBLCLK, &CXRay::OnListApply)
            .Message(WM_USER_LIST_BEFORE_DELETE, &CXRay::OnListBeforeDelete)
            .Message(WM_USER_DL_STARTED, &CXRay::OnDownloadStarted)
            .Message(WM_USER_DL_PROGRESS, &CXRay::OnDownloadProgress)
            .Message(WM_USER_DL_FINISHED, &CXRay::OnDownloadFinished)
            .Message(WM_USER_DL_FAILED, &CXRay::OnDownloadFailed)
            .Message(WM_USER_XRAY_THUMBS, &CXRay::OnThumbResults)
            .Build();
    return table;
}

CXRay::CXRay(CWnd* pParent) : CBmpBkDlg(IDD_XRAY, pParent) {
    UserSettings* settings = UserSettings::Instance();
    m_reverse = settings->GetEnableyReserve();
    m_colour = COLORREF(settings->GetEnableyClr());
    m_mode = settings->GetEnableyModel();
    m_alphaValue = settings->GetEnableyAlpha();
    m_contrastValue = settings->GetEnableyProperty1();
    m_property2 = settings->GetEnableyProperty2();
    m_blurValue = settings->GetEnableyProperty3();
    m_listFile = std::make_unique<EffectListFile>();
}

CXRay::~CXRay() {
    if (m_hWnd != nullptr) DestroyWindow();
    StopThumbThread();
}

CString CXRay::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

CBitmapSlider& CXRay::GetSlider(int id) {
    return id == IDC_XRAY_ALPHA ? m_alpha : id == IDC_XRAY_CONTRAST ? m_contrast : m_blur;
}

BOOL CXRay::OnInitDialog() {
    (void)m_list.SubclassDlgItem(IDC_XRAY_LIST, this);
    (void)m_filter.SubclassDlgItem(IDC_XRAY_FILTER, this);
    (void)m_alpha.SubclassDlgItem(IDC_XRAY_ALPHA, this);
    (void)m_contrast.SubclassDlgItem(IDC_XRAY_CONTRAST, this);
    (void)m_blur.SubclassDlgItem(IDC_XRAY_BLUR, this);
    (void)m_color.SubclassDlgItem(IDC_XRAY_COLOR, this);
    (void)m_previewLink.SubclassDlgItem(IDC_XRAY_PREVIEW, this);
    (void)m_formatsText.SubclassDlgItem(IDC_XRAY_FORMATS, this);
    (void)m_adviceText.SubclassDlgItem(IDC_XRAY_ADVICE, this);
    // The link only asks the panel for the preview.
    m_previewLink.m_openOnClick = FALSE;
    const CString ini = GetSkinFolder() + L"/RightDlgRes/XRAYDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);

    if (m_list.m_hWnd != nullptr) {
        m_list.AddMenuItem(ID_LIST_PLAY);
        m_list.AddMenuItem(ID_LIST_OPEN_FOLDER);
        m_list.AddMenuItem(ID_LIST_DELETE);
        SetUpThumbList(m_list, GetSkinFolder() + L"/GeneralRes/Skin.ini", 90, 80);
        ResetListItems();
    }

    const CString sliderSkin = GetSkinFile();
    const struct {
        CBitmapSlider* slider;
        int value;
    } sliders[] = {{&m_alpha, m_alphaValue}, {&m_contrast, m_contrastValue}, {&m_blur, m_blurValue}};
    for (const auto& s : sliders) {
        if (s.slider->m_hWnd == nullptr) continue;
        s.slider->LoadSkin(sliderSkin);
        s.slider->SetRange(0, 100);
        s.slider->SetPos(s.value);
    }
    if (m_color.m_hWnd != nullptr) {
        m_color.SetColor(m_colour);
        // SetColor reports the change to the page; the saved colour is no change.
        MSG pending;
        while (::PeekMessage(&pending, m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
        }
    }

    AddButton(ID_XRAY_WHITE, L"BT_WHITE", LoadResString(983));
    AddButton(ID_XRAY_BLACK, L"BT_BLACK", LoadResString(984));
    AddButton(ID_XRAY_OTHER, L"BT_OTHER", LoadResString(985));
    AddButton(ID_XRAY_REVERSE, L"BT_REVERSE", LoadResString(986));
    AddButton(ID_XRAY_ADD, L"BTN_ADD", L"");
    AddButton(ID_XRAY_DEFAULT, L"BT_DEFAULT", L"");
    CreateButtons(this, ini);

    const struct {
        int id;
        const wchar_t* section;
    } layouts[] = {{IDC_XRAY_NOTE, L"STATIC_TIP1"},
                   {IDC_XRAY_PREVIEW, L"STATIC_TIP2"},
                   {1464, L"STATIC_TIP3"},
                   {IDC_XRAY_FILTER, L"DD_TYPE"},
                   {IDC_XRAY_FORMATS, L"STATIC_TIP4"},
                   {IDC_XRAY_ADVICE, L"STATIC_TIP5"},
                   {1344, L"STATIC_TIP6"},
                   {1349, L"STATIC_TIP7"},
                   {1352, L"STATIC_TIP8"},
                   {1353, L"STATIC_TIP9"},
                   {IDC_XRAY_ALPHA, L"SLIDER_1"},
                   {IDC_XRAY_CONTRAST, L"SLIDER_2"},
                   {IDC_XRAY_BLUR, L"SLIDER_3"},
                   {IDC_XRAY_LIST, L"IDL_SHOWLIST"},
                   {IDC_XRAY_COLOR, L"BT_CLR"},
                   {1404, L"BMP_SETTING_TIP"},
                   {1403, L"BMP_SELECTBK_TIP"}};
    for (const auto& layout : layouts)
        if (CWnd* child = GetDlgItem(layout.id)) {
            // Only the list paints all of its rectangle; the labels and sliders draw over the page's surface.
            AddLayout(ini, layout.section, child, layout.id == IDC_XRAY_LIST);
        }
    ApplyLayouts();

    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    const struct {
        int id;
        const wchar_t* caption;
    } captions[] = {{ID_XRAY_WHITE, L"去白"},     {ID_XRAY_BLACK, L"去黑"},
                    {ID_XRAY_OTHER, L"去其它色"}, {ID_XRAY_REVERSE, L"背景反色"},
                    {ID_XRAY_ADD, L"本地添加"},   {ID_XRAY_DEFAULT, L"返回默认值"}};
    for (const auto& c : captions)
        if (CSkinButton* button = GetButton(c.id)) button->SetWindowText(c.caption);
    if (CWnd* note = GetDlgItem(IDC_XRAY_NOTE)) note->EnableWindow(FALSE);

    if (m_formatsTip.Create(this)) {
        m_formatsTip.AddTool(
            &m_formatsText,
            L"图片支持.jpg、 .bmp、.gif格式\n视频支持.wmv 、.rmvb、 .avi、 .dat、 .mpg、 .flv格式");
        m_formatsTip.SetMaxTipWidth(320);
        m_formatsTip.Activate(TRUE);
    }
    if (m_adviceTip.Create(this)) {
        m_adviceTip.AddTool(
            &m_adviceText,
            L"为达最佳效果推荐选用白墙或黑布作为背景:\n  使用白墙时尽量选浅色虚拟背景(如雪景)，\n  "
            L"使用黑布时尽量选择深色虚拟背景（如夜景）。");
        m_adviceTip.SetMaxTipWidth(300);
        m_adviceTip.Activate(TRUE);
    }

    m_on = UserSettings::Instance()->GetEnableXRAY();
    EnableControls(m_on ? TRUE : FALSE);
    // The tick keeps the module loaded while this page exists.
    FrameNeighbours::SetEffectPageExists(EFFECT_ROW_XRAY, true);
    LoadList();
    if (m_filter.m_hWnd != nullptr) {
        (void)m_filter.AddString(L"全部");
        (void)m_filter.AddString(L"视频");
        (void)m_filter.AddString(L"图片");
        (void)m_filter.SetCurSel(0);
    }
    return TRUE;
}

BOOL CXRay::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONUP) {
        if (m_formatsText.m_hWnd != nullptr && msg->hwnd == m_formatsText.m_hWnd &&
            m_formatsTip.m_hWnd != nullptr)
            m_formatsTip.RelayEvent(msg);
        if (m_adviceText.m_hWnd != nullptr && msg->hwnd == m_adviceText.m_hWnd &&
            m_adviceTip.m_hWnd != nullptr)
            m_adviceTip.RelayEvent(msg);
    }
    if (msg->message == WM_LBUTTONDOWN && m_previewLink.m_hWnd != nullptr &&
        msg->hwnd == m_previewLink.m_hWnd) {
        if (HWND panel = PanelNeighbours::Panel().GetPanelWindow())
            (void)::PostMessage(panel, rightpanel::WM_USER_SHOW_EFFECT_PREVIEW, IDD_XRAY, 0);
    }
    return CBmpBkDlg::PreTranslateMessage(msg);
}

BOOL CXRay::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    SaveList();
    // The thread is asked to stop and waited for; it checks the flag between items and while it converts.
    StopThumbThread();
    if (UserSettings::Instance()->GetEnableXRAY() == 0 && CMyXRAYDll::Exists()) CMyXRAYDll::Release();
    FrameNeighbours::SetEffectPageExists(EFFECT_ROW_XRAY, false);
    m_listFile.reset();
    // The list frees the records of its items when its window goes.
    m_records.clear();
    return CBmpBkDlg::DestroyWindow();
}

// ---- module state and controls

bool CXRay::ModuleReady() const {
    // Asking makes the wrapper, which loads the module (the panel made it already when it showed the page).
    return CMyXRAYDll::Instance()->IsLoaded() != 0;
}

bool CXRay::CheckCameraAlone() {
    if (FrameNeighbours::HostPipActive()) {
        (void)Box(m_hWnd, 1008, 637);
        return false;
    }
    if (PanelNeighbours::Panel().GetVideoSource() != SOURCE_CMD_CAMERA) {
        (void)Box(m_hWnd, 989, 637);
        return false;
    }
    return true;
}

void CXRay::ResetModeButtons() {
    for (const int id : {ID_XRAY_WHITE, ID_XRAY_BLACK, ID_XRAY_OTHER}) (void)EnableButton(id, TRUE);
    (void)EnableButton(ID_XRAY_REVERSE, FALSE);
    (void)EnableButton(ID_XRAY_DEFAULT, TRUE);
    for (const int id : kModeButtons) (void)SetButtonState(id, 0);
}

void CXRay::EnableControls(BOOL on) {
    if (!on) m_on = 0;
    for (CBitmapSlider* slider : {&m_alpha, &m_contrast, &m_blur})
        if (slider->m_hWnd != nullptr) slider->EnableWindow(on);
    if (!on) {
        for (const int id : kModeButtons) {
            (void)SetButtonState(id, 0);
            (void)EnableButton(id, FALSE);
        }
        (void)EnableButton(ID_XRAY_DEFAULT, FALSE);
        return;
    }
    ResetModeButtons();
    UserSettings* settings = UserSettings::Instance();
    m_reverse = settings->GetEnableyReserve();
    CMyXRAYDll* xray = ModuleReady() ? CMyXRAYDll::Instance() : nullptr;
    if (xray != nullptr) xray->Reverse(m_reverse);
    const int saved = settings->GetEnableyModel();
    const int pressed = saved == 1   ? ID_XRAY_WHITE
                        : saved == 2 ? ID_XRAY_BLACK
                        : saved == 3 ? ID_XRAY_OTHER
                                     : 0;
    if (saved >= 1 && saved <= 3) {
        if (xray != nullptr) {
            if (saved == 3)
                xray->SetModel(3, GetRValue(m_colour), GetGValue(m_colour), GetBValue(m_colour));
            else
                xray->SetModel(saved, 0, 0, 0);
        }
        (void)SetButtonState(pressed, 1);
        (void)EnableButton(pressed, FALSE);
    } else if (saved == 0) {
        if (xray != nullptr) xray->SetModel(0, 0, 0, 0);
        (void)EnableButton(ID_XRAY_DEFAULT, FALSE);
        (void)EnableButton(ID_XRAY_REVERSE, m_reverse ? FALSE : TRUE);
    }
    m_mode = saved;
}

void CXRay::ResetSliders() {
    UserSettings* settings = UserSettings::Instance();
    CMyXRAYDll* xray = CMyXRAYDll::Instance();
    for (CBitmapSlider* slider : {&m_alpha, &m_contrast, &m_blur})
        if (slider->m_hWnd != nullptr) slider->SetPos(0);
    m_alphaValue = m_contrastValue = m_blurValue = 0;
    xray->SetAlpha(0);
    xray->SetProperty1(0);
    xray->SetProperty3(0);
    settings->SetEnableyAlpha(0);
    settings->SetEnableyProperty1(0);
    settings->SetEnableyProperty3(0);
}

void CXRay::ChooseMode(int mode) {
    if (!m_on || !ModuleReady()) return;
    UserSettings* settings = UserSettings::Instance();
    CMyXRAYDll* xray = CMyXRAYDll::Instance();
    ResetSliders();
    xray->Reverse(0);
    m_reverse = 0;
    settings->SetEnableyReserve(0);
    if (mode == 3)
        xray->SetModel(3, GetRValue(m_colour), GetGValue(m_colour), GetBValue(m_colour));
    else
        xray->SetModel(mode, 0, 0, 0);
    settings->SetEnableyModel(mode);
    m_mode = mode;
    ResetModeButtons();
    const int id = mode == 1 ? ID_XRAY_WHITE : mode == 2 ? ID_XRAY_BLACK : ID_XRAY_OTHER;
    (void)SetButtonState(id, 1);
    (void)EnableButton(id, FALSE);
}

void CXRay::OnReverse() {
    if (!m_on || !ModuleReady()) return;
    ResetSliders();
    CMyXRAYDll::Instance()->Reverse(1);
    m_reverse = 1;
    UserSettings::Instance()->SetEnableyReserve(1);
    ResetModeButtons();
    (void)SetButtonState(ID_XRAY_REVERSE, 1);
    (void)EnableButton(ID_XRAY_REVERSE, FALSE);
}

void CXRay::OnDefault() {
    if (!m_on || !ModuleReady()) return;
    UserSettings* settings = UserSettings::Instance();
    CMyXRAYDll* xray = CMyXRAYDll::Instance();
    ResetSliders();
    xray->Reverse(0);
    m_reverse = 0;
    settings->SetEnableyReserve(0);
    xray->SetModel(0, 0, 0, 0);
    settings->SetEnableyModel(0);
    m_mode = 0;
    ResetModeButtons();
    (void)EnableButton(ID_XRAY_REVERSE, TRUE);
}

void CXRay::OnColor() {
    m_colour = m_color.GetColor();
    UserSettings::Instance()->SetEnableyClr(int(m_colour));
    if (m_mode == 3 && ModuleReady())
        CMyXRAYDll::Instance()->SetModel(3, GetRValue(m_colour), GetGValue(m_colour), GetBValue(m_colour));
}

void CXRay::OnSliderReleased(NMHDR* header, LRESULT* result) {
    *result = 0;
    if (!m_on || !ModuleReady()) return;
    UserSettings* settings = UserSettings::Instance();
    CMyXRAYDll* xray = CMyXRAYDll::Instance();
    switch (header->idFrom) {
        case IDC_XRAY_ALPHA:
            m_alphaValue = m_alpha.GetPos();
            xray->SetAlpha(m_alphaValue);
            settings->SetEnableyAlpha(m_alphaValue);
            break;
        case IDC_XRAY_CONTRAST:
            m_contrastValue = m_contrast.GetPos();
            xray->SetProperty1(m_contrastValue);
            settings->SetEnableyProperty1(m_contrastValue);
            break;
        case IDC_XRAY_BLUR:
            m_blurValue = m_blur.GetPos();
            xray->SetProperty3(m_blurValue);
            settings->SetEnableyProperty3(m_blurValue);
            break;
        default:
            return;
    }
    ResetModeButtons();
}

// ---- choosing a background

int CXRay::SelectBackground(const CString& path) {
    if (!CheckCameraAlone()) return -1;
    if (path.GetLength() >= 3 && path.Right(3) == L"swf") {
        (void)Box(nullptr, 936, 638);
        return -1;
    }
    UserSettings* settings = UserSettings::Instance();
    CMyXRAYDll* xray = CMyXRAYDll::Instance();
    settings->SetEnableyBGPath(path);
    if (GetMediaKind(path) == 3) {
        // The wrapper sends the picture, the picture flag, and stops a playing video.
        xray->ApplyBackground();
        if (!m_on) {
            m_on = 1;
            SetEffectOn();
        }
        return 0;
    }
    if (!m_on) {
        m_on = 1;
        SetEffectOn();
    }
    // The wrapper plays the video muted with itself as listener and keeps the player's size.
    xray->ApplyBackground();
    return 1;
}

void CXRay::SetEffectOn() {
    IEffectPanel& panel = PanelNeighbours::Panel();
    const CString caption = LoadResString(IDS_XRAY_EFFECT);
    panel.AddSelectedEffect(8, caption, caption);
    panel.EnableSpecialEffect(XRAY_EFFECT_KIND);
    if (UserSettings::Instance()->GetEnableyReserve() == 1) {
        // The saved inversion comes back through the invert action, which starts the sliders from 0.
        const int on = m_on;
        m_on = 1;
        OnReverse();
        m_on = on;
    }
    UserSettings::Instance()->SetEnableXRAY(m_on);
}

void CXRay::ApplyItem(int item) {
    if (item <= 0 || m_list.m_hWnd == nullptr) return;
    EffectItemRecord* record = m_list.GetRecord(item);
    if (record == nullptr) return;
    const CString path = GetRecordText(record->FilePath);
    if (FindRecordByPath(path) == nullptr || !PathFileExists(path) || record->Value2 != 0) return;
    (void)SelectBackground(Lower(path));
}

void CXRay::OnListClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    if (reinterpret_cast<NMITEMACTIVATE*>(header)->iItem != 0) return;
    if (HWND panel = PanelNeighbours::Panel().GetPanelWindow())
        (void)::PostMessage(panel, WM_USER_OPEN_SOURCE, 0, XRAY_DOWNLOAD_DESTINATION);
}

void CXRay::OnListDblClk(NMHDR* header, LRESULT* result) {
    *result = 0;
    ApplyItem(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
}

LRESULT CXRay::OnListApply(WPARAM wParam, LPARAM) {
    ApplyItem(int(wParam));
    return 0;
}

CString CXRay::ChooseBackgroundFile() {
    return AskBackgroundFile(829);
}

void CXRay::OnAddLocal() {
    if (!CheckCameraAlone()) return;
    const CString chosen = ChooseBackgroundFile();
    if (chosen.IsEmpty()) return;
    const CString path = Lower(chosen);
    if (SelectBackground(path) == -1) return;
    if (!PathFileExists(path)) return;
    InsertLocalRecord(path);
}

void CXRay::InsertLocalRecord(const CString& path) {
    if (m_list.m_hWnd != nullptr && m_list.HasPath(path)) return;
    const CString title = FileNamePart(path, false);
    EffectItemRecord record;
    SetRecordText(record.FilePath, path);
    SetRecordText(record.Title, title);
    SetRecordText(record.ThumbPath, GetXRayThumbFolder() + title + L".jpg");
    record.Value2 = kThumbPending;
    record.Category = 0;
    record.Value = 1;
    AddRecord(record);
    ShowList();
}

void CXRay::OnDropFiles(HANDLE drop) {
    const auto hdrop = static_cast<HDROP>(drop);
    if (CheckCameraAlone() && m_list.m_hWnd != nullptr) {
        CRect full;
        m_list.GetFullClientRect(&full);
        // The drop point, from the page's client area to the list's.
        POINT cursor{};
        (void)DragQueryPoint(hdrop, &cursor);
        ClientToScreen(&cursor);
        m_list.ScreenToClient(&cursor);
        wchar_t name[MAX_PATH] = {};
        if (full.PtInRect(cursor) && DragQueryFile(hdrop, 0, name, MAX_PATH) > 0) {
            const CString path(name);
            const CString lower = Lower(path);
            bool accepted = EndsWith(lower, L"rmvb");
            for (const wchar_t* ext : {L"jpg", L"bmp", L"gif", L"wmv", L"avi", L"dat", L"mpg", L"flv"})
                accepted = accepted || EndsWith(lower, ext);
            if (accepted && SelectBackground(path) != -1) InsertLocalRecord(path);
        }
    }
    DragFinish(hdrop);
}

void CXRay::OnFilterChange() {
    const int selection = m_filter.GetCurSel();
    if (selection < 0) return;
    m_filterValue = selection + 1;
    ShowList();
}

// ---- records and the list file

void CXRay::AddRecord(const EffectItemRecord& record) {
    m_records[m_counter++] = std::make_unique<EffectItemRecord>(record);
}

std::vector<EffectItemRecord> CXRay::GetRecords() const {
    std::vector<EffectItemRecord> out;
    for (const auto& [counter, record] : m_records) out.push_back(*record);
    return out;
}

EffectItemRecord* CXRay::FindRecordByPath(const CString& path) {
    for (auto& [counter, record] : m_records)
        if (GetRecordText(record->FilePath).CompareNoCase(path) == 0) return record.get();
    return nullptr;
}

int CXRay::FindItemByPath(const CString& path) const {
    if (m_list.m_hWnd == nullptr) return -1;
    for (int i = 1; i < m_list.GetItemCount(); ++i) {
        const EffectItemRecord* record = m_list.GetRecord(i);
        if (record != nullptr && GetRecordText(record->FilePath).CompareNoCase(path) == 0) return i;
    }
    return -1;
}

void CXRay::LoadList() {
    m_records.clear();
    if (m_listFile->Load(GetXRayListPath()) != 0 && m_listFile->GetCount() > 0) {
        for (const EffectListEntry& entry : m_listFile->GetList()) {
            EffectItemRecord record;
            SetRecordText(record.FilePath, entry.GetFilePath());
            SetRecordText(record.Text1, entry.GetText1());
            SetRecordText(record.Title, entry.GetTitle());
            SetRecordText(record.ThumbPath, entry.GetThumbPath());
            SetRecordText(record.Text4, entry.GetText4());
            SetRecordText(record.Text6, entry.GetText6());
            record.Value2 = entry.GetValue2();
            record.Category = entry.GetCategory();
            record.Value = 0;
            AddRecord(record);
        }
    } else {
        std::vector<CString> files;
        FindFilesRecursive(GetXRayShippedFolder(), L"*.*", false, files);
        std::sort(files.begin(), files.end(),
                  [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
        for (const CString& file : files) {
            const int kind = GetMediaKind(file);
            if (kind != 2 && kind != 3) continue;
            const CString thumb = GetXRayThumbFolder() + FileNamePart(file, false) + L".bmp";
            EffectItemRecord record;
            SetRecordText(record.FilePath, GetXRayShippedFolder() + L"/" + FileNamePart(file, true));
            SetRecordText(record.ThumbPath, thumb);
            record.Value2 = PathFileExists(thumb) ? 0 : kThumbPending;
            record.Category = 0;
            record.Value = 1000;
            AddRecord(record);
        }
    }
    ShowList();
}

void CXRay::SaveList() {
    if (!m_listFile) return;
    m_listFile->Clear();
    for (const auto& [counter, record] : m_records) {
        m_listFile->AddEntry(GetRecordText(record->FilePath), GetRecordText(record->Text1),
                             GetRecordText(record->Title), GetRecordText(record->ThumbPath),
                             GetRecordText(record->Text4), record->Value, record->Value2, record->Category,
                             GetRecordText(record->Text6));
    }
    (void)CreateFolderTree(GetRootPath() + L"Users");
    if (m_listFile->Save(GetXRayListPath()) == 0)
        LOG_AT(LOG_ERROR, "XRay: the background list was not saved.");
}

void CXRay::ResetListItems() {
    m_list.ResetItems(1, L"", GetSkinFolder() + L"/GeneralRes/moreXRay.bmp");
}

void CXRay::ShowList() {
    if (m_list.m_hWnd == nullptr) return;
    // The running thread goes first: one thread, and one converter, at a time.
    StopThumbThread();
    ResetListItems();
    std::vector<ThumbJob> jobs;
    for (const auto& [counter, record] : m_records) {
        const CString path = GetRecordText(record->FilePath);
        const int kind = GetMediaKind(path);
        if ((m_filterValue == XRAY_FILTER_VIDEOS && kind != 2) ||
            (m_filterValue == XRAY_FILTER_PICTURES && kind != 3))
            continue;
        const int item =
            m_list.AddItem(GetRecordText(record->Title), path, GetRecordText(record->Text1),
                           GetRecordText(record->ThumbPath), GetRecordText(record->Text4), record->Value,
                           record->Value2, record->Category, GetRecordText(record->Text6));
        if (item < 0) continue;
        if (const EffectItemRecord* shown = m_list.GetRecord(item);
            shown != nullptr && shown->Value2 == kThumbPending)
            jobs.push_back({item, path, GetRecordText(shown->ThumbPath)});
    }
    const unsigned generation = ++m_thumbGeneration;
    m_thumbThread = std::thread([this, page = m_hWnd, jobs = std::move(jobs), generation]() mutable {
        ThumbThreadProc(page, std::move(jobs), generation);
    });
}

// ---- the thumbnail thread

void CXRay::StopThumbThread() {
    if (!m_thumbThread.joinable()) return;
    g_thumbStop.store(1);
    m_thumbThread.join();
    g_thumbStop.store(0);
    std::lock_guard<std::mutex> lock(m_resultLock);
    m_results.clear();
}

void CXRay::JoinThumbThread() {
    if (m_thumbThread.joinable()) m_thumbThread.join();
    TakeThumbResults();
}

int CXRay::MakeThumbnail(const CString& source, const CString& target, bool video) {
    std::unique_ptr<IMediaConverter> converter = CreateConvertObject();
    if (!converter) return 1;
    converter->SetGrabPoint(0.2f);
    converter->SetOutputSize(XRAY_THUMB_WIDTH, XRAY_THUMB_HEIGHT);
    int result = converter->Convert(source.ToUtf8(), target.ToUtf8(), video ? 1 : 0) == 0 ? 0 : 1;
    if (result == 0 && video) {
        int waited = 0;
        while (converter->IsFinished() == 0) {
            if (waited > XRAY_VIDEO_THUMB_LIMIT_MS || ThumbStopRequested()) {
                result = 1;
                break;
            }
            Sleep(XRAY_VIDEO_THUMB_POLL_MS);
            waited += XRAY_VIDEO_THUMB_POLL_MS;
        }
    }
    // Releasing the converter waits for a conversion still running.
    converter.reset();
    return result;
}

void CXRay::ThumbThreadProc(HWND page, std::vector<ThumbJob> jobs, unsigned generation) {
    const CString thumbFolder = GetXRayThumbFolder();
    for (const ThumbJob& job : jobs) {
        if (ThumbStopRequested()) break;
        ThumbResult result{generation, job.item, job.path, job.thumbPath, false};
        if (PathFileExists(job.thumbPath)) {
            result.made = true;
        } else {
            (void)CreateFolderTree(thumbFolder);
            result.made = MakeThumbnail(job.path, job.thumbPath, IsVideoExtension(job.path)) == 0;
            if (result.made && ThumbStopRequested()) break;
        }
        {
            std::lock_guard<std::mutex> lock(m_resultLock);
            m_results.push_back(result);
        }
        (void)::PostMessage(page, WM_USER_XRAY_THUMBS, 0, 0);
    }
}

LRESULT CXRay::OnThumbResults(WPARAM, LPARAM) {
    TakeThumbResults();
    return 0;
}

void CXRay::TakeThumbResults() {
    std::vector<ThumbResult> results;
    {
        std::lock_guard<std::mutex> lock(m_resultLock);
        results.swap(m_results);
    }
    if (m_list.m_hWnd == nullptr) return;
    for (const ThumbResult& result : results) {
        if (result.generation != m_thumbGeneration || result.item >= m_list.GetItemCount()) continue;
        const EffectItemRecord* record = m_list.GetRecord(result.item);
        if (record == nullptr || GetRecordText(record->FilePath).CompareNoCase(result.path) != 0) continue;
        if (result.made && m_list.SetItemThumb(result.thumbPath, result.item)) {
            if (EffectItemRecord* own = FindRecordByPath(result.path)) {
                own->Value2 = m_list.GetRecord(result.item)->Value2;
                SetRecordText(own->ThumbPath, result.thumbPath);
            }
        } else {
            (void)m_list.ReplaceItemImage(GetSkinFolder() + L"/GeneralRes/DefultNOSHOWThumb.bmp",
                                          result.item);
        }
    }
}

// ---- list deletions and downloads

LRESULT CXRay::OnListBeforeDelete(WPARAM wParam, LPARAM) {
    const EffectItemRecord* item = m_list.GetRecord(int(wParam));
    if (item == nullptr) return 1;
    const CString path = GetRecordText(item->FilePath);
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if (GetRecordText(it->second->FilePath).CompareNoCase(path) == 0) {
            m_records.erase(it);
            return 0;
        }
    }
    return 1;
}

LRESULT CXRay::OnDownloadStarted(WPARAM, LPARAM lParam) {
    const auto* record = reinterpret_cast<const EffectItemRecord*>(lParam);
    if (record == nullptr) return 1;
    AddRecord(*record);
    ShowList();
    return 0;
}

LRESULT CXRay::OnDownloadProgress(WPARAM wParam, LPARAM lParam) {
    const auto* record = reinterpret_cast<const EffectItemRecord*>(lParam);
    if (record == nullptr) return 1;
    const int item = FindItemByPath(GetRecordText(record->FilePath));
    if (item < 0) return 1;
    m_list.DrawItemProgress(item, int(wParam));
    return 0;
}

LRESULT CXRay::OnDownloadFinished(WPARAM, LPARAM lParam) {
    const auto* record = reinterpret_cast<const EffectItemRecord*>(lParam);
    if (record == nullptr) return 1;
    const CString path = GetRecordText(record->FilePath);
    const CString folder = GetXRayThumbFolder();
    (void)CreateFolderTree(folder);
    const int kind = GetDownloadKind(path);
    CString thumb;
    if (kind == -1) {
        // A flash background gets no thumbnail; its path is the folder itself, which never loads.
        thumb = folder;
    } else {
        // The names come from the download: the thumbnail stays inside the thumbnail folder.
        const CString name =
            kind == 0 ? FileNamePart(path, true) : FileNamePart(GetRecordText(record->ThumbPath), true);
        thumb = JoinInsideFolder(folder.Left(folder.GetLength() - 1), name);
        if (thumb.IsEmpty()) return 1;
        if (kind == 0) {
            if (MakeThumbnail(path, thumb, false) != 0) return 1;
        } else if (!PathFileExists(thumb)) {
            const CString downloadedThumb = GetRecordText(record->ThumbPath);
            const int made = PathFileExists(downloadedThumb) ? MakeThumbnail(downloadedThumb, thumb, false)
                                                             : MakeThumbnail(path, thumb, true);
            if (made != 0) return 1;
        }
    }
    const int item = FindItemByPath(path);
    if (item >= 0 && m_list.SetItemThumb(thumb, item)) {
        if (EffectItemRecord* own = FindRecordByPath(path)) {
            // The list's state: 0 once the thumbnail shows, 2 when it could not (a flash file never shows).
            own->Value2 = m_list.GetRecord(item)->Value2;
            SetRecordText(own->ThumbPath, thumb);
        }
    }
    return 0;
}

LRESULT CXRay::OnDownloadFailed(WPARAM, LPARAM lParam) {
    const auto* record = reinterpret_cast<const EffectItemRecord*>(lParam);
    if (record == nullptr || m_list.m_hWnd == nullptr) return 0;
    const CString path = GetRecordText(record->FilePath);
    for (int i = 1; i < m_list.GetItemCount(); ++i) {
        const EffectItemRecord* item = m_list.GetRecord(i);
        if (item != nullptr && GetRecordText(item->FilePath).CompareNoCase(path) == 0)
            (void)m_list.ReplaceItemImage(GetSkinFolder() + L"/GeneralRes/Downloadfial.bmp", i);
    }
    return 0;
}
