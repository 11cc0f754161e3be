#include "settingsui/BaseSettingsDlg.h"

#include <filesystem>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/RegistryFunctions.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "platform/base/LastError.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "settingsui/SettingsNeighbours.h"
#include "video/MySourceLanternDll.h"
#include "video/MySourcePlayerDll.h"

using namespace basesettingsid;

namespace {

struct PageButton {
    int id;
    const wchar_t* section;
};
constexpr PageButton kButtons[] = {
    {kOpenPicDir, L"BT_OPENPICDIR"},   {kOpenVideoDir, L"BT_OPENVIDEODIR"},
    {kOpenSongDir, L"BT_OPENSONGDIR"}, {kOpenLyricDir, L"BT_OPENLYRICDIR"},
    {kBrowsePic, L"BT_BROWSEPIC"},     {kBrowseVideo, L"BT_BROWSEVIDEO"},
    {kBrowseSong, L"BT_BROWSESONG"},   {kBrowseLyric, L"BT_BROWSELYRIC"},
};

struct LayoutEntry {
    const wchar_t* section;
    int id;
};
constexpr LayoutEntry kLayouts[] = {
    {L"RADIO_MINMIZE", kRadioMinimize},
    {L"RADIO_CLOSE", kRadioClose},
    {L"STATIC_LINKQQVIDEO", kHelpLink},
    {L"EDIT_MYPHOTOPATH", kPhotoEdit},
    {L"EDIT_MYVIDEOPATH", kVideoEdit},
    {L"EDIT_MYSONGPATH", kSongEdit},
    {L"EDIT_MYLYRICPATH", kLyricEdit},
    {L"EDIT_CAMERANM", kCameraName},
    {L"BMP_SPEARATIONLINE", 1447},
    {L"BMP_CLOSENLINE", 1449},
    {L"BMP_CHANGENAMENLINE", 1451},
    {L"IDOK", IDOK},
    {L"IDCANCEL", IDCANCEL},
    {L"STATIC_TIP_PICDIR", 1172},
    {L"STATIC_TIP_VIDEODIR", 1204},
    {L"STATIC_TIP_SONGDIR", 1454},
    {L"STATIC_TIP_LYRICDIR", 1453},
    {L"STATIC_TIP_SAVEPATH", kSavePathHeading},
    {L"STATIC_TIP_CLOSESET", kCloseHeading},
    {L"STATIC_TIP_CHQOVINM", kRenameHeading},
    {L"STATIC_TIP_INNEWNM", 1452},
    {L"STATIC_TIP_WHYCHNM", 1455},
};

CString PageSkinIni() {
    return GetSkinFolder() + L"/SettingsDlgRes/BaseSettingsDlgSkin.ini";
}

// The length of the UTF-8 sequence that starts with lead, 0 for a byte that cannot start one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

std::string CutUtf8(const CString& text, std::size_t maxBytes) {
    const std::string utf8 = text.ToUtf8();
    std::size_t end = 0;
    while (end < utf8.size()) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(utf8[end]));
        if (length == 0 || end + length > maxBytes) break;
        end += length;
    }
    return utf8.substr(0, end);
}

CBaseSettingsDlg::CBaseSettingsDlg() : CBmpBkDlg(kTemplate, nullptr) {}

CBaseSettingsDlg::~CBaseSettingsDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CBaseSettingsDlg::Create(CWnd* parent) {
    return CDialog::Create(kTemplate, parent);
}

BOOL CBaseSettingsDlg::DestroyWindow() {
    return CBmpBkDlg::DestroyWindow();
}

CString CBaseSettingsDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

const CMessageTable& CBaseSettingsDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CBaseSettingsDlg>(&CBmpBkDlg::MessageTable())
            .Command(kBrowsePic, &CBaseSettingsDlg::OnBtnBrowsePic)
            .Command(kBrowseVideo, &CBaseSettingsDlg::OnBtnBrowseVideo)
            .Command(kBrowseSong, &CBaseSettingsDlg::OnBtnBrowseSong)
            .Command(kBrowseLyric, &CBaseSettingsDlg::OnBtnBrowseLyric)
            .Command(kOpenPicDir, &CBaseSettingsDlg::OnBtnOpenPicDir)
            .Command(kOpenVideoDir, &CBaseSettingsDlg::OnBtnOpenVideoDir)
            .Command(kOpenSongDir, &CBaseSettingsDlg::OnBtnOpenSongDir)
            .Command(kOpenLyricDir, &CBaseSettingsDlg::OnBtnOpenLyricDir)
            .Message(WM_USER_LINK_CLICKED, &CBaseSettingsDlg::OnHelpLinkClicked)
            .Build();
    return table;
}

BOOL CBaseSettingsDlg::OnInitDialog() {
    const CString ini = PageSkinIni();
    // The link, the headings and the lines are bound before the skin wraps the remaining children.
    m_helpLink.SubclassDlgItem(kHelpLink, this);
    // The page opens the link itself, so that only a web address reaches the browser.
    m_helpLink.m_notifyParent = TRUE;
    m_savePathHeading.SubclassDlgItem(kSavePathHeading, this);
    m_closeHeading.SubclassDlgItem(kCloseHeading, this);
    m_renameHeading.SubclassDlgItem(kRenameHeading, this);
    const int lineIds[3] = {1447, 1449, 1451};
    for (int i = 0; i < 3; ++i) {
        m_lines[i].SubclassDlgItem(static_cast<UINT>(lineIds[i]), this);
        m_lines[i].SetBitmapPath(GetSkinFolder() + L"/SettingsDlgRes/BaseSettingsLine.bmp");
    }
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);
    m_helpUrl = settingspages::Neighbours().HelpLinkUrl();
    SetLanguageTexts();

    for (const PageButton& button : kButtons) AddButton(button.id, button.section, L"", FALSE);
    CreateButtons(this, ini);
    // The link draws its text without a background of its own, so the page's background stays under it.
    for (const LayoutEntry& entry : kLayouts)
        AddLayout(ini, entry.section, GetDlgItem(entry.id), entry.id == kHelpLink ? FALSE : TRUE);
    ApplyLayouts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));

    for (const int id : {kOpenPicDir, kOpenVideoDir, kOpenSongDir, kOpenLyricDir})
        if (CSkinButton* button = GetButton(id)) button->SetWindowText(L"打开目录");
    for (const int id : {kBrowsePic, kBrowseVideo, kBrowseSong, kBrowseLyric})
        if (CSkinButton* button = GetButton(id)) button->SetWindowText(L"更改");

    UserSettings* settings = UserSettings::Instance();
    SetDlgItemText(kPhotoEdit, settings->GetMyPhotoPath());
    SetDlgItemText(kVideoEdit, settings->GetOutPutPath());
    SetDlgItemText(kSongEdit, settings->GetDownloadSongPath());
    SetDlgItemText(kLyricEdit, settings->GetDownloadLyricPath());
    const bool minimize = settings->GetClose2Minimize() != 0;
    CheckDlgButton(kRadioClose, minimize ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(kRadioMinimize, minimize ? BST_CHECKED : BST_UNCHECKED);

    char name[kCameraNameBytes] = {};
    ReadCameraFriendlyName(name, sizeof(name));
    SetDlgItemText(kCameraName, CString(name));

    m_savePathHeading.SetTextColor(0);
    m_closeHeading.SetTextColor(0);
    m_renameHeading.SetTextColor(0);
    return TRUE;
}

CString CBaseSettingsDlg::ItemText(int id) const {
    CString text;
    GetDlgItemText(id, text);
    return text;
}

void CBaseSettingsDlg::Browse(int editId) {
    CString chosen;
    if (!settingspages::Neighbours().PickFolder(this, ItemText(editId), chosen)) return;
    if (!chosen.IsEmpty()) SetDlgItemText(editId, chosen);
}

bool CBaseSettingsDlg::OpenFolder(const CString& folder) {
    std::error_code error;
    const std::filesystem::path path(folder.ToUtf8());
    if (folder.IsEmpty() || !path.is_absolute() || !std::filesystem::is_directory(path, error)) {
        LOG_AT(LOG_WARNING, "Not a folder, not opened: %s", folder.ToUtf8().c_str());
        return false;
    }
    // The opener gets the folder as a file address in one argument, so no text of it is read as an option.
    return sys::ShellOpen(folder, sys::OpenKind::Open);
}

bool CBaseSettingsDlg::OpenHelpLink(const CString& url) {
    CString lower = url;
    lower.MakeLower();
    if (lower.Find(L"http://") != 0 && lower.Find(L"https://") != 0) {
        LOG_AT(LOG_WARNING, "The help link is not a web address, not opened: %s", url.ToUtf8().c_str());
        return false;
    }
    return sys::ShellOpen(url, sys::OpenKind::Open);
}

LRESULT CBaseSettingsDlg::OnHelpLinkClicked(WPARAM, LPARAM) {
    (void)OpenHelpLink(m_helpUrl);
    return 0;
}

void CBaseSettingsDlg::OnOK() {
    SaveSettings();
    settingspages::PostCloseSettings();
}

void CBaseSettingsDlg::OnCancel() {
    settingspages::PostCloseSettings();
}

void CBaseSettingsDlg::SaveSettings() {
    const CString photo = ItemText(kPhotoEdit);
    const CString video = ItemText(kVideoEdit);
    const CString song = ItemText(kSongEdit);
    const CString lyric = ItemText(kLyricEdit);
    UserSettings* settings = UserSettings::Instance();
    settings->SetDownloadSongPath(song);
    settings->SetDownloadLyricPath(lyric);
    settings->SetMyPhotoPath(photo);
    settings->SetOutPutPath(video);

    // Only modules already loaded learn the new folders; a wrapper is never made here.
    if (CMySourceLanternDll::Exists() != 0) {
        if (auto set = CMySourceLanternDll::Instance()->GetExports().SetMyPhotoPath)
            set(settings->GetMyPhotoPath().GetString());
    }
    if (CMySourcePlayerDll::Exists() != 0) {
        if (auto set = CMySourcePlayerDll::Instance()->GetExports().SetMyVideoPath)
            set(settings->GetOutPutPath().GetString());
    }

    // Written on every OK, changed or not, also when empty.
    const std::string name = CutUtf8(ItemText(kCameraName), kCameraNameBytes - 1);
    WriteCameraFriendlyName(name.c_str());

    HKEY key = nullptr;
    if (RegCreateKey(HKEY_CURRENT_USER, L"software\\ZAQOVI", &key) == ERROR_SUCCESS) RegCloseKey(key);
    (void)RegWriteExpandString(HKEY_CURRENT_USER, L"software\\ZAQOVI", L"MyPhotoPath", photo);
    (void)RegWriteExpandString(HKEY_CURRENT_USER, L"software\\ZAQOVI", L"OutPutPath", video);

    settings->SetClose2Minimize(IsDlgButtonChecked(kRadioMinimize) == BST_CHECKED ? 1 : 0);
    if (!settings->Save()) LOG_AT(LOG_ERROR, "The settings could not be saved.");
    settingspages::Neighbours().SetMainCloseToMinimize(settings->GetClose2Minimize());
}
