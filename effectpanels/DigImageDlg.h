// CDigImageDlg: the right-hand panel's background-replacement page ("抠像"). The module behind it
// (CMyDigImageDll) tells the person from a photo of the empty scene and shows a chosen picture or video
// behind them; it runs once both are there, in either order: choosing a background before any photo opens
// the capture dialog, and a photo taken after the choice switches the effect on. The page lists the shipped
// backgrounds (bin/DigImage/DigImage) as 54 x 40 thumbnails, adds one from disk, and sets four strengths and
// the shadow removal, which reach the module at once and the settings when the page goes.
// CDigImageCaptureDlg: the modal dialog that photographs the empty scene from the live camera picture,
// which the frame tick posts to its video view while it is published as the capture preview; "拍照" freezes
// the view after a one-second countdown, "重拍" thaws it, "作为背景" hands the frozen picture to the module
// and the settings. UI thread.
#pragma once

#include <memory>

#include "effectpanels/PageInstance.h"
#include "platform/mfc/CImageList.h"
#include "platform/mfc/CToolTipCtrl.h"
#include "skin/BitmapSlider.h"
#include "skin/BmpBkDlg.h"
#include "skin/SkinListCtrl.h"
#include "skin/StaticLink.h"
#include "skin/StaticText.h"

class CStaticEx;

constexpr UINT IDD_DIGIMAGE = 243;
constexpr UINT IDD_DIGIMAGE_CAPTURE = 255;
constexpr int IDC_DIG_LIST = 1223;
constexpr int IDC_DIG_THRESHOLD = 1309;
constexpr int IDC_DIG_VIRTUAL = 1310;
constexpr int IDC_DIG_ALPHA = 1311;
constexpr int IDC_DIG_QUALITY = 1292;
constexpr int IDC_DIG_SHADOW = 1308;
constexpr int IDC_DIG_PREVIEW = 1032;
constexpr int IDC_DIG_ADVICE = 1033;
constexpr int IDC_DIG_NOTE = 1410;
constexpr int ID_DIG_CAPTURE = 65377;
constexpr int ID_DIG_DEFAULT = 65378;
constexpr int ID_DIG_LOCAL = 65379;

constexpr int IDC_CAPTURE_VIEW = 1297;
constexpr int IDC_CAPTURE_HELP = 1412;
constexpr int ID_CAPTURE_SHOOT = 65377;
constexpr int ID_CAPTURE_AGAIN = 65378;
constexpr int ID_CAPTURE_USE = 65379;
constexpr int ID_CAPTURE_DONE = 65380;
constexpr UINT_PTR CAPTURE_TIMER = 1000;

// The panel's special-effect kind of background replacement and its caption string.
constexpr int DIGIMAGE_EFFECT_KIND = 3;
constexpr UINT IDS_DIGIMAGE_EFFECT = 826;
constexpr int DIGIMAGE_THUMB_WIDTH = 54;
constexpr int DIGIMAGE_THUMB_HEIGHT = 40;

class CDigImageCaptureDlg : public CBmpBkDlg {
public:
    explicit CDigImageCaptureDlg(CWnd* pParent);
    ~CDigImageCaptureDlg() override;

    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL DestroyWindow() override;

    CStaticEx* GetPreview() const { return m_preview.get(); }
    // Frames flow to the preview (0 once the photo is taken).
    int IsFlowing() const { return m_flowing; }
    CStaticLink* GetHelpLink() const { return m_help.get(); }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnTimer(UINT_PTR id) override;

private:
    void OnShoot();
    void OnAgain();
    void OnUse();
    void OnDone();
    void SetFlowing(int flowing);

    std::unique_ptr<CStaticEx> m_preview;
    std::unique_ptr<CStaticLink> m_help;
    int m_flowing = 0;
    int m_countdown = 0;
};

class CDigImageDlg : public CBmpBkDlg, public PageInstance<CDigImageDlg> {
public:
    explicit CDigImageDlg(CWnd* pParent);
    ~CDigImageDlg() override;

    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Called by the panel after the effect went on (TRUE) or off (FALSE): the sliders and the default button.
    void EnableControls(BOOL on);
    void SetEffectOn();
    // The add button's choice: ".swf" refused, a picture the module takes, anything else a video.
    void SelectBackground(const CString& path);
    // The list's double click on item.
    void ApplyItem(int item);
    // The capture button: the checks, then the dialog.
    void OnCapture();

    CSkinListCtrl& GetList() { return m_list; }
    CImageList& GetImages() { return m_images; }
    CBitmapSlider& GetSlider(int id);
    // threshold, edge blur, transparency, quality, shadow as the page holds them.
    int GetValue(int index) const { return m_values[index]; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    // The capture dialog run modally; separate so that tests drive it.
    virtual std::unique_ptr<CDigImageCaptureDlg> MakeCaptureDialog() {
        return std::make_unique<CDigImageCaptureDlg>(this);
    }
    // The open-file dialog of the add button; empty when cancelled.
    virtual CString ChooseBackgroundFile();

private:
    void OnSliderReleased(NMHDR* header, LRESULT* result);
    void OnShadow();
    void OnDefault();
    void OnLocalFile();
    void OnListDblClk(NMHDR* header, LRESULT* result);
    void ChosenStep();
    void SendValues();
    void ListShipped();

    CSkinListCtrl m_list;
    CImageList m_images;
    CBitmapSlider m_threshold;
    CBitmapSlider m_virtual;
    CBitmapSlider m_alpha;
    CBitmapSlider m_quality;
    CStaticLink m_previewLink;
    CStaticText m_adviceText;
    CToolTipCtrl m_adviceTip;
    // threshold, edge blur, transparency, keying quality, shadow removal.
    int m_values[5] = {};
    int m_listed = 0;
};
