// CBaseSettingsDlg: the basic page of the settings window (template 215, tab 65377). The user chooses the
// four storage folders (photos, recorded videos, downloaded accompaniments, downloaded lyrics) through the
// folder picker, what the main window's close button does, and the virtual camera's name as other programs
// see it. Nothing is applied before OK: then the values go to the settings store (saved at once), the
// registry, the source modules that keep their own copy of a folder (only those already loaded), the camera's
// registration and the main window. One page at a time (Instance / Release / Exists). UI thread.
#pragma once

#include <string>

#include "core/Singleton.h"
#include "skin/BitmapStatic.h"
#include "skin/BmpBkDlg.h"
#include "skin/StaticColorText.h"
#include "skin/StaticLink.h"

// The page's template and control ids.
namespace basesettingsid {
constexpr UINT kTemplate = 215;
constexpr int kOpenPicDir = 65377, kOpenVideoDir = 65378, kOpenSongDir = 65379, kOpenLyricDir = 65380;
constexpr int kBrowsePic = 65381, kBrowseVideo = 65382, kBrowseSong = 65383, kBrowseLyric = 65384;
constexpr int kPhotoEdit = 1051, kVideoEdit = 1202, kSongEdit = 1074, kLyricEdit = 1318;
constexpr int kCameraName = 1346;
constexpr int kRadioClose = 1098, kRadioMinimize = 1099;
constexpr int kHelpLink = 1201;
constexpr int kSavePathHeading = 1446, kCloseHeading = 1448, kRenameHeading = 1450;
// The camera name's buffer: 260 bytes, the last one the terminator.
constexpr std::size_t kCameraNameBytes = 260;
}  // namespace basesettingsid

// The camera name as the registration keeps it: UTF-8 of at most maxBytes bytes, cut before a character that
// would not fit whole (a broken character would make the name unreadable to the programs that show it).
std::string CutUtf8(const CString& text, std::size_t maxBytes);

class CBaseSettingsDlg : public CBmpBkDlg, public Singleton<CBaseSettingsDlg> {
    friend class Singleton<CBaseSettingsDlg>;

public:
    // Creates the page's window as a child of parent.
    BOOL Create(CWnd* parent);
    using CBmpBkDlg::Create;

    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}

    // OK's work without the close: the folders, the close behaviour and the camera name.
    void SaveSettings();
    // The open-folder buttons: the row's folder in the desktop's file manager, only when it is an existing
    // folder.
    static bool OpenFolder(const CString& folder);
    // The help link: only an http or https address is handed to the browser.
    static bool OpenHelpLink(const CString& url);

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnOK() override;
    void OnCancel() override;

private:
    CBaseSettingsDlg();
    ~CBaseSettingsDlg() override;

    void Browse(int editId);
    void OnBtnBrowsePic() { Browse(basesettingsid::kPhotoEdit); }
    void OnBtnBrowseVideo() { Browse(basesettingsid::kVideoEdit); }
    void OnBtnBrowseSong() { Browse(basesettingsid::kSongEdit); }
    void OnBtnBrowseLyric() { Browse(basesettingsid::kLyricEdit); }
    void OnBtnOpenPicDir() { (void)OpenFolder(ItemText(basesettingsid::kPhotoEdit)); }
    void OnBtnOpenVideoDir() { (void)OpenFolder(ItemText(basesettingsid::kVideoEdit)); }
    void OnBtnOpenSongDir() { (void)OpenFolder(ItemText(basesettingsid::kSongEdit)); }
    void OnBtnOpenLyricDir() { (void)OpenFolder(ItemText(basesettingsid::kLyricEdit)); }
    CString ItemText(int id) const;
    LRESULT OnHelpLinkClicked(WPARAM, LPARAM);

    CString m_helpUrl;
    CStaticLink m_helpLink;
    CStaticColorText m_savePathHeading;
    CStaticColorText m_closeHeading;
    CStaticColorText m_renameHeading;
    // The three separator lines under the headings, drawn from the skin's picture.
    CBitmapStatic m_lines[3];
};
