/*
 * Two tables drive this page: one row per slider with its setting's accessors, and one row per
 * effect with its check box and panel numbers. A slider's group number indexes the effect table,
 * and m_sliders runs parallel to the slider table, so one index serves both. OnInitDialog carries
 * the settings into the controls; after that a released slider, a default button or a check box
 * writes back to the settings. The Reset methods change only the controls and store nothing.
 */
#include "effectpanels/CosmetologyDlg.h"

#include <memory>

#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "effectpanels/PageServices.h"
#include "effectpanels/PanelNeighbours.h"
#include "effects/EffectNeighbours.h"
#include "platform/mfc/CDC.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "video/FrameOutput.h"

namespace {

constexpr COLORREF kGreyLabel = RGB(192, 192, 192);

using Getter = int (UserSettings::*)() const;
using Setter = void (UserSettings::*)(int);

// One slider: its control id, its layout section in the skin, its setting's accessors and its
// range. The accessors are member pointers, called on the settings instance. A row's position in
// the table is also its index in m_sliders, which all loops here rely on.
struct SliderRow {
    int id;
    const wchar_t* section;
    Getter get;
    Setter set;
    int low, high, tick;
    // Used as the index into kGroups, so it must follow the order of that table.
    int group;  // 0 smoothing, 1 slimming, 2 eyes
};

// The eight sliders over their settings, with the ranges and tick steps of the page.
const SliderRow kSliders[8] = {
    {IDC_SLIDER_SMOOTH, L"SLIDER_SMOOTH", &UserSettings::GetFilterSmooth, &UserSettings::SetFilterSmooth, 0,
     30, 1, 0},
    {IDC_SLIDER_SHARPEN, L"SLIDER_SHARPEN", &UserSettings::GetFilterSharpen, &UserSettings::SetFilterSharpen,
     0, 50, 5, 0},
    {IDC_SLIDER_WHITENING, L"SLIDER_WHITENING", &UserSettings::GetFilterWhitening,
     &UserSettings::SetFilterWhitening, 0, 100, 5, 0},
    {IDC_SLIDER_CHEEKBONES, L"SLIDER_CHEEKBONES", &UserSettings::GetFilterCheekbones,
     &UserSettings::SetFilterCheekbones, 0, 20, 1, 1},
    {IDC_SLIDER_CHEEK, L"SLIDER_CHEEK", &UserSettings::GetFilterCheek, &UserSettings::SetFilterCheek, 0, 20,
     1, 1},
    {IDC_SLIDER_CHIN, L"SLIDER_CHIN", &UserSettings::GetFilterChin, &UserSettings::SetFilterChin, 0, 20, 1,
     1},
    {IDC_SLIDER_BODY, L"SLIDER_BODY", &UserSettings::GetFilterBody, &UserSettings::SetFilterBody, 0, 20, 1,
     1},
    {IDC_SLIDER_MAGNIFY_EYES, L"SLIDER_MAGNIFY_EYES", &UserSettings::GetFilterMagnifyEyes,
     &UserSettings::SetFilterMagnifyEyes, 0, 30, 1, 2},
};

// One beauty effect: its check box and layout section, enable setting, selected-effect kind and text, and
// special effect.
struct BeautyGroup {
    int checkId;
    const wchar_t* section;
    Getter enabled;
    Setter setEnabled;
    int kind;
    // The loaded string is the entry's text when the effect is added and the sole key when it is
    // removed, so both calls must load the same one.
    UINT textId;
    int special;
};

// The position is the group number: OnCheck(1), Reset(1) and a slider row with group 1 all mean
// the slimming entry. Reordering the rows means changing those numbers too.
const BeautyGroup kGroups[3] = {
    {IDC_CHECK_SMOOTH_FACE, L"STATIC_CHK_SMOOTH_FACE", &UserSettings::GetEnableSmoothFace,
     &UserSettings::SetEnableSmoothFace, BEAUTY_KIND_SMOOTH, 1017, BEAUTY_SPECIAL_SMOOTH},
    {IDC_CHECK_SLIM_FACE, L"STATIC_CHK_SLIM_FACE", &UserSettings::GetEnableSlimFace,
     &UserSettings::SetEnableSlimFace, BEAUTY_KIND_SLIM, 1028, BEAUTY_SPECIAL_SLIM},
    {IDC_CHECK_MAGNIFY_EYES, L"STATIC_CHK_MAGNIFY_EYES", &UserSettings::GetEnableMagnifyEyes,
     &UserSettings::SetEnableMagnifyEyes, BEAUTY_KIND_EYES, 1029, BEAUTY_SPECIAL_EYES},
};

// Gives null for an id outside the table. OnSliderReleased tests for that; SetDefaults does not
// and must be given listed ids.
const SliderRow* RowOf(int id) {
    for (const SliderRow& row : kSliders)
        if (row.id == id) return &row;
    return nullptr;
}

}  // namespace

// Built once, on the first call, and chained to the base class's table. The eight sliders share
// one handler, which tells them apart by the id in the notification header; a new slider needs a
// line here as well as a table row.
const CMessageTable& CCosmetologyDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CCosmetologyDlg>(&CBmpBkDlg::MessageTable())
            .Control(BN_CLICKED, IDC_CHECK_SMOOTH_FACE, &CCosmetologyDlg::OnCheckSmoothFace)
            .Control(BN_CLICKED, IDC_CHECK_SLIM_FACE, &CCosmetologyDlg::OnCheckSlimFace)
            .Control(BN_CLICKED, IDC_CHECK_MAGNIFY_EYES, &CCosmetologyDlg::OnCheckMagnifyEyes)
            .Notify(NM_RELEASEDCAPTURE, IDC_SLIDER_SMOOTH, &CCosmetologyDlg::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_SLIDER_SHARPEN, &CCosmetologyDlg::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_SLIDER_WHITENING, &CCosmetologyDlg::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_SLIDER_CHEEKBONES, &CCosmetologyDlg::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_SLIDER_CHEEK, &CCosmetologyDlg::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_SLIDER_CHIN, &CCosmetologyDlg::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_SLIDER_BODY, &CCosmetologyDlg::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_SLIDER_MAGNIFY_EYES, &CCosmetologyDlg::OnSliderReleased)
            .Command(ID_SMOOTH_DEFAULT, &CCosmetologyDlg::OnSmoothDefault)
            .Command(ID_SLIM_DEFAULT, &CCosmetologyDlg::OnSlimDefault)
            .Command(ID_EYES_DEFAULT, &CCosmetologyDlg::OnEyesDefault)
            .Command(ID_CHECK_PHOTO, &CCosmetologyDlg::OnCheckPhoto)
            .Command(ID_TAKE_PHOTO, &CCosmetologyDlg::OnTakePhoto)
            .Command(ID_OPEN_PHOTO_DIR, &CCosmetologyDlg::OnOpenPhotoDir)
            .Build();
    return table;
}

CCosmetologyDlg::CCosmetologyDlg(CWnd* pParent) : CBmpBkDlg(IDD_COSMETOLOGY, pParent) {}

// Destroys the window while the slider members still exist. During a destructor the virtual call
// resolves to this class's DestroyWindow, not to an override further down.
CCosmetologyDlg::~CCosmetologyDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CCosmetologyDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

// Points at a member, so a listed id gives a non-null result even when no control is attached to
// it. Callers that touch the window must test m_hWnd too.
CBitmapSlider* CCosmetologyDlg::GetSlider(int id) {
    for (int i = 0; i < 8; ++i)
        if (kSliders[i].id == id) return &m_sliders[i];
    return nullptr;
}

BOOL CCosmetologyDlg::OnInitDialog() {
    // Failure is ignored: a control the dialog template lacks leaves its member without a window,
    // and the loops below and in EnableGroup skip it by testing m_hWnd.
    for (int i = 0; i < 8; ++i) (void)m_sliders[i].SubclassDlgItem(kSliders[i].id, this);
    const CString ini = GetSkinFolder() + L"/RightDlgRes/CosmetologyDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);

    const struct {
        int id;
        const wchar_t* section;
        const wchar_t* text;
    } buttons[] = {{ID_SMOOTH_DEFAULT, L"BT_SMOOTH_FACE_DEFAULT", L"默认"},
                   {ID_SLIM_DEFAULT, L"BT_SLIM_FACE_DEFAULT", L"默认"},
                   {ID_EYES_DEFAULT, L"BT_MAGNIFY_EYES_DEFAULT", L"默认"},
                   {ID_CHECK_PHOTO, L"BT_CHECKPHOTO", L"照片"},
                   {ID_TAKE_PHOTO, L"BT_TAKEPHOTO", L"拍照"},
                   {ID_OPEN_PHOTO_DIR, L"BT_OPENDIR", L"打开目录"}};
    // The buttons are registered here and made by CreateButtons. Their captions can only follow
    // after that, because setting window text needs an existing window.
    for (const auto& button : buttons) AddButton(button.id, button.section, L"");
    CreateButtons(this, ini);
    // The skin's buttons are one-look pictures that draw their window text.
    for (const auto& button : buttons)
        if (CSkinButton* made = GetButton(button.id)) made->SetWindowText(button.text);

    for (const BeautyGroup& group : kGroups) AddLayout(ini, group.section, GetDlgItem(group.checkId), TRUE);
    for (int i = 0; i < 8; ++i) AddLayout(ini, kSliders[i].section, GetDlgItem(kSliders[i].id), TRUE);
    for (int id = IDC_BEAUTY_FIRST_LABEL; id <= IDC_BEAUTY_LAST_LABEL; ++id) {
        CString section;
        // The skin numbers the label sections from 2: label 1091 takes STATIC_HORIZONTAL2, the
        // grey one, 1093, takes STATIC_HORIZONTAL4, and 1106 takes STATIC_HORIZONTAL17. The ids
        // must therefore stay consecutive.
        section.Format(L"STATIC_HORIZONTAL%d", id - IDC_BEAUTY_FIRST_LABEL + 2);
        AddLayout(ini, section, GetDlgItem(id), TRUE);
    }
    AddLayout(ini, L"BITMAP_LOCK", GetDlgItem(1545), TRUE);
    AddLayout(ini, L"BITMAP_LOCK2", GetDlgItem(1546), TRUE);
    AddLayout(ini, L"BITMAP_LOCK3", GetDlgItem(1547), TRUE);
    ApplyLayouts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    SetLabelColour(*this, IDC_BEAUTY_GREY_LABEL, kGreyLabel);

    UserSettings* settings = UserSettings::Instance();
    for (const BeautyGroup& group : kGroups)
        CheckDlgButton(group.checkId, (settings->*group.enabled)() != 0 ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < 8; ++i) {
        CBitmapSlider& slider = m_sliders[i];
        if (slider.m_hWnd == nullptr) continue;
        const SliderRow& row = kSliders[i];
        slider.LoadSkin(GetSkinFile());
        // The range goes in before the position, because a trackbar limits a position to the range
        // it has at that moment.
        slider.SetRange(row.low, row.high, FALSE);
        slider.SetTicFreq(row.tick);
        slider.SetPos((settings->*row.get)());
        // A slider of an effect that is off still shows its stored value but cannot be moved.
        slider.EnableWindow((settings->*kGroups[row.group].enabled)() != 0);
    }
    return TRUE;
}

// A repeated call finds no window and returns FALSE without reaching the base class.
BOOL CCosmetologyDlg::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    return CBmpBkDlg::DestroyWindow();
}

// Handles just the grey label and leaves the other controls to the base class. Transparent text
// mode together with a null brush keeps the page's background visible behind the label. The brush
// is a stock object, so it is kept in a member without ever being deleted.
HBRUSH CCosmetologyDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (wnd != nullptr && wnd->GetDlgCtrlID() == IDC_BEAUTY_GREY_LABEL) {
        if (CFont* font = GetFont()) dc->SelectObject(font);
        dc->SetTextColor(kGreyLabel);
        dc->SetBkMode(TRANSPARENT);
        if (m_nullBrush == nullptr) m_nullBrush = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
        return m_nullBrush;
    }
    return CBmpBkDlg::OnCtlColor(dc, wnd, ctlColor);
}

// Group 0 covers the first three rows, group 1 the next four and group 2 the last one. Sliders
// without a window are skipped, so this may run before the page has one.
void CCosmetologyDlg::EnableGroup(int group, bool on) {
    for (int i = 0; i < 8; ++i)
        if (kSliders[i].group == group && m_sliders[i].m_hWnd != nullptr) m_sliders[i].EnableWindow(on);
}

// Takes the state from the box, stores it, then adjusts the sliders and tells the panel. Checking
// index 1 stores 1 through SetEnableSlimFace, enables four sliders, adds an entry of kind 110 and
// enables special effect 14. Unchecking stores 0, disables the sliders and removes the entry by
// its text.
void CCosmetologyDlg::OnCheck(int index) {
    const BeautyGroup& group = kGroups[index];
    const bool on = IsDlgButtonChecked(group.checkId) == BST_CHECKED;
    (UserSettings::Instance()->*group.setEnabled)(on ? 1 : 0);
    EnableGroup(index, on);
    IEffectPanel& panel = PanelNeighbours::Panel();
    const CString text = LoadResString(group.textId);
    if (on) {
        panel.AddSelectedEffect(group.kind, text, text);
        panel.EnableSpecialEffect(group.special);
    } else {
        panel.RemoveSelectedEffect(text);
    }
}

void CCosmetologyDlg::OnCheckSmoothFace() {
    OnCheck(0);
}
void CCosmetologyDlg::OnCheckSlimFace() {
    OnCheck(1);
}
void CCosmetologyDlg::OnCheckMagnifyEyes() {
    OnCheck(2);
}

// Setting the check state from code sends no click notification, so OnCheck does not run and
// neither the setting nor the panel is touched from here. The box needs the window; EnableGroup
// makes its own test.
void CCosmetologyDlg::Reset(int group) {
    if (m_hWnd != nullptr) CheckDlgButton(kGroups[group].checkId, BST_UNCHECKED);
    EnableGroup(group, false);
}

void CCosmetologyDlg::ResetSmoothFace() {
    Reset(0);
}
void CCosmetologyDlg::ResetSlimFace() {
    Reset(1);
}
void CCosmetologyDlg::ResetMagnifyEyes() {
    Reset(2);
}

// Stores the position once the mouse lets go, so the settings do not change at each step of a
// drag. An unknown id or a slider that still reports dragging stores nothing.
void CCosmetologyDlg::OnSliderReleased(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int id = static_cast<int>(header->idFrom);
    const SliderRow* row = RowOf(id);
    CBitmapSlider* slider = GetSlider(id);
    if (row == nullptr || slider == nullptr || slider->IsDragging()) return;
    (UserSettings::Instance()->*row->set)(slider->GetPos());
}

// Moving a slider from code sends no release notification, so each value is written to its setting
// here as well. The setting is written even when the slider has no window.
void CCosmetologyDlg::SetDefaults(std::initializer_list<std::pair<int, int>> values) {
    UserSettings* settings = UserSettings::Instance();
    // Has to stay in scope until the function ends, so that every store of the loop falls within
    // its lifetime.
    const UserSettings::ChangeBatch batch;
    for (const auto& [id, value] : values) {
        if (CBitmapSlider* slider = GetSlider(id); slider != nullptr && slider->m_hWnd != nullptr)
            slider->SetPos(value);
        (settings->*RowOf(id)->set)(value);
    }
}

// Smoothing goes to 15 of 30, sharpening to 0 and whitening to 45 of 100. Like the other two
// default buttons, this leaves the check box and the enable setting as they are.
void CCosmetologyDlg::OnSmoothDefault() {
    SetDefaults({{IDC_SLIDER_SMOOTH, 15}, {IDC_SLIDER_SHARPEN, 0}, {IDC_SLIDER_WHITENING, 45}});
}

// Cheekbones and cheek go to 9, chin to 8 and body to 0, each on a scale of 20.
void CCosmetologyDlg::OnSlimDefault() {
    SetDefaults(
        {{IDC_SLIDER_CHEEKBONES, 9}, {IDC_SLIDER_CHEEK, 9}, {IDC_SLIDER_CHIN, 8}, {IDC_SLIDER_BODY, 0}});
}

void CCosmetologyDlg::OnEyesDefault() {
    SetDefaults({{IDC_SLIDER_MAGNIFY_EYES, 13}});
}

void CCosmetologyDlg::OnCheckPhoto() {
    PageServices::Get().PressSourceTab(1);
}

// Only asks for the photo: the request gives no result here, so the method ends without knowing
// whether a picture was taken. The sound is started first and plays asynchronously, so it does not
// hold the request up.
void CCosmetologyDlg::OnTakePhoto() {
    CString sound;
    sound.Format(L"%s%s", GetModulePath(), L"/photo.wav");
    PageServices::Get().PlaySoundAsync(sound);
    CFrameOutput::Instance()->RequestPhoto();
    EffectNeighbours::Shell().MarkFeatureUsed(FEATURE_PHOTO);
}

// With no photo folder set, the button does nothing.
void CCosmetologyDlg::OnOpenPhotoDir() {
    const CString folder = UserSettings::Instance()->GetMyPhotoPath();
    if (!folder.IsEmpty()) PageServices::Get().OpenFolder(folder);
}
