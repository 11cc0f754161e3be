// CLyricSettingDlg (template 274): the lyric style page of the settings window. It chooses whether the lyrics
// are drawn into the video, their font, size, height, lines, bold and colours, either one by one or by one of
// six style templates, with a preview of two sample lines, and which scoring view draws scoring songs. OK
// stores everything, hands the style to the right-hand panel and closes the settings. The program around the
// page is reached through ILyricPageHost (the settings window installs the real one; without one the absent
// host logs each call at Error: no panel, no membership and nothing closes). One page at a time (Instance /
// Release). UI thread.
#pragma once

#include <functional>
#include <vector>

#include "core/Singleton.h"
#include "lyrictools/LyricSettingsModel.h"
#include "lyrictools/SettingsPage.h"
#include "platform/mfc/CButton.h"
#include "skin/BitmapStatic.h"
#include "skin/ColorPicker.h"
#include "skin/StaticColorText.h"

namespace lyricpageid {
constexpr UINT kTemplate = 274;
constexpr int kShow = 1081, kHide = 1082;
constexpr int kSizeList = 1033, kTextTop = 1265, kSpin = 1266, kFontList = 1228, kBold = 1354,
              kLineList = 1234;
constexpr int kFontColour = 1231, kScrollColour = 1233, kPreview = 1557;
constexpr int kKtvRadio = 1551, kGameRadio = 1552, kKtvPicture = 1549, kGamePicture = 1550;
constexpr int kShowCaption = 1352, kPromptCaption = 1541, kStyleCaption = 1353, kMoreCaption = 1355,
              kScoringCaption = 1357, kManualCaption = 1544;
// The template buttons 65377..65382 (template 0..5) and the font download button.
constexpr int kFirstTemplate = 65377, kLastTemplate = 65382, kDownloadFont = 65383;
// Commands that mirror OK and Cancel for a window that wants to press them.
constexpr int kOkCommand = 1271, kCancelCommand = 1272;
}  // namespace lyricpageid

namespace lyrictools {

// What the lyric page needs of the program around it. The defaults stand for "absent".
class ILyricPageHost {
public:
    virtual ~ILyricPageHost() = default;
    // The right-hand panel that takes the style on OK; null when there is none.
    virtual ILyricStyleTarget* StyleTarget() = 0;
    // Whether the user is a paying member (the login's value).
    virtual bool IsMember() = 0;
    // Opens a web address (already checked to be http or https) in the system's browser.
    virtual void OpenInBrowser(const CString& url) = 0;
    // The membership notice, modal over parent.
    virtual void ShowMemberNotice(CWnd* parent) = 0;
    // WM_USER_CLOSE_SETTINGS to the main window.
    virtual void CloseSettings() = 0;
};

}  // namespace lyrictools

// The preview's canvas: a static control that lets its page draw it.
class CLyricPreviewCanvas : public CStatic {
public:
    std::function<void(HDC dc, int width, int height)> draw;
    // How often the canvas was painted; a repaint request shows up here after the messages are pumped.
    int paints = 0;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

class CLyricSettingDlg : public CSettingsPage, public Singleton<CLyricSettingDlg> {
    friend class Singleton<CLyricSettingDlg>;

public:
    // The host the next page uses (borrowed; null: the absent host).
    static void InstallHost(lyrictools::ILyricPageHost* host);
    static bool HasHost();

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}

    // The page's values as OK would store them.
    lyrictools::LyricPageValues Values() const;
    int CurrentTemplateButton() const { return m_currentTemplateButton; }
    // The frame's thirteen points, in client pixels, as the page draws them.
    std::vector<POINT> FramePoints() const;
    CLyricPreviewCanvas& Preview() { return m_preview; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnPaint() override;
    void OnOK() override;
    void OnCancel() override;

private:
    CLyricSettingDlg();
    ~CLyricSettingDlg() override;

    void FillLists();
    void LoadValues();
    void PlaceTemplateButtons();
    void SelectFace(const CString& face);
    void SelectSize(int size);
    void SelectLines(int lines);
    void SetTextTop(int textTop);
    void RepaintPreview();
    void DrawPreview(HDC dc, int width, int height);
    RECT ChildRect(int id) const;

    void OnShow();
    void OnHide();
    void OnFontChange();
    void OnSizeChange();
    void OnLinesChange();
    void OnBold();
    void OnSpin(NMHDR* header, LRESULT* result);
    void OnFontColour();
    void OnScrollColour();
    void OnKtv();
    void OnGame();
    void OnKtvPicture();
    void OnGamePicture();
    void OnTemplate(UINT id);
    void OnDownloadFont();
    void OnOkCommand() { OnOK(); }
    void OnCancelCommand() { OnCancel(); }

    lyrictools::LyricStyle m_style;
    int m_showType = 1;
    bool m_showTypeChanged = false;
    int m_fontIndex = 0;
    int m_scoringView = 0;
    int m_template = 0;
    int m_currentTemplateButton = lyricpageid::kFirstTemplate;
    bool m_fontColourArmed = true;
    bool m_scrollColourArmed = true;
    int m_frameLeft = 0;
    int m_frameRight = 0;
    float m_indicatorX = 0;
    float m_indicatorY = 0;
    CStaticColorText m_captions[5];
    CBitmapStatic m_modePictures[2];
    CBitmapStatic m_lines[3];
    CColorPicker m_fontColourPicker;
    CColorPicker m_scrollColourPicker;
    CLyricPreviewCanvas m_preview;
};
