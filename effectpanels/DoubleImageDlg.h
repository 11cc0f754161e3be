// CDoubleImageDlg: the right-hand panel's double-image (picture in picture) page. A mask chosen from the
// shipped masks switches the effect on; its black parts show a background picture or video placed by one of
// five motion modes, moved, sized and made transparent with the sliders, and a background video plays with or
// without sound. The work is the double-image module's, reached through CMyDoubleImageDll only while it is
// loaded; a background video is played through the media route only while the page is on. The slider values
// reach the settings when the page is destroyed; the mask, background, video flag and "BGMute" when chosen.
// The effect goes off outside the page (the panel calls EnableControls). UI thread.
#pragma once

#include "effectpanels/PageInstance.h"
#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CImageList.h"
#include "platform/mfc/CToolTipCtrl.h"
#include "skin/BmpBkDlg.h"
#include "skin/SkinListCtrl.h"
#include "skin/SkinSlider.h"

constexpr UINT IDD_DOUBLE_IMAGE = 252;
constexpr int IDC_DI_MASKS = 1223;
constexpr int IDC_DI_MODE = 1233;
constexpr int IDC_DI_HORIZONTAL = 1292;
constexpr int IDC_DI_VERTICAL = 1293;
constexpr int IDC_DI_ZOOM = 1294;
constexpr int IDC_DI_ALPHA = 1311;
constexpr int IDC_DI_VOLUME = 1295;
constexpr int IDC_DI_SOUND_ON = 1561;
constexpr int IDC_DI_SOUND_OFF = 1562;
constexpr int IDC_DI_PREVIEW = 1032;
constexpr int IDC_DI_FORMATS = 1034;
constexpr int ID_DI_BACKGROUND = 65377;
constexpr int ID_DI_DEFAULT = 65378;
constexpr int DOUBLE_IMAGE_SPECIAL = 4;
constexpr int DOUBLE_IMAGE_SELECTED_KIND = 8;

// The background video's volume, 0.0 to 1.0, kept for the program's run (1.0 at start).
float GetBackgroundVideoVolume();
void SetBackgroundVideoVolume(float volume);

class CDoubleImageDlg : public CBmpBkDlg, public PageInstance<CDoubleImageDlg> {
public:
    explicit CDoubleImageDlg(CWnd* pParent);
    ~CDoubleImageDlg() override;

    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Sets the on flag and enables the controls by it and the mode; off also forgets the chosen mask.
    void EnableControls(BOOL on);
    // Adds "画中画" to the panel's selected effects and switches special effect 4 on.
    void SetEffectOn();
    // The saved mask to the module (switching the effect on when it takes it) and the saved background.
    void ApplyOnEnable();
    // A chosen background file: a picture, a video, or a refused ".swf".
    void SelectBackground(const CString& path);
    // The mask click (also what a click on item index does); outside the items nothing happens.
    void ChooseMask(int index);

    CSkinListCtrl& GetMaskList() { return m_list; }
    CComboBox& GetModeCombo() { return m_mode; }
    CBitmapSlider& GetSlider(int id);
    BOOL IsOn() const { return m_on; }
    BOOL IsMaskChosen() const { return m_maskChosen; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    // The open-file dialog of the background button; separate so that tests choose the file.
    virtual CString ChooseBackgroundFile();

private:
    void OnMaskClick(NMHDR* header, LRESULT* result);
    void OnAddBackground();
    void OnDefault();
    void OnModeChange();
    void OnSliderReleased(NMHDR* header, LRESULT* result);
    void OnSoundOn();
    void OnSoundOff();
    void PlayBackgroundVideo();
    // The position, size and transparency values to the module.
    void SendPlacement();

    CSkinListCtrl m_list;
    CImageList m_images;
    CComboBox m_mode;
    CSkinSlider m_horizontal, m_vertical, m_zoom, m_alpha, m_volume;
    CToolTipCtrl m_tip;
    int m_horizontalValue = 200;
    int m_verticalValue = 200;
    int m_zoomValue = 100;
    int m_alphaValue = 100;
    int m_modeValue = 1;
    BOOL m_on = FALSE;
    BOOL m_maskChosen = FALSE;
    int m_maskCount = 0;
};
