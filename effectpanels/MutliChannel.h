// CMutliChannel: the right-hand panel's multi-channel page. Several copies of the camera picture stand over a
// chosen background picture; the page chooses the background (which switches the effect on), the number of
// people and four sliders, saving every value at once and handing it to the multi-channel module through its
// wrapper (only while the module is loaded). The effect works on the camera only and goes off outside the
// page (the panel calls EnableControls). The panel makes the page with Instance and destroys it with Release.
// UI thread.
#pragma once

#include "effectpanels/PageInstance.h"
#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CToolTipCtrl.h"
#include "skin/BmpBkDlg.h"
#include "skin/SkinSlider.h"

constexpr UINT IDD_MUTLI_CHANNEL = 314;
constexpr int IDC_MC_PEOPLE = 1061;
constexpr int IDC_MC_OFFSET = 1126;
constexpr int IDC_MC_ALPHA = 1339;
constexpr int IDC_MC_MAIN_SIZE = 1129;
constexpr int IDC_MC_SIDE_SIZE = 1130;
constexpr int IDC_MC_PREVIEW = 1031;
constexpr int IDC_MC_FORMATS = 1032;
constexpr int IDC_MC_CAMERA_NOTE = 1405;
constexpr int ID_MC_BACKGROUND = 65377;
constexpr int ID_MC_DEFAULT = 65378;
constexpr int MULTI_CHANNEL_SPECIAL = 8;

class CMutliChannel : public CBmpBkDlg, public PageInstance<CMutliChannel> {
public:
    explicit CMutliChannel(CWnd* pParent);
    ~CMutliChannel() override;

    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The module's channel count of a people-count index: 1 gives 5, 2 gives 7, 3 gives 9, any other 3.
    static int ChannelCount(int index);
    // Enables the four sliders, the combo and the default button; the on flag stays.
    void EnableControls(BOOL on);
    // Adds the effect to the panel's selected effects, switches special effect 8 on and sends the people
    // count and the four values to the module.
    void SetEffectOn();
    // The chosen background file (the first path of the file dialog; empty when cancelled).
    void SelectBackground(const CString& path);

    CBitmapSlider& GetSlider(int id);
    CComboBox& GetPeople() { return m_people; }
    BOOL IsOn() const { return m_on; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    // The open-file dialog of the background button; separate so that tests choose the file.
    virtual CString ChooseBackgroundFile();

private:
    void OnAddBackground();
    void OnDefault();
    void OnPeopleChange();
    void OnSliderReleased(NMHDR* header, LRESULT* result);
    // The four values to the settings.
    void StoreValues();
    // The four values to their sliders and the module.
    void ShowAndSendValues();
    void SendValue(int id, int value);

    CComboBox m_people;
    CSkinSlider m_offset, m_alpha, m_mainSize, m_sideSize;
    CToolTipCtrl m_tip;
    int m_index = 0;
    int m_offsetValue = 40;
    int m_alphaValue = 100;
    int m_mainValue = 100;
    int m_sideValue = 50;
    BOOL m_on = FALSE;
    BOOL m_backgroundChosen = FALSE;
};
