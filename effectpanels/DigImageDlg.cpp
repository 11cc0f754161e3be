/*
 * Holds the background replacement page and the modal dialog that photographs a background for it.
 * The page keeps five values in m_values, sends changes straight to the module and writes them to
 * the settings when its window is destroyed. A background comes from the picture list, a local
 * file or the capture dialog; the first two go through ChosenStep, which may open the capture
 * dialog before SetEffectOn. The capture dialog publishes its preview window to receive frames,
 * freezes it after a short wait and hands the frozen frame to the module.
 */
#include "effectpanels/DigImageDlg.h"

#include <cwchar>
#include <vector>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/ThumbRecords.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "effectpanels/BackgroundFileDialog.h"
#include "effectpanels/FolderPictureList.h"
#include "effectpanels/FolderThumbs.h"
#include "effectpanels/PageSlider.h"
#include "effectpanels/PanelNeighbours.h"
#include "effectpanels/ThumbListLook.h"
#include "effects/BackgroundVideoModules.h"
#include "interfaces/FramePassHooks.h"
#include "interfaces/RightPanelMessages.h"
#include "interfaces/SourceCommands.h"
#include "online/UrlConfig.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "renderpanel/PreviewNeighbours.h"
#include "renderpanel/StaticEx.h"
#include "skin/MessageBoxEx.h"
#include "video/FrameNeighbours.h"

namespace {

// The size the preview is created with; the skin's RenderWndPosition layout is applied afterwards
// and may change it.
constexpr int kViewWidth = 480;
constexpr int kViewHeight = 360;
// The module's defaults that the default button puts back.
constexpr int kDefaults[5] = {25, 0, 100, 0, 0};

// The loaded strings are temporaries that live until the whole call ends, so their pointers stay
// valid while the box is open.
int Box(HWND owner, UINT text, UINT caption) {
    return CMessageBoxEx::Show(owner, LoadResString(text).GetString(), LoadResString(caption).GetString(),
                               MB_OK);
}

// The length test comes first, so a path shorter than the suffix is simply no match. "A.JPG"
// matches "jpg".
bool EndsWithNoCase(const CString& path, const wchar_t* suffix) {
    const int n = int(std::wcslen(suffix));
    return path.GetLength() >= n && path.Right(n).CompareNoCase(suffix) == 0;
}

}  // namespace

// ---- the capture dialog

const CMessageTable& CDigImageCaptureDlg::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CDigImageCaptureDlg>(&CBmpBkDlg::MessageTable())
                                           .Command(ID_CAPTURE_SHOOT, &CDigImageCaptureDlg::OnShoot)
                                           .Command(ID_CAPTURE_AGAIN, &CDigImageCaptureDlg::OnAgain)
                                           .Command(ID_CAPTURE_USE, &CDigImageCaptureDlg::OnUse)
                                           .Command(ID_CAPTURE_DONE, &CDigImageCaptureDlg::OnDone)
                                           .Build();
    return table;
}

CDigImageCaptureDlg::CDigImageCaptureDlg(CWnd* pParent) : CBmpBkDlg(IDD_DIGIMAGE_CAPTURE, pParent) {}

// DestroyWindow already withdraws the preview; the call after it covers a dialog that never had a
// window.
CDigImageCaptureDlg::~CDigImageCaptureDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
    FrameNeighbours::PublishBgCapture(nullptr, false);
}

CString CDigImageCaptureDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

// Tells the frame side which window to feed and whether to feed it. Stopping keeps the window
// published and clears only the flag. Before the preview has a window, null is published.
void CDigImageCaptureDlg::SetFlowing(int flowing) {
    m_flowing = flowing;
    FrameNeighbours::PublishBgCapture(m_preview && m_preview->m_hWnd != nullptr ? m_preview->m_hWnd : nullptr,
                                      flowing != 0);
}

BOOL CDigImageCaptureDlg::OnInitDialog() {
    const CString ini = GetSkinFolder() + L"/GeneralRes/DigImageCaptureDlgSkin.ini";
    const CString link = UrlConfig::Global().DIGIMAGECAPTUREHELPURL;
    m_help = std::make_unique<CStaticLink>(link.GetString());
    (void)m_help->SubclassDlgItem(IDC_CAPTURE_HELP, this);
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);

    // The page is made by its kind from the right-hand panel's effect pages, which have no preview host to
    // hand it: the program's is installed for it.
    m_preview = std::make_unique<CStaticEx>(PreviewNeighbours::Get());
    // If the preview cannot be created the dialog still opens, but the flow is not started and no
    // layout is added for it.
    if (m_preview->Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, kViewWidth, kViewHeight), this,
                          IDC_CAPTURE_VIEW)) {
        m_preview->ShowWindow(SW_SHOW);
        (void)m_preview->SendMessage(WM_USER_PREVIEW_SIZE_SOURCE, 0, 0);
        m_preview->SetFullScreenEnabled(0);
        SetFlowing(1);
        AddLayout(ini, L"RenderWndPosition", m_preview.get(), TRUE);
    }
    ApplyLayouts();

    // One string holds three captions separated by ';', in the order of ids below. Missing ones
    // come out empty: "A;B" gives A, B and an empty third.
    CString captions = LoadResString(991);
    CString parts[3];
    for (CString& part : parts) {
        const int cut = captions.Find(L';');
        part = cut >= 0 ? captions.Left(cut) : captions;
        captions = cut >= 0 ? captions.Mid(cut + 1) : CString();
    }
    AddButton(ID_CAPTURE_SHOOT, L"BT_CAPTURE", L"");
    AddButton(ID_CAPTURE_AGAIN, L"BT_AGAINCAPTURE", L"");
    AddButton(ID_CAPTURE_USE, L"BT_SETASBK", L"");
    AddButton(ID_CAPTURE_DONE, L"BT_FINISHED", L"");
    CreateButtons(this, ini);
    const int ids[3] = {ID_CAPTURE_SHOOT, ID_CAPTURE_AGAIN, ID_CAPTURE_USE};
    for (int i = 0; i < 3; ++i)
        if (CSkinButton* button = GetButton(ids[i])) button->SetWindowText(parts[i]);
    // The closing button has no caption of its own in the string table; a bare button reads as broken.
    if (CSkinButton* button = GetButton(ID_CAPTURE_DONE)) button->SetWindowText(L"完成");
    // At first only the shoot button shows; OnTimer brings up the other three once there is a
    // photo to act on.
    for (const int id : {ID_CAPTURE_AGAIN, ID_CAPTURE_USE, ID_CAPTURE_DONE}) (void)ShowButton(id, SW_HIDE);
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    return TRUE;
}

// Starts a wait of one second with the preview running. The button is disabled so that a second
// click cannot restart the wait.
void CDigImageCaptureDlg::OnShoot() {
    (void)EnableButton(ID_CAPTURE_SHOOT, FALSE);
    SetFlowing(1);
    m_countdown = 1;
    (void)SetTimer(CAPTURE_TIMER, 1000);
}

void CDigImageCaptureDlg::OnTimer(UINT_PTR id) {
    if (id != CAPTURE_TIMER) {
        CBmpBkDlg::OnTimer(id);
        return;
    }
    // With the count at 1 the first tick passes and leaves 0, so a further tick already in the
    // queue returns here. Starting from 3, the third tick would pass.
    if (m_countdown-- != 1) return;
    (void)KillTimer(CAPTURE_TIMER);
    (void)ShowButton(ID_CAPTURE_SHOOT, SW_HIDE);
    (void)ShowButton(ID_CAPTURE_AGAIN, SW_SHOW);
    (void)EnableButton(ID_CAPTURE_AGAIN, TRUE);
    (void)ShowButton(ID_CAPTURE_USE, SW_SHOW);
    (void)ShowButton(ID_CAPTURE_DONE, SW_SHOW);
    // The preview keeps the last frame it got: that frame is the photo.
    SetFlowing(0);
}

// Lets the picture move again and repeats the wait. The buttons that act on a photo are hidden
// meanwhile, as there is no frozen frame; OnTimer shows them again.
void CDigImageCaptureDlg::OnAgain() {
    SetFlowing(1);
    m_countdown = 1;
    (void)SetTimer(CAPTURE_TIMER, 1000);
    (void)EnableButton(ID_CAPTURE_AGAIN, FALSE);
    (void)ShowButton(ID_CAPTURE_USE, SW_HIDE);
    (void)ShowButton(ID_CAPTURE_DONE, SW_HIDE);
}

// Hands over the frame the preview is holding. With no preview, no frame size or a failed copy it
// returns and leaves the dialog open.
void CDigImageCaptureDlg::OnUse() {
    if (!m_preview) return;
    int width = 0, height = 0;
    m_preview->GetFrameSize(width, height);
    if (width <= 0 || height <= 0) return;
    // Three bytes per pixel: a 640 by 480 frame needs 921600. The product is formed in size_t so
    // that it is not limited to the range of int.
    std::vector<BYTE> pixels(std::size_t(width) * std::size_t(height) * 3);
    if (m_preview->CopyFrameBits(pixels.data(), int(pixels.size())) < 0) return;
    const int result = CMyDigImageDll::Instance()->SetCapBG(pixels.data(), pixels.size(), width, height);
    UserSettings::Instance()->SetDigImageCapBG(pixels.data(), pixels.size());
    // Only a result of 0 closes the dialog; otherwise the user can take another photo or finish.
    if (result == 0) EndDialog(IDOK);
}

// Also ends with IDOK although no picture is handed over here, so the caller has to ask the module
// whether a background is ready.
void CDigImageCaptureDlg::OnDone() {
    EndDialog(IDOK);
}

BOOL CDigImageCaptureDlg::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    // The window is withdrawn before it is destroyed, so the frame side is not left with a dead
    // handle. The preview then goes before its parent, while this dialog's window still exists.
    FrameNeighbours::PublishBgCapture(nullptr, false);
    m_flowing = 0;
    if (m_preview && m_preview->m_hWnd != nullptr) m_preview->DestroyWindow();
    m_preview.reset();
    return CBmpBkDlg::DestroyWindow();
}

// ---- the page

const CMessageTable& CDigImageDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CDigImageDlg>(&CBmpBkDlg::MessageTable())
            .Command(ID_DIG_CAPTURE, &CDigImageDlg::OnCapture)
            .Command(ID_DIG_DEFAULT, &CDigImageDlg::OnDefault)
            .Command(ID_DIG_LOCAL, &CDigImageDlg::OnLocalFile)
            .Command(IDC_DIG_SHADOW, &CDigImageDlg::OnShadow)
            .Notify(NM_RELEASEDCAPTURE, IDC_DIG_THRESHOLD, &CDigImageDlg::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_DIG_VIRTUAL, &CDigImageDlg::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_DIG_ALPHA, &CDigImageDlg::OnSliderReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_DIG_QUALITY, &CDigImageDlg::OnSliderReleased)
            .Notify(NM_DBLCLK, IDC_DIG_LIST, &CDigImageDlg::OnListDblClk)
            .Build();
    return table;
}

// The index order is threshold, virtual, alpha, quality, shadow. kDefaults, SendValues,
// OnSliderReleased and DestroyWindow all use the same one. Index 3 is stored under the Fix setting
// but sent to the module as the quality.
CDigImageDlg::CDigImageDlg(CWnd* pParent) : CBmpBkDlg(IDD_DIGIMAGE, pParent) {
    UserSettings* settings = UserSettings::Instance();
    m_values[0] = settings->GetDigImageThreshold();
    m_values[1] = settings->GetDigImageVirtual();
    m_values[2] = settings->GetDigImageAlpha();
    m_values[3] = settings->GetDigImageFix();
    m_values[4] = settings->GetDigImageShadow();
}

CDigImageDlg::~CDigImageDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CDigImageDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

// Returns a reference and so cannot report an unknown id: anything not listed gives the quality
// slider.
CBitmapSlider& CDigImageDlg::GetSlider(int id) {
    switch (id) {
        case IDC_DIG_THRESHOLD:
            return m_threshold;
        case IDC_DIG_VIRTUAL:
            return m_virtual;
        case IDC_DIG_ALPHA:
            return m_alpha;
        default:
            return m_quality;
    }
}

BOOL CDigImageDlg::OnInitDialog() {
    (void)m_list.SubclassDlgItem(IDC_DIG_LIST, this);
    (void)m_threshold.SubclassDlgItem(IDC_DIG_THRESHOLD, this);
    (void)m_virtual.SubclassDlgItem(IDC_DIG_VIRTUAL, this);
    (void)m_alpha.SubclassDlgItem(IDC_DIG_ALPHA, this);
    (void)m_quality.SubclassDlgItem(IDC_DIG_QUALITY, this);
    (void)m_previewLink.SubclassDlgItem(IDC_DIG_PREVIEW, this);
    (void)m_adviceText.SubclassDlgItem(IDC_DIG_ADVICE, this);
    // The link must not open anything by itself, because PreTranslateMessage turns a click on it
    // into a message to the panel.
    m_previewLink.m_openOnClick = FALSE;
    const CString ini = GetSkinFolder() + L"/RightDlgRes/DigImageDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);

    // Decides whether the sliders and the default button start out enabled; their values are shown
    // either way.
    const BOOL on = UserSettings::Instance()->GetEnableDigImage() == 1 ? TRUE : FALSE;
    const struct {
        CBitmapSlider* slider;
        int high;
        int value;
    } sliders[] = {{&m_threshold, 80, m_values[0]},
                   {&m_virtual, 100, m_values[1]},
                   {&m_alpha, 100, m_values[2]},
                   {&m_quality, 12, m_values[3]}};
    for (const auto& s : sliders)
        if (SetUpPageSlider(*s.slider, GetSkinFile(), 0, s.high, s.value)) s.slider->EnableWindow(on);
    if (m_quality.m_hWnd != nullptr) m_quality.SetLineSize(1);

    if (m_list.m_hWnd != nullptr) SetUpThumbList(m_list, GetSkinFile(), 68, 72);

    const struct {
        int id;
        const wchar_t* section;
    } layouts[] = {{IDC_DIG_LIST, L"LV_BGLIST"},
                   {IDC_DIG_NOTE, L"STATIC_TIP1"},
                   {IDC_DIG_PREVIEW, L"STATIC_TIP2"},
                   {1411, L"STATIC_TIP3"},
                   {142, L"STATIC_TIP4"},
                   {IDC_DIG_ADVICE, L"STATIC_TIP5"},
                   {1460, L"STATIC_TIP6"},
                   {1461, L"STATIC_TIP7"},
                   {1462, L"STATIC_TIP8"},
                   {1463, L"STATIC_TIP9"},
                   {IDC_DIG_THRESHOLD, L"SLIDER_1"},
                   {IDC_DIG_VIRTUAL, L"SLIDER_2"},
                   {IDC_DIG_ALPHA, L"SLIDER_3"},
                   {IDC_DIG_QUALITY, L"SLIDER_4"},
                   {IDC_DIG_SHADOW, L"CHECK_SHADOW"},
                   {1403, L"BMP_SELECTBK_TIP"},
                   {1404, L"BMP_SETTING_TIP"}};
    // Controls the dialog template lacks are skipped.
    for (const auto& layout : layouts)
        if (CWnd* child = GetDlgItem(layout.id)) {
            // Only the list paints all of its rectangle; the labels and sliders draw over the page's surface.
            AddLayout(ini, layout.section, child, layout.id == IDC_DIG_LIST);
        }
    ApplyLayouts();

    AddButton(ID_DIG_CAPTURE, L"BT_CAPTUREBKFILE", LoadResString(836));
    AddButton(ID_DIG_DEFAULT, L"BT_DEFAULT", LoadResString(987));
    AddButton(ID_DIG_LOCAL, L"BT_LOCALFILE", L"");
    CreateButtons(this, ini);
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    const struct {
        int id;
        CString caption;
    } captions[] = {
        {ID_DIG_CAPTURE, L"拍摄背景"}, {ID_DIG_DEFAULT, LoadResString(987)}, {ID_DIG_LOCAL, L"本地添加"}};
    for (const auto& c : captions)
        if (CSkinButton* button = GetButton(c.id)) button->SetWindowText(c.caption);

    (void)m_images.Create(DIGIMAGE_THUMB_WIDTH, DIGIMAGE_THUMB_HEIGHT, ILC_COLOR32, 0, 1);
    // The image list is attached before ListShipped adds items that refer to its pictures by
    // index.
    if (m_list.m_hWnd != nullptr) m_list.SetImageList(&m_images, LVSIL_NORMAL);
    (void)m_images.SetImageCount(1);
    ListShipped();

    CheckDlgButton(IDC_DIG_SHADOW, m_values[4] ? BST_CHECKED : BST_UNCHECKED);
    // Brings the module in line with the values the controls now show.
    SendValues();
    if (CWnd* note = GetDlgItem(IDC_DIG_NOTE)) note->EnableWindow(FALSE);
    if (m_adviceTip.Create(this)) {
        m_adviceTip.AddTool(&m_adviceText, L"1.确保摄像头固定不动\n2.人要离开拍摄范围");
        m_adviceTip.SetMaxTipWidth(300);
        m_adviceTip.Activate(TRUE);
    }
    EnableControls(on);
    // The tick keeps the module loaded while this page exists.
    FrameNeighbours::SetEffectPageExists(EFFECT_ROW_DIG_IMAGE, true);
    return TRUE;
}

// Adds the shipped pictures to the list, with item and image sharing one index. A file without a
// thumbnail still gets an item.
void CDigImageDlg::ListShipped() {
    if (m_list.m_hWnd == nullptr) return;
    const std::vector<FolderThumb> thumbs =
        ListFolderThumbs(GetModuleDir() + L"/DigImage/DigImage", {L"*.gif", L"*.jpg", L"*.bmp"},
                         DIGIMAGE_THUMB_WIDTH, DIGIMAGE_THUMB_HEIGHT);
    // Replace can only fill a slot that exists, so the image list is kept one slot ahead:
    // OnInitDialog makes the first and each round adds the next. Three pictures end with four
    // slots, the last one spare.
    for (const FolderThumb& thumb : thumbs) {
        const int index = m_listed;
        if (thumb.bitmap != nullptr) {
            CBitmap bitmap;
            // Attach hands the handle to the local object, which deletes it at the end of the
            // block. That is fine because the image list keeps its own copy of the pixels.
            bitmap.Attach(thumb.bitmap);
            (void)m_images.Replace(index, &bitmap, nullptr);
        }
        const int item = m_list.InsertItemImage(index, thumb.name, index);
        // The path travels with the item; ApplyItem reads it back from the item data.
        if (item >= 0) SetFolderPicturePath(m_list, item, thumb.path);
        ++m_listed;
        (void)m_images.SetImageCount(UINT(m_listed + 1));
    }
}

// Mouse messages for the advice text go to that child window, so the tooltip sees them only when
// they are relayed here. A press on the preview link is posted to the panel rather than sent, so
// the panel handles it after this message. Neither case swallows the message; the base class still
// gets it.
BOOL CDigImageDlg::PreTranslateMessage(MSG* msg) {
    if ((msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONUP) && m_adviceText.m_hWnd != nullptr &&
        msg->hwnd == m_adviceText.m_hWnd && m_adviceTip.m_hWnd != nullptr)
        m_adviceTip.RelayEvent(msg);
    if (msg->message == WM_LBUTTONDOWN && m_previewLink.m_hWnd != nullptr &&
        msg->hwnd == m_previewLink.m_hWnd) {
        if (HWND panel = PanelNeighbours::Panel().GetPanelWindow())
            (void)::PostMessage(panel, rightpanel::WM_USER_SHOW_EFFECT_PREVIEW, IDD_DIGIMAGE, 0);
    }
    return CBmpBkDlg::PreTranslateMessage(msg);
}

// The values reach the settings only here, so this has to run for slider changes to last. The list
// is cleared while its window still exists, since the paths hang on its items.
BOOL CDigImageDlg::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    UserSettings* settings = UserSettings::Instance();
    settings->SetDigImageThreshold(m_values[0]);
    settings->SetDigImageVirtual(m_values[1]);
    settings->SetDigImageAlpha(m_values[2]);
    settings->SetDigImageFix(m_values[3]);
    settings->SetDigImageShadow(m_values[4]);
    ClearFolderPictureList(m_list);
    m_images.DeleteImageList();
    // The module stays loaded when the effect is on and the program keeps running, because the
    // effect outlives the page. Exists is asked so that Release is not called without an instance.
    if ((FrameNeighbours::AppClosing() || settings->GetEnableDigImage() == 0) && CMyDigImageDll::Exists())
        CMyDigImageDll::Release();
    // Ends the claim made in OnInitDialog that keeps the module loaded for this page.
    FrameNeighbours::SetEffectPageExists(EFFECT_ROW_DIG_IMAGE, false);
    return CBmpBkDlg::DestroyWindow();
}

// The capture and local file buttons are left alone, since choosing a background is how this page
// switches the effect on.
void CDigImageDlg::EnableControls(BOOL on) {
    for (CBitmapSlider* slider : {&m_threshold, &m_virtual, &m_alpha, &m_quality})
        if (slider->m_hWnd != nullptr) slider->EnableWindow(on);
    (void)EnableButton(ID_DIG_DEFAULT, on);
}

// Sends all five values in one go, for the moments when several may differ: opening the page and
// restoring the defaults.
void CDigImageDlg::SendValues() {
    CMyDigImageDll* dig = CMyDigImageDll::Instance();
    dig->SetThresholdValue(m_values[0]);
    dig->SetVirtualValue(m_values[1]);
    dig->SetAlphaValue(m_values[2]);
    dig->SetQuality(m_values[3]);
    dig->SetDelShadow(m_values[4]);
}

// Maps the id to its place in m_values and passes a changed position to the module at once. The
// setting follows in DestroyWindow. A release at the old position does nothing.
void CDigImageDlg::OnSliderReleased(NMHDR* header, LRESULT* result) {
    *result = 0;
    CMyDigImageDll* dig = CMyDigImageDll::Instance();
    const int id = int(header->idFrom);
    const int index = id == IDC_DIG_THRESHOLD ? 0 : id == IDC_DIG_VIRTUAL ? 1 : id == IDC_DIG_ALPHA ? 2 : 3;
    const int position = GetSlider(id).GetPos();
    if (position == m_values[index]) return;
    m_values[index] = position;
    switch (index) {
        case 0:
            dig->SetThresholdValue(position);
            break;
        case 1:
            dig->SetVirtualValue(position);
            break;
        case 2:
            dig->SetAlphaValue(position);
            break;
        default:
            dig->SetQuality(position);
            break;
    }
}

// Stored as 1 or 0 in the fifth value and, like the sliders, sent to the module right away.
void CDigImageDlg::OnShadow() {
    m_values[4] = IsDlgButtonChecked(IDC_DIG_SHADOW) == BST_CHECKED ? 1 : 0;
    CMyDigImageDll::Instance()->SetDelShadow(m_values[4]);
}

// Works only while the effect is on and otherwise just shows a message. Setting the sliders from
// code raises no release notification, so the module gets the values through SendValues.
void CDigImageDlg::OnDefault() {
    if (UserSettings::Instance()->GetEnableDigImage() == 0) {
        (void)Box(m_hWnd, 842, 637);
        return;
    }
    for (int i = 0; i < 5; ++i) m_values[i] = kDefaults[i];
    m_threshold.SetPos(m_values[0]);
    m_virtual.SetPos(m_values[1]);
    m_alpha.SetPos(m_values[2]);
    m_quality.SetPos(m_values[3]);
    SendValues();
    // Matches the last entry of kDefaults, which is 0; a change there needs a change here.
    CheckDlgButton(IDC_DIG_SHADOW, BST_UNCHECKED);
}

// A background photo needs the camera as the video source and no active host picture-in-picture.
// Each refusal shows its own message and changes nothing.
void CDigImageDlg::OnCapture() {
    if (FrameNeighbours::HostPipActive()) {
        (void)Box(m_hWnd, 1008, 637);
        return;
    }
    if (PanelNeighbours::Panel().GetVideoSource() != SOURCE_CMD_CAMERA) {
        (void)Box(m_hWnd, 990, 637);
        return;
    }
    const std::unique_ptr<CDigImageCaptureDlg> dialog = MakeCaptureDialog();
    if (dialog->DoModal() != IDOK) return;
    CMyDigImageDll* dig = CMyDigImageDll::Instance();
    // From now on ChosenStep goes straight to the effect instead of opening this dialog. A
    // cancelled dialog returns above and leaves the flag as it was.
    dig->SetPanelFlag(1);
    if (dig->IsBackgroundReady()) SetEffectOn();
}

// Runs after a background has been chosen. While the panel flag is not 1, the capture dialog comes
// first and OnCapture switches the effect on; with the flag at 1 the effect goes on directly. The
// ready mark is set before that because OnCapture tests it.
void CDigImageDlg::ChosenStep() {
    CMyDigImageDll* dig = CMyDigImageDll::Instance();
    dig->SetBackgroundReady(1);
    if (dig->GetPanelFlag() == 1)
        SetEffectOn();
    else
        OnCapture();
}

// The range test covers a double-click on empty space in the list, which arrives as item -1.
void CDigImageDlg::ApplyItem(int item) {
    if (m_list.m_hWnd == nullptr || item < 0 || item >= m_list.GetItemCount()) return;
    const auto* data = static_cast<const wchar_t*>(m_list.GetItemData(item));
    if (data == nullptr) return;
    const CString path(data);
    CMyDigImageDll* dig = CMyDigImageDll::Instance();
    // Anything but 0 is a refusal, and returning here keeps the stored path, any playing video and
    // the effect as they were.
    if (dig->SetBGFileName(path) != 0) return;
    UserSettings::Instance()->SetDigImageBGPath(path);
    dig->SetIsSetBKFrame(0);
    FrameNeighbours::Media().StopVideoFile();
    ChosenStep();
}

void CDigImageDlg::OnListDblClk(NMHDR* header, LRESULT* result) {
    *result = 0;
    ApplyItem(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
}

CString CDigImageDlg::ChooseBackgroundFile() {
    return AskBackgroundFile(934);
}

// An empty path means the dialog was cancelled, and the current background stays.
void CDigImageDlg::OnLocalFile() {
    const CString path = ChooseBackgroundFile();
    if (path.IsEmpty()) return;
    SelectBackground(path);
}

// Sorts the file by the end of its name. A jpg, bmp or gif is offered to the module as a picture
// and stored only if accepted. What is left is taken as a video: the frame flag is set to 1 and
// playing is left to SetEffectOn.
void CDigImageDlg::SelectBackground(const CString& path) {
    if (path.GetLength() >= 3 && path.Right(3) == L"swf") {
        (void)Box(nullptr, 936, 638);
        return;
    }
    UserSettings* settings = UserSettings::Instance();
    CMyDigImageDll* dig = CMyDigImageDll::Instance();
    if (EndsWithNoCase(path, L"jpg") || EndsWithNoCase(path, L"bmp") || EndsWithNoCase(path, L"gif")) {
        // A picture the module refuses is ignored without a message.
        if (dig->SetBGFileName(path) != 0) return;
        dig->SetIsSetBKFrame(0);
        settings->SetDigImageIsSetBKFrame(0);
        settings->SetDigImageBGPath(path);
        FrameNeighbours::Media().StopVideoFile();
        ChosenStep();
        return;
    }
    dig->SetIsSetBKFrame(1);
    settings->SetDigImageIsSetBKFrame(1);
    // Must be stored before ChosenStep, because SetEffectOn takes the path of the video from the
    // settings.
    settings->SetDigImageBGPath(path);
    ChosenStep();
}

// Puts the entry in the panel's list and enables the effect, then starts the video if the
// background is one. For a picture the flag is 0 and nothing more is needed, as the module was
// given the file when it was chosen.
void CDigImageDlg::SetEffectOn() {
    IEffectPanel& panel = PanelNeighbours::Panel();
    const CString caption = LoadResString(IDS_DIGIMAGE_EFFECT);
    panel.AddSelectedEffect(8, caption, caption);
    panel.EnableSpecialEffect(DIGIMAGE_EFFECT_KIND);
    CMyDigImageDll* dig = CMyDigImageDll::Instance();
    if (dig->GetIsSetBKFrame() != 0)
        dig->PlayBackgroundVideo(UserSettings::Instance()->GetDigImageBGPathCopy(), true);
}
