// CCosmetologyDlg: the right-hand panel's beauty page. Three check boxes switch skin smoothing, face and body
// slimming and eye magnifying on, and eight sliders tune them; every value lives in the settings store, where
// the frame passes read it on each tick, so the page processes no pictures. Checking an effect adds its entry
// to the panel's selected effects and switches its special effect on (through PanelNeighbours). Three buttons
// serve photos: the source page of photos, taking one, and opening the photo folder. The panel makes the page
// with Instance and destroys it with Release. UI thread.
#pragma once

#include <initializer_list>
#include <utility>

#include "effectpanels/PageInstance.h"
#include "skin/BmpBkDlg.h"
#include "skin/SkinSlider.h"

constexpr UINT IDD_COSMETOLOGY = 280;
constexpr int IDC_CHECK_SMOOTH_FACE = 1239;
constexpr int IDC_CHECK_SLIM_FACE = 1238;
constexpr int IDC_CHECK_MAGNIFY_EYES = 1240;
constexpr int IDC_SLIDER_SMOOTH = 1510;
constexpr int IDC_SLIDER_SHARPEN = 1285;
constexpr int IDC_SLIDER_WHITENING = 1364;
constexpr int IDC_SLIDER_CHEEKBONES = 1366;
constexpr int IDC_SLIDER_CHEEK = 1367;
constexpr int IDC_SLIDER_CHIN = 1368;
constexpr int IDC_SLIDER_BODY = 1369;
constexpr int IDC_SLIDER_MAGNIFY_EYES = 1363;
// The labels at the ends of the sliders; the first whitening label is drawn grey.
constexpr int IDC_BEAUTY_FIRST_LABEL = 1091;
constexpr int IDC_BEAUTY_LAST_LABEL = 1106;
constexpr int IDC_BEAUTY_GREY_LABEL = 1093;
constexpr int ID_CHECK_PHOTO = 65377;
constexpr int ID_TAKE_PHOTO = 65378;
constexpr int ID_OPEN_PHOTO_DIR = 65379;
constexpr int ID_SMOOTH_DEFAULT = 65380;
constexpr int ID_SLIM_DEFAULT = 65381;
constexpr int ID_EYES_DEFAULT = 65382;

// The panel's selected-effect kinds and special effects of the three beauty effects.
constexpr int BEAUTY_KIND_SMOOTH = 109;
constexpr int BEAUTY_KIND_SLIM = 110;
constexpr int BEAUTY_KIND_EYES = 111;
constexpr int BEAUTY_SPECIAL_SMOOTH = 13;
constexpr int BEAUTY_SPECIAL_SLIM = 14;
constexpr int BEAUTY_SPECIAL_EYES = 15;
// The main window's usage mark of a photo.
constexpr int FEATURE_PHOTO = 11;

class CCosmetologyDlg : public CBmpBkDlg, public PageInstance<CCosmetologyDlg> {
public:
    explicit CCosmetologyDlg(CWnd* pParent);
    ~CCosmetologyDlg() override;

    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL DestroyWindow() override;

    // Uncheck the box and disable its sliders; the values stay. The panel calls them when it switches special
    // effect 13, 14 or 15 off.
    void ResetSmoothFace();
    void ResetSlimFace();
    void ResetMagnifyEyes();

    CBitmapSlider* GetSlider(int id);

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

private:
    void OnCheckSmoothFace();
    void OnCheckSlimFace();
    void OnCheckMagnifyEyes();
    // group: 0 smoothing, 1 slimming, 2 eyes.
    void OnCheck(int group);
    void Reset(int group);
    void EnableGroup(int group, bool on);
    // Sets the sliders and settings of the rows given, (id, value) pairs.
    void SetDefaults(std::initializer_list<std::pair<int, int>> values);
    void OnSliderReleased(NMHDR* header, LRESULT* result);
    void OnSmoothDefault();
    void OnSlimDefault();
    void OnEyesDefault();
    void OnCheckPhoto();
    void OnTakePhoto();
    void OnOpenPhotoDir();

    CSkinSlider m_sliders[8];
    HBRUSH m_nullBrush = nullptr;
};
