// CSetColorDlg: the right-hand panel's colour page. Fifteen colour looks as picture thumbnails ("原图像",
// "自定义" with its dialog, "自动变色", the module's looks), a hue slider and a button that puts the hue back
// to the middle. The page changes no pixels itself: it sets the colour-adjust state in UserSettings and hands
// the template and hue to the image-effects wrapper; the frame passes apply them to every frame. Turning the
// colour look on is the right-hand panel's effect kind 10 ("色彩调节", reached through PanelNeighbours). The
// panel makes the page with Instance and destroys it with Release. UI thread.
#pragma once

#include <memory>

#include "effectpanels/CustomColorDlg.h"
#include "effectpanels/PageInstance.h"
#include "platform/mfc/CImageList.h"
#include "skin/BitmapSlider.h"
#include "skin/BmpBkDlg.h"
#include "skin/SkinListCtrl.h"

constexpr UINT IDD_SET_COLOR = 242;
constexpr int IDC_COLOR_TEMPLATES = 1223;
constexpr int IDC_COLOR_HUE = 1562;
constexpr int IDC_COLOR_HUE_LABEL = 1539;
constexpr int IDC_COLOR_NOTE = 1573;
constexpr int IDC_COLOR_TIP = 1422;
constexpr int ID_COLOR_DEFAULT_HUE = 65377;
// Shows the picture filter dialog (made on first use); no control of the page carries it.
constexpr int ID_SHOW_PICTURE_FILTER = 1366;

// The right-hand panel's effect kind of the colour look and its caption string.
constexpr int COLOR_EFFECT_KIND = 10;
constexpr UINT IDS_COLOR_EFFECT = 825;

constexpr int COLOR_TEMPLATE_COUNT = 15;
constexpr int COLOR_TEMPLATE_NONE = 0;
constexpr int COLOR_TEMPLATE_CUSTOM = 1;
constexpr int COLOR_TEMPLATE_HUE_CYCLE = 2;
constexpr int HUE_MIDDLE = 180;

// Empties the image-effects wrapper's template stage, keeping its hue: what turning the colour look off from
// outside the page (the right-hand panel's special effect 10) does besides the settings.
void ClearColorTemplateStage();

class CSetColorDlg : public CBmpBkDlg, public PageInstance<CSetColorDlg> {
public:
    explicit CSetColorDlg(CWnd* pParent);
    ~CSetColorDlg() override;

    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL DestroyWindow() override;

    // Keeps the right-hand panel's selected effects in step with EnableSetColor.
    void SetEffectOn();
    // The template click of the list (also what a click on item index does).
    void ClickTemplate(int index);
    // Puts the hue back to the middle (the button and the first step of every template click).
    void OnDefault();

    CSkinListCtrl& GetTemplateList() { return m_list; }
    CImageList& GetImages() { return m_images; }
    CBitmapSlider& GetHueSlider() { return m_hue; }
    int GetCustomActive() const { return m_customActive; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    // The custom dialog run modally by a click on "自定义"; separate so that tests drive the dialog.
    virtual std::unique_ptr<CCustomColorDlg> MakeCustomDialog() {
        return std::make_unique<CCustomColorDlg>(this);
    }

private:
    void AddTemplateItem(int index, const CString& name, const CString& picture);
    void OnTemplateClick(NMHDR* header, LRESULT* result);
    void OnHueReleased(NMHDR* header, LRESULT* result);
    void OnShowPictureFilter();
    void ApplyTemplate(int index);
    void RunCustom(int previousMode, int previousHue);

    CImageList m_images;
    CSkinListCtrl m_list;
    CBitmapSlider m_hue;
    int m_customActive = 0;
};
