/*
 * Runs a page that mixes the camera picture with a mask and a background picture or video. The
 * constructor copies the stored placement into members, OnInitDialog shows it in the controls and
 * sends it to the effect module, and DestroyWindow writes it back. Mask path, background path and
 * mute go to UserSettings as soon as they are chosen, because ApplyOnEnable and
 * PlayBackgroundVideo read them from there. A mask comes first: it switches the effect on, and the
 * add button refuses a background until one is chosen. m_on gates the video and the controls,
 * while the volume is shared file-wide and outlives the page.
 */
#include "effectpanels/DoubleImageDlg.h"

#include <memory>

#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "effectpanels/BackgroundFileDialog.h"
#include "effectpanels/ChoiceCombo.h"
#include "effectpanels/FolderPictureList.h"
#include "effectpanels/PageServices.h"
#include "effectpanels/PageSlider.h"
#include "effectpanels/PanelNeighbours.h"
#include "effectpanels/ThumbListLook.h"
#include "effects/BackgroundVideoModules.h"
#include "interfaces/SoundParts.h"
#include "platform/controls/ListView.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/sys/Files.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "skin/MessageBoxEx.h"
#include "video/FrameNeighbours.h"

namespace {

constexpr int kThumbW = 54;
constexpr int kThumbH = 40;
constexpr UINT IDS_NOTICE = 637;
constexpr UINT IDS_WARNING = 638;
constexpr UINT MB_INFORMATION = 64;

// A fraction: slider position 35 is held as 0.35. It lives outside the dialog so that it can be
// read and set without an open page. OnSoundOff sends 0 to the player but leaves this value alone,
// which is how OnSoundOn knows what to go back to.
float g_backgroundVolume = 1.0f;

// The wrapper (made, and its module loaded, on first use); its calls do nothing while the module is not
// loaded.
CMyDoubleImageDll* Module() {
    return CMyDoubleImageDll::Instance();
}

}  // namespace

float GetBackgroundVideoVolume() {
    return g_backgroundVolume;
}

// Stores the number as given, with no range check. It neither reaches the player nor moves the
// slider of an open page.
void SetBackgroundVideoVolume(float volume) {
    g_backgroundVolume = volume;
}

const CMessageTable& CDoubleImageDlg::MessageTable() {
    // Built once, on the first call, on top of the base dialog's table. The five sliders share one
    // handler, which tells them apart by the id in the notification. Click and double click both
    // choose a mask, so a double click can apply the same mask more than once.
    static const CMessageTable table =
        CMessageTable::Builder<CDoubleImageDlg>(&CBmpBkDlg::MessageTable())
            .Command(ID_DI_BACKGROUND, &CDoubleImageDlg::OnAddBackground)
            .Command(ID_DI_DEFAULT, &CDoubleImageDlg::OnDefault)
            .Command(IDC_DI_SOUND_ON, &CDoubleImageDlg::OnSoundOn)
            .Command(IDC_DI_SOUND_OFF, &CDoubleImageDlg::OnSoundOff)
            .Control(CBN_SELCHANGE, IDC_DI_MODE, &CDoubleImageDlg::OnModeChange)
            .Notify(NM_RELEASEDCAPTURE, IDC_DI_HORIZONTAL, &CDoubleImageDlg::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_DI_VERTICAL, &CDoubleImageDlg::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_DI_ZOOM, &CDoubleImageDlg::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_DI_ALPHA, &CDoubleImageDlg::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_DI_VOLUME, &CDoubleImageDlg::OnSliderReleased)
            .Notify(NM_CLICK, IDC_DI_MASKS, &CDoubleImageDlg::OnMaskClick)
            .Notify(NM_DBLCLK, IDC_DI_MASKS, &CDoubleImageDlg::OnMaskClick)
            .Build();
    return table;
}

// The window does not exist yet, so the values wait in members until OnInitDialog sets up the
// controls.
CDoubleImageDlg::CDoubleImageDlg(CWnd* pParent) : CBmpBkDlg(IDD_DOUBLE_IMAGE, pParent) {
    const UserSettings* settings = UserSettings::Instance();
    m_horizontalValue = settings->GetDoubleImageHorizontal();
    m_verticalValue = settings->GetDoubleImageVertical();
    m_zoomValue = settings->GetDoubleImageZoom();
    m_alphaValue = settings->GetDoubleImageAlpha();
    m_modeValue = settings->GetDoubleImageMode();
}

CDoubleImageDlg::~CDoubleImageDlg() {
    // Done here because a virtual call made from the base destructor would no longer reach this
    // class's DestroyWindow, and the placement would not be saved.
    if (m_hWnd != nullptr) DestroyWindow();
}

// The general skin, used for the sliders and the thumbnail list. The page's own background,
// buttons and layout come from DoubleImageDlgSkin.ini, named in OnInitDialog.
CString CDoubleImageDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

CBitmapSlider& CDoubleImageDlg::GetSlider(int id) {
    switch (id) {
        case IDC_DI_HORIZONTAL:
            return m_horizontal;
        case IDC_DI_VERTICAL:
            return m_vertical;
        case IDC_DI_ZOOM:
            return m_zoom;
        case IDC_DI_ALPHA:
            return m_alpha;
        // An id that is not one of the four above gets the volume slider, so the call cannot fail.
        // OnSliderReleased relies on the same split: its default branch is the volume.
        default:
            return m_volume;
    }
}

BOOL CDoubleImageDlg::OnInitDialog() {
    (void)m_list.SubclassDlgItem(IDC_DI_MASKS, this);
    (void)m_mode.SubclassDlgItem(IDC_DI_MODE, this);
    for (const int id : {IDC_DI_HORIZONTAL, IDC_DI_VERTICAL, IDC_DI_ZOOM, IDC_DI_ALPHA, IDC_DI_VOLUME})
        (void)GetSlider(id).SubclassDlgItem(id, this);
    const CString ini = GetSkinFolder() + L"/RightDlgRes/DoubleImageDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);
    UserSettings* settings = UserSettings::Instance();

    // Upper ends and start values; the lower end is 0 for all four. Horizontal and vertical stand
    // for an offset around 200, zoom and transparency are plain 0 to 100 values.
    const struct {
        int id, high, value;
    } sliders[] = {{IDC_DI_HORIZONTAL, 400, m_horizontalValue},
                   {IDC_DI_VERTICAL, 400, m_verticalValue},
                   {IDC_DI_ZOOM, 100, m_zoomValue},
                   {IDC_DI_ALPHA, 100, m_alphaValue}};
    for (const auto& s : sliders) (void)SetUpPageSlider(GetSlider(s.id), GetSkinFile(), 0, s.high, s.value);
    IPartPlayerAdv* player = partPlayerAdv.load();
    // A player that already exists has the say over the volume; without one the last known value
    // stays. This must come before the volume slider is set up from it.
    if (player != nullptr) player->GetVideoVolume(&g_backgroundVolume);
    (void)SetUpPageSlider(m_volume, GetSkinFile(), 0, 100, static_cast<int>(g_backgroundVolume * 100));
    const bool muted = settings->GetBGMute() == 1;
    CheckDlgButton(IDC_DI_SOUND_ON, muted ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(IDC_DI_SOUND_OFF, muted ? BST_CHECKED : BST_UNCHECKED);
    // Muting here means volume 0 in the player plus a disabled slider, the same state that
    // OnSoundOff leaves.
    if (player != nullptr) player->SetVideoVolume(muted ? 0.0f : g_backgroundVolume);
    if (m_volume.m_hWnd != nullptr) m_volume.EnableWindow(muted ? FALSE : TRUE);

    if (m_list.m_hWnd != nullptr) SetUpThumbList(m_list, GetSkinFile(), 68, 72);
    AddButton(ID_DI_BACKGROUND, L"BT_ADDBKFILE", LoadResString(854));
    AddButton(ID_DI_DEFAULT, L"BT_DEFAULT", LoadResString(987));
    CreateButtons(this, ini);
    for (const int id : {ID_DI_BACKGROUND, ID_DI_DEFAULT})
        if (CSkinButton* button = GetButton(id))
            button->SetWindowText(LoadResString(id == ID_DI_DEFAULT ? 987 : 854));

    // Ties each control id to its section in the page's own ini. A control added to the page needs
    // a row here to be placed by the skin.
    const struct {
        int id;
        const wchar_t* section;
    } layouts[] = {{1032, L"STATIC_TIP1"},    {1223, L"LV_MASKLIST"},
                   {1471, L"STATIC_TIPMUTE"}, {1470, L"STATIC_TIPVOLUME"},
                   {1408, L"STATIC_TIP2"},    {1034, L"STATIC_TIP3"},
                   {1465, L"STATIC_TIP4"},    {1466, L"STATIC_TIP5"},
                   {1467, L"STATIC_TIP6"},    {1468, L"STATIC_TIP7"},
                   {1469, L"STATIC_TIP8"},    {1233, L"DD_MODE"},
                   {1295, L"SLIDER_VOLUME"},  {1292, L"SLIDER_1"},
                   {1293, L"SLIDER_2"},       {1294, L"SLIDER_3"},
                   {1311, L"SLIDER_4"},       {1561, L"RADIO_VOLUME1"},
                   {1562, L"RADIO_VOLUME2"},  {1409, L"BMP_SELECTCHANNEL_TIP"},
                   {1404, L"BMP_SETTING_TIP"}};
    for (const auto& layout : layouts) AddLayout(ini, layout.section, GetDlgItem(layout.id), TRUE);
    ApplyLayouts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));

    (void)m_images.Create(kThumbW, kThumbH, ILC_COLOR32, 0, 1);
    if (m_list.m_hWnd != nullptr) {
        m_list.SetImageList(&m_images, LVSIL_NORMAL);
        CString folder;
        folder.Format(L"%s/DoubleImage/DoubleImage", GetModulePath());
        // The count is the sum of both calls, .bmp files first, then .jpg. Each item's data points
        // to the path of its file, which ChooseMask reads back.
        m_maskCount = AddFolderPictures(m_list, m_images, folder, L"*.bmp", kThumbW, kThumbH);
        m_maskCount += AddFolderPictures(m_list, m_images, folder, L"*.jpg", kThumbW, kThumbH);
    }

    if (m_mode.m_hWnd != nullptr) FillChoiceCombo(m_mode, LoadResString(828), m_modeValue);
    // Sets m_on from the stored setting, which decides below whether ApplyOnEnable runs. Mode and
    // placement are sent in between, so the module has them before the mask and background are
    // restored.
    EnableControls(settings->GetEnableDoubleImage() != 0 ? TRUE : FALSE);
    if (CMyDoubleImageDll* module = Module()) module->SetMode(m_modeValue);
    SendPlacement();
    SetLabelColour(*this, IDC_DI_PREVIEW, RGB(0, 0, 255));
    if (m_on) ApplyOnEnable();
    if (m_tip.Create(this)) {
        (void)m_tip.AddTool(
            GetDlgItem(IDC_DI_FORMATS),
            L"图片支持.jpg、 .bmp、.gif格式\n视频支持.wmv 、.rmvb、 .avi、 .dat、 .mpg、 .flv格式");
        // A tooltip breaks lines only once it has a maximum width; without this the "\n" in the
        // text would have no effect.
        m_tip.SetMaxTipWidth(320);
        m_tip.Activate(TRUE);
    }
    return TRUE;
}

BOOL CDoubleImageDlg::DestroyWindow() {
    // A second call returns here, so the settings are written once per window and the destructor
    // may follow an explicit close.
    if (m_hWnd == nullptr) return FALSE;
    UserSettings* settings = UserSettings::Instance();
    settings->SetDoubleImageHorizontal(m_horizontalValue);
    settings->SetDoubleImageVertical(m_verticalValue);
    settings->SetDoubleImageZoom(m_zoomValue);
    settings->SetDoubleImageAlpha(m_alphaValue);
    settings->SetDoubleImageMode(m_modeValue);
    // Cleared while the list window still exists, since the path pointers are held in its item
    // data.
    ClearFolderPictureList(m_list);
    m_images.DeleteImageList();
    // While the effect is enabled the module outlives the page, so closing the page does not stop
    // the effect. It is released when the effect is off or the application is closing.
    if (FrameNeighbours::AppClosing() || settings->GetEnableDoubleImage() == 0) CMyDoubleImageDll::Release();
    if (m_tip.m_hWnd != nullptr) m_tip.DestroyWindow();
    return CBmpBkDlg::DestroyWindow();
}

HBRUSH CDoubleImageDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (wnd != nullptr && wnd->GetDlgCtrlID() == IDC_DI_PREVIEW) return PreviewLinkColours(dc);
    return CBmpBkDlg::OnCtlColor(dc, wnd, ctlColor);
}

BOOL CDoubleImageDlg::PreTranslateMessage(MSG* msg) {
    RelayFormatsTipAndPreview(*this, m_tip, IDC_DI_FORMATS, IDC_DI_PREVIEW, IDD_DOUBLE_IMAGE, msg);
    return CBmpBkDlg::PreTranslateMessage(msg);
}

// Sets m_on and greys the controls by mode: the offsets work in mode 1, zoom in every mode but 2,
// mode and transparency whenever the effect is on. With on TRUE and mode 0, for example, zoom is
// enabled and both offsets are disabled. m_modeValue must therefore be current before the call.
void CDoubleImageDlg::EnableControls(BOOL on) {
    m_on = on;
    const auto enable = [](CWnd& control, bool state) {
        if (control.m_hWnd != nullptr) control.EnableWindow(state ? TRUE : FALSE);
    };
    enable(m_mode, on);
    enable(m_alpha, on);
    enable(m_horizontal, on && m_modeValue == 1);
    enable(m_vertical, on && m_modeValue == 1);
    enable(m_zoom, on && m_modeValue != 2);
    if (CSkinButton* button = GetButton(ID_DI_DEFAULT)) button->EnableWindow(on);
    // Once the effect is off, OnAddBackground asks for a mask again, even though the old mask path
    // stays in the settings.
    if (!on) m_maskChosen = FALSE;
}

void CDoubleImageDlg::SetEffectOn() {
    const CString text = LoadResString(827);
    PanelNeighbours::Panel().AddSelectedEffect(DOUBLE_IMAGE_SELECTED_KIND, text, text);
    PanelNeighbours::Panel().EnableSpecialEffect(DOUBLE_IMAGE_SPECIAL);
}

// Restores the stored state in two steps, mask then background. The mask step turns the effect on
// only if a path is stored, the file exists, the module is there and it returns 0 for the mask.
void CDoubleImageDlg::ApplyOnEnable() {
    UserSettings* settings = UserSettings::Instance();
    CMyDoubleImageDll* module = Module();
    const CString mask = settings->GetDoubleImageMaskPathCopy();
    if (!mask.IsEmpty() && PathFileExists(mask.GetString()) && module != nullptr &&
        module->ApplyMaskFile() == 0) {
        m_maskChosen = TRUE;
        m_on = TRUE;
        SetEffectOn();
    }
    // 0 means the stored path is a picture, 1 a video, as SelectBackground writes it. The picture
    // is handed over whatever became of the mask; the video has further conditions.
    if (settings->GetDoubleImageIsSetBKFrame() == 0) {
        if (module != nullptr) {
            module->SetIsSetBKFrame(0);
            (void)module->SetBGFileName(settings->GetDoubleImageBGPathCopy());
        }
    } else if (m_on && settings->GetEnableDoubleImage() != 0) {
        // A video plays only while the effect is really on: a mask the module refused leaves it off.
        if (module != nullptr) module->SetIsSetBKFrame(1);
        PlayBackgroundVideo();
    }
}

// Takes the path and the mute state from the settings, so a new path must be stored before this is
// called.
void CDoubleImageDlg::PlayBackgroundVideo() {
    CMyDoubleImageDll* module = Module();
    if (module == nullptr) return;
    const UserSettings* settings = UserSettings::Instance();
    module->PlayBackground(settings->GetDoubleImageBGPathCopy(), settings->GetBGMute() == 1);
}

void CDoubleImageDlg::OnMaskClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    // iItem is -1 when the click hit no item; ChooseMask turns that away with its range check.
    ChooseMask(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
}

void CDoubleImageDlg::ChooseMask(int index) {
    if (FrameNeighbours::HostPipActive()) {
        CMessageBoxEx::Show(m_hWnd, LoadResString(1008), LoadResString(IDS_NOTICE), MB_INFORMATION);
        return;
    }
    if (m_list.m_hWnd == nullptr || index < 0 || index >= m_list.GetItemCount()) return;
    const auto* path = static_cast<const wchar_t*>(m_list.GetItemData(index));
    if (path == nullptr) return;
    // Stored first, because ApplyMaskFile is given no path and ApplyOnEnable reads it from the
    // settings.
    UserSettings::Instance()->SetDoubleImageMaskPath(CString(path));
    if (CMyDoubleImageDll* module = Module()) (void)module->ApplyMaskFile();
    m_maskChosen = TRUE;
    // With the effect off, choosing a mask also switches it on and brings back the stored
    // background. With it already on, just the mask changes and the background is left as it is.
    if (!m_on) {
        m_on = TRUE;
        ApplyOnEnable();
    }
}

CString CDoubleImageDlg::ChooseBackgroundFile() {
    return AskBackgroundFile(829);
}

void CDoubleImageDlg::OnAddBackground() {
    if (FrameNeighbours::HostPipActive()) {
        CMessageBoxEx::Show(m_hWnd, LoadResString(1008), LoadResString(IDS_NOTICE), MB_INFORMATION);
        return;
    }
    if (!m_maskChosen) {
        CMessageBoxEx::Show(m_hWnd, LoadResString(1007), LoadResString(IDS_NOTICE), MB_INFORMATION);
        return;
    }
    const CString path = ChooseBackgroundFile();
    if (!path.IsEmpty()) SelectBackground(path);
}

void CDoubleImageDlg::SelectBackground(const CString& path) {
    UserSettings* settings = UserSettings::Instance();
    CMyDoubleImageDll* module = Module();
    if (path.Right(3) == L"swf") {
        CMessageBoxEx::Show(nullptr, LoadResString(936), LoadResString(IDS_WARNING), MB_INFORMATION);
        return;
    }
    if (IsPictureBackground(path, false)) {
        settings->SetDoubleImageBGPath(path);
        // A missing module counts as a refusal: -1 is not 0, so a running video is not stopped
        // below.
        const int result = module != nullptr ? module->SetBGFileName(path) : -1;
        if (module != nullptr) module->SetIsSetBKFrame(0);
        settings->SetDoubleImageIsSetBKFrame(0);
        // A picture the module refuses keeps a running video; the path stays stored.
        if (result == 0) FrameNeighbours::Media().StopVideoFile();
        return;
    }
    if (module != nullptr) module->SetIsSetBKFrame(1);
    settings->SetDoubleImageIsSetBKFrame(1);
    settings->SetDoubleImageBGPath(path);
    // With the effect off the video is just remembered, and ApplyOnEnable can start it later. The
    // path is already stored at this point, as PlayBackgroundVideo needs.
    if (m_on) PlayBackgroundVideo();
}

void CDoubleImageDlg::OnModeChange() {
    if (m_mode.m_hWnd == nullptr) return;
    // The position in the combo is the mode number itself, so the order of its entries matters.
    m_modeValue = m_mode.GetCurSel();
    if (CMyDoubleImageDll* module = Module()) module->SetMode(m_modeValue);
    // Called for the new mode's set of usable sliders. TRUE fits because EnableControls keeps the
    // combo disabled while the effect is off.
    EnableControls(TRUE);
}

void CDoubleImageDlg::OnSliderReleased(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int id = static_cast<int>(header->idFrom);
    // The slider also reports the press and every move of a drag; a value counts once the drag ends.
    if (GetSlider(id).IsDragging()) return;
    const int position = GetSlider(id).GetPos();
    CMyDoubleImageDll* module = Module();
    switch (id) {
        case IDC_DI_HORIZONTAL:
            // A release without a change sends nothing to the module; the other three placement
            // sliders do the same.
            if (position == m_horizontalValue) return;
            m_horizontalValue = position;
            // Position 260 is sent as 60, position 140 as -60.
            if (module != nullptr) module->SetHorizontalAddValue(position - 200);
            break;
        case IDC_DI_VERTICAL:
            if (position == m_verticalValue) return;
            m_verticalValue = position;
            if (module != nullptr) module->SetVerticalAddValue(position - 200);
            break;
        case IDC_DI_ZOOM:
            if (position == m_zoomValue) return;
            m_zoomValue = position;
            if (module != nullptr) module->SetZoomValue(position);
            break;
        case IDC_DI_ALPHA:
            if (position == m_alphaValue) return;
            m_alphaValue = position;
            if (module != nullptr) module->SetAlphaValue(position);
            break;
        default:
            // Kept even without a player, so OnSoundOn can use it later. Position 35 gives 0.35.
            g_backgroundVolume = static_cast<float>(position / 100.0);
            if (IPartPlayerAdv* player = partPlayerAdv.load()) player->SetVideoVolume(g_backgroundVolume);
            break;
    }
}

void CDoubleImageDlg::OnSoundOn() {
    IPartPlayerAdv* player = partPlayerAdv.load();
    if (player == nullptr) return;
    // A video started muted is muted in the player too, so turning the sound on lifts that as well.
    player->SetVideoMute(false);
    player->SetVideoVolume(g_backgroundVolume);
    UserSettings::Instance()->SetBGMute(0);
    if (m_volume.m_hWnd != nullptr) m_volume.EnableWindow(TRUE);
}

void CDoubleImageDlg::OnSoundOff() {
    IPartPlayerAdv* player = partPlayerAdv.load();
    if (player == nullptr) return;
    // g_backgroundVolume is left untouched: with the slider at 35 this sends 0, and OnSoundOn
    // later sends 0.35 again.
    player->SetVideoVolume(0.0f);
    UserSettings::Instance()->SetBGMute(1);
    if (m_volume.m_hWnd != nullptr) m_volume.EnableWindow(FALSE);
}

// Resets placement and mode, but leaves mask, background and sound alone. It needs the effect
// enabled in the settings, otherwise it shows a notice and changes nothing.
void CDoubleImageDlg::OnDefault() {
    if (UserSettings::Instance()->GetEnableDoubleImage() == 0) {
        CMessageBoxEx::Show(m_hWnd, LoadResString(841), LoadResString(IDS_NOTICE), MB_INFORMATION);
        return;
    }
    m_horizontalValue = 200;
    m_verticalValue = 200;
    m_zoomValue = 100;
    m_alphaValue = 100;
    // The default mode is 1, where all three are usable, but the page may come from a mode that
    // had greyed some of them.
    for (CBitmapSlider* slider : {&m_horizontal, &m_vertical, &m_zoom})
        if (slider->m_hWnd != nullptr) slider->EnableWindow(TRUE);
    if (m_horizontal.m_hWnd != nullptr) m_horizontal.SetPos(200);
    if (m_vertical.m_hWnd != nullptr) m_vertical.SetPos(200);
    if (m_zoom.m_hWnd != nullptr) m_zoom.SetPos(100);
    if (m_alpha.m_hWnd != nullptr) m_alpha.SetPos(100);
    // Sends the members, not the slider positions, so it has to follow the assignments above.
    SendPlacement();
    if (m_mode.m_hWnd != nullptr) (void)m_mode.SetCurSel(1);
    // SetCurSel raises no CBN_SELCHANGE, so OnModeChange does not run and both the member and the
    // module are set by hand.
    m_modeValue = 1;
    if (CMyDoubleImageDll* module = Module()) module->SetMode(1);
}

// Pushes all four placement values at once, for the page's start and for the defaults; single
// changes go through OnSliderReleased. The ends of the offset range, 0 and 400, become -200 and
// 200.
void CDoubleImageDlg::SendPlacement() {
    CMyDoubleImageDll* module = Module();
    if (module == nullptr) return;
    // The sliders run from 0 to 400 with the unmoved picture in the middle.
    module->SetHorizontalAddValue(m_horizontalValue - 200);
    module->SetVerticalAddValue(m_verticalValue - 200);
    module->SetZoomValue(m_zoomValue);
    module->SetAlphaValue(m_alphaValue);
}
