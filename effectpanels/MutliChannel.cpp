#include "effectpanels/MutliChannel.h"

#include <memory>

#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "effectpanels/BackgroundFileDialog.h"
#include "effectpanels/ChoiceCombo.h"
#include "effectpanels/PageServices.h"
#include "effectpanels/PageSlider.h"
#include "effectpanels/PanelNeighbours.h"
#include "effects/EffectModuleWrappers.h"
#include "interfaces/SourceCommands.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "skin/MessageBoxEx.h"
#include "video/FrameNeighbours.h"

namespace {

constexpr UINT IDS_NOTICE = 637;
constexpr UINT MB_INFORMATION = 64;

// The wrapper (made, and its module loaded, on first use) while its module is loaded; null otherwise
// (every module call is skipped then).
CMyMutliChannelDll* LoadedModule() {
    CMyMutliChannelDll* wrapper = CMyMutliChannelDll::Instance();
    return wrapper->IsLoaded() ? wrapper : nullptr;
}

CString LowerCopy(const CString& text) {
    CString lower = text;
    lower.MakeLower();
    return lower;
}

}  // namespace

const CMessageTable& CMutliChannel::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CMutliChannel>(&CBmpBkDlg::MessageTable())
            .Command(ID_MC_BACKGROUND, &CMutliChannel::OnAddBackground)
            .Command(ID_MC_DEFAULT, &CMutliChannel::OnDefault)
            .Control(CBN_SELCHANGE, IDC_MC_PEOPLE, &CMutliChannel::OnPeopleChange)
            .Notify(NM_RELEASEDCAPTURE, IDC_MC_OFFSET, &CMutliChannel::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_MC_ALPHA, &CMutliChannel::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_MC_MAIN_SIZE, &CMutliChannel::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_MC_SIDE_SIZE, &CMutliChannel::OnSliderReleased)
            .Build();
    return table;
}

CMutliChannel::CMutliChannel(CWnd* pParent) : CBmpBkDlg(IDD_MUTLI_CHANNEL, pParent) {
    const UserSettings* settings = UserSettings::Instance();
    m_index = settings->GetMutliChannelNumber();
    m_offsetValue = settings->GetMutliChannelHorizontal();
    m_alphaValue = settings->GetMutliChannelAlpha();
    m_mainValue = settings->GetMutliChannelMasterSize();
    m_sideValue = settings->GetMutliChannelMinSize();
}

CMutliChannel::~CMutliChannel() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CMutliChannel::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

int CMutliChannel::ChannelCount(int index) {
    return MultiChannelCount(index);
}

CBitmapSlider& CMutliChannel::GetSlider(int id) {
    switch (id) {
        case IDC_MC_OFFSET:
            return m_offset;
        case IDC_MC_ALPHA:
            return m_alpha;
        case IDC_MC_MAIN_SIZE:
            return m_mainSize;
        default:
            return m_sideSize;
    }
}

BOOL CMutliChannel::OnInitDialog() {
    (void)m_people.SubclassDlgItem(IDC_MC_PEOPLE, this);
    (void)m_offset.SubclassDlgItem(IDC_MC_OFFSET, this);
    (void)m_alpha.SubclassDlgItem(IDC_MC_ALPHA, this);
    (void)m_mainSize.SubclassDlgItem(IDC_MC_MAIN_SIZE, this);
    (void)m_sideSize.SubclassDlgItem(IDC_MC_SIDE_SIZE, this);
    const CString ini = GetSkinFolder() + L"/RightDlgRes/MutliChannelDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);

    if (m_people.m_hWnd != nullptr) FillChoiceCombo(m_people, LoadResString(952), m_index);
    const struct {
        CBitmapSlider& slider;
        int low, high, value;
    } sliders[] = {{m_offset, 0, 80, m_offsetValue},
                   {m_alpha, 0, 100, m_alphaValue},
                   {m_mainSize, 0, 100, m_mainValue},
                   {m_sideSize, 1, 100, m_sideValue}};
    for (const auto& s : sliders) (void)SetUpPageSlider(s.slider, GetSkinFile(), s.low, s.high, s.value);

    AddButton(ID_MC_BACKGROUND, L"BT_ADDBKFILE", LoadResString(854));
    AddButton(ID_MC_DEFAULT, L"BT_DEFAULT", LoadResString(987));
    const struct {
        int id;
        const wchar_t* section;
    } layouts[] = {{1405, L"STATIC_TIP1"},      {1031, L"STATIC_TIP2"},    {1406, L"STATIC_TIP3"},
                   {1032, L"STATIC_TIP4"},      {1166, L"STATIC_TIP5"},    {1096, L"STATIC_TIP6"},
                   {1097, L"STATIC_TIP7"},      {1090, L"STATIC_TIP8"},    {1340, L"STATIC_TIP9"},
                   {1091, L"STATIC_TIP10"},     {1061, L"DD_NUMBER"},      {1129, L"SLIDER_1"},
                   {1130, L"SLIDER_2"},         {1126, L"SLIDER_3"},       {1339, L"SLIDER_4"},
                   {1403, L"BMP_SELECTBK_TIP"}, {1404, L"BMP_SETTING_TIP"}};
    // STATIC_TIP10 names control 1091, which the page does not have: AddLayout skips a missing control.
    for (const auto& layout : layouts) AddLayout(ini, layout.section, GetDlgItem(layout.id), TRUE);
    ApplyLayouts();
    CreateButtons(this, ini);
    for (const int id : {ID_MC_BACKGROUND, ID_MC_DEFAULT})
        if (CSkinButton* button = GetButton(id))
            button->SetWindowText(LoadResString(id == ID_MC_DEFAULT ? 987 : 854));
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));

    if (CWnd* note = GetDlgItem(IDC_MC_CAMERA_NOTE)) note->EnableWindow(FALSE);
    SetLabelColour(*this, IDC_MC_PREVIEW, RGB(0, 0, 255));
    if (m_tip.Create(this)) {
        (void)m_tip.AddTool(GetDlgItem(IDC_MC_FORMATS), L"图片支持.jpg、 .bmp、.gif格式");
        m_tip.SetMaxTipWidth(320);
        m_tip.Activate(TRUE);
    }
    m_on = UserSettings::Instance()->GetEnableMutliChannel() != 0 ? TRUE : FALSE;
    EnableControls(m_on);
    return TRUE;
}

BOOL CMutliChannel::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    if (UserSettings::Instance()->GetEnableMutliChannel() == 0) CMyMutliChannelDll::Release();
    m_backgroundChosen = FALSE;
    if (m_tip.m_hWnd != nullptr) m_tip.DestroyWindow();
    return CBmpBkDlg::DestroyWindow();
}

HBRUSH CMutliChannel::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (wnd != nullptr && wnd->GetDlgCtrlID() == IDC_MC_PREVIEW) return PreviewLinkColours(dc);
    return CBmpBkDlg::OnCtlColor(dc, wnd, ctlColor);
}

BOOL CMutliChannel::PreTranslateMessage(MSG* msg) {
    RelayFormatsTipAndPreview(*this, m_tip, IDC_MC_FORMATS, IDC_MC_PREVIEW, IDD_MUTLI_CHANNEL, msg);
    return CBmpBkDlg::PreTranslateMessage(msg);
}

void CMutliChannel::EnableControls(BOOL on) {
    for (CWnd* control :
         {static_cast<CWnd*>(&m_offset), static_cast<CWnd*>(&m_alpha), static_cast<CWnd*>(&m_mainSize),
          static_cast<CWnd*>(&m_sideSize), static_cast<CWnd*>(&m_people)})
        if (control->m_hWnd != nullptr) control->EnableWindow(on);
    if (CSkinButton* button = GetButton(ID_MC_DEFAULT)) button->EnableWindow(on);
}

CString CMutliChannel::ChooseBackgroundFile() {
    return AskBackgroundFile(942);
}

void CMutliChannel::OnAddBackground() {
    const CString caption = LoadResString(IDS_NOTICE);
    if (FrameNeighbours::HostPipActive()) {
        CMessageBoxEx::Show(m_hWnd, LoadResString(1008), caption, MB_INFORMATION);
        return;
    }
    if (PanelNeighbours::Panel().GetVideoSource() != SOURCE_CMD_CAMERA) {
        CMessageBoxEx::Show(m_hWnd, LoadResString(988), caption, MB_INFORMATION);
        return;
    }
    const CString path = ChooseBackgroundFile();
    if (path.IsEmpty()) return;
    SelectBackground(path);
}

void CMutliChannel::SelectBackground(const CString& path) {
    const CString lower = LowerCopy(path);
    const bool picture = lower.Right(3) == L"jpg" || lower.Right(3) == L"bmp" || lower.Right(3) == L"gif" ||
                         lower.Right(4) == L"jpeg";
    if (!picture) {
        CMessageBoxEx::Show(m_hWnd, LoadResString(935), LoadResString(IDS_NOTICE), MB_INFORMATION);
        return;
    }
    UserSettings::Instance()->SetMutliChannelBGPath(path);
    if (CMyMutliChannelDll* module = LoadedModule()) {
        (void)module->SetBackImage(path);
        CString mask;
        mask.Format(L"%s/MutliChannel/mask.jpg", GetModulePath());
        (void)module->SetMask(mask);
    }
    m_backgroundChosen = TRUE;
    m_on = TRUE;
    SetEffectOn();
}

void CMutliChannel::SetEffectOn() {
    const CString text = LoadResString(980);
    PanelNeighbours::Panel().AddSelectedEffect(MULTI_CHANNEL_SPECIAL, text, text);
    PanelNeighbours::Panel().EnableSpecialEffect(MULTI_CHANNEL_SPECIAL);
    CMyMutliChannelDll* module = LoadedModule();
    if (module != nullptr) module->SetChannels(ChannelCount(m_index));
    ShowAndSendValues();
    EnableControls(m_on);
    UserSettings::Instance()->SetEnableMutliChannel(m_on ? 1 : 0);
}

void CMutliChannel::StoreValues() {
    UserSettings* settings = UserSettings::Instance();
    settings->SetMutliChannelHorizontal(m_offsetValue);
    settings->SetMutliChannelAlpha(m_alphaValue);
    settings->SetMutliChannelMasterSize(m_mainValue);
    settings->SetMutliChannelMinSize(m_sideValue);
}

void CMutliChannel::ShowAndSendValues() {
    const struct {
        int id, value;
    } values[] = {{IDC_MC_OFFSET, m_offsetValue},
                  {IDC_MC_ALPHA, m_alphaValue},
                  {IDC_MC_MAIN_SIZE, m_mainValue},
                  {IDC_MC_SIDE_SIZE, m_sideValue}};
    for (const auto& v : values) {
        CBitmapSlider& slider = GetSlider(v.id);
        if (slider.m_hWnd != nullptr) slider.SetPos(v.value);
        SendValue(v.id, v.value);
    }
}

void CMutliChannel::SendValue(int id, int value) {
    CMyMutliChannelDll* module = LoadedModule();
    if (module == nullptr) return;
    switch (id) {
        case IDC_MC_OFFSET:
            module->SetOffset(value);
            break;
        case IDC_MC_ALPHA:
            module->SetAlpha(value);
            break;
        case IDC_MC_MAIN_SIZE:
            module->SetMainImageSize(value);
            break;
        default:
            module->SetSubImageSize(value);
            break;
    }
}

void CMutliChannel::OnPeopleChange() {
    if (m_people.m_hWnd == nullptr) return;
    m_index = m_people.GetCurSel();
    UserSettings* settings = UserSettings::Instance();
    settings->SetMutliChannelNumber(m_index);
    if (CMyMutliChannelDll* module = LoadedModule()) module->SetChannels(ChannelCount(m_index));
    if (!m_on) return;
    m_offsetValue = m_offset.GetPos();
    m_alphaValue = m_alpha.GetPos();
    m_mainValue = m_mainSize.GetPos();
    m_sideValue = m_sideSize.GetPos();
    StoreValues();
    SendValue(IDC_MC_OFFSET, m_offsetValue);
    SendValue(IDC_MC_ALPHA, m_alphaValue);
    SendValue(IDC_MC_MAIN_SIZE, m_mainValue);
    SendValue(IDC_MC_SIDE_SIZE, m_sideValue);
}

void CMutliChannel::OnSliderReleased(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int id = static_cast<int>(header->idFrom);
    // The slider also reports the press and every move of a drag; a value counts once the drag ends.
    if (GetSlider(id).IsDragging()) return;
    const int position = GetSlider(id).GetPos();
    UserSettings* settings = UserSettings::Instance();
    switch (id) {
        case IDC_MC_OFFSET:
            if (position == m_offsetValue) return;
            m_offsetValue = position;
            settings->SetMutliChannelHorizontal(position);
            break;
        case IDC_MC_ALPHA:
            if (position == m_alphaValue) return;
            m_alphaValue = position;
            settings->SetMutliChannelAlpha(position);
            break;
        case IDC_MC_MAIN_SIZE:
            if (position == m_mainValue) return;
            m_mainValue = position;
            settings->SetMutliChannelMasterSize(position);
            break;
        default:
            if (position == m_sideValue) return;
            m_sideValue = position;
            settings->SetMutliChannelMinSize(position);
            break;
    }
    SendValue(id, position);
}

void CMutliChannel::OnDefault() {
    if (!m_on) return;
    m_offsetValue = 40;
    m_alphaValue = 100;
    m_mainValue = 100;
    m_sideValue = 50;
    StoreValues();
    ShowAndSendValues();
}
