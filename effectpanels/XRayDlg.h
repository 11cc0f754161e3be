// CXRay: the right-hand panel's virtual-background page (the x-ray overlay, "X光叠加"). The module behind it
// (CMyXRAYDll) takes a colour range out of the camera picture and shows a chosen picture or video behind
// the person; the page chooses that background from a thumbnail list (the shipped folder bin/XRay, files
// added from disk or dropped on the list, downloads relayed by the panel), the removal mode, the inversion
// and three strengths. Its backgrounds live in Users/XRaylst.dat; thumbnails it makes are kept in
// Users/XRayThumb by one thread of its own, which each refresh of the list stops and joins before it starts
// another, and which the page's destruction stops by flag and joins (no thread is ever killed). Files the
// page is given are only read. UI thread, except the thumbnail thread, which touches no window: it hands its
// results to the page through a locked queue and a posted wake-up.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ThumbRecords.h"
#include "effectpanels/PageInstance.h"
#include "effectpanels/VorListCtrl.h"
#include "effects/EffectListFile.h"
#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CToolTipCtrl.h"
#include "skin/BitmapSlider.h"
#include "skin/BmpBkDlg.h"
#include "skin/ColorPicker.h"
#include "skin/StaticLink.h"
#include "skin/StaticText.h"

class IMediaConverter;

constexpr UINT IDD_XRAY = 272;
constexpr int IDC_XRAY_LIST = 1009;
constexpr int IDC_XRAY_FILTER = 1435;
constexpr int IDC_XRAY_ALPHA = 1343;
constexpr int IDC_XRAY_CONTRAST = 1347;
constexpr int IDC_XRAY_BLUR = 1351;
constexpr int IDC_XRAY_COLOR = 1361;
constexpr int IDC_XRAY_PREVIEW = 1031;
constexpr int IDC_XRAY_FORMATS = 1032;
constexpr int IDC_XRAY_ADVICE = 1033;
constexpr int IDC_XRAY_NOTE = 140;
constexpr int ID_XRAY_WHITE = 65377;
constexpr int ID_XRAY_BLACK = 65378;
constexpr int ID_XRAY_OTHER = 65379;
constexpr int ID_XRAY_REVERSE = 65380;
constexpr int ID_XRAY_ADD = 65381;
constexpr int ID_XRAY_DEFAULT = 65382;

// The panel's special-effect kind of the virtual background and its caption string.
constexpr int XRAY_EFFECT_KIND = 5;
constexpr UINT IDS_XRAY_EFFECT = 979;

// Relayed downloads carry this destination (EffectItemRecord::Value).
constexpr int XRAY_DOWNLOAD_DESTINATION = 3;
// The thumbnails' size and the list filter's values.
constexpr int XRAY_THUMB_WIDTH = 74;
constexpr int XRAY_THUMB_HEIGHT = 55;
constexpr int XRAY_FILTER_ALL = 1;
constexpr int XRAY_FILTER_VIDEOS = 2;
constexpr int XRAY_FILTER_PICTURES = 3;
// How long a video thumbnail may take, polled in steps of the program clock.
constexpr int XRAY_VIDEO_THUMB_LIMIT_MS = 5000;
constexpr int XRAY_VIDEO_THUMB_POLL_MS = 10;

// The thumbnail thread's wake-up to the page.
constexpr UINT WM_USER_XRAY_THUMBS = WM_USER + 811;

// The page's files below the install root.
CString GetXRayListPath();
CString GetXRayThumbFolder();
CString GetXRayShippedFolder();

class CXRay : public CBmpBkDlg, public PageInstance<CXRay> {
public:
    explicit CXRay(CWnd* pParent);
    ~CXRay() override;

    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Media kinds of a path: 3 picture, 2 video, 0 anything else; downloads: -1 ".swf", 0 picture, 1 other.
    static int GetMediaKind(const CString& path);
    static int GetDownloadKind(const CString& path);

    // Called by the panel after the effect went on (TRUE) or off (FALSE), and by the page.
    void EnableControls(BOOL on);
    // 0 a picture applied, 1 a video started, -1 refused.
    int SelectBackground(const CString& path);
    void SetEffectOn();
    // The list's apply (double click, play): item must be above 0 with a record, an existing file and state
    // 0.
    void ApplyItem(int item);
    // The background records and the list file.
    void LoadList();
    void SaveList();
    void ShowList();
    // The converter's work for one thumbnail: 0 made, 1 not (no converter, a refusal, a video that did not
    // finish within the limit, or a stop request while it waited).
    static int MakeThumbnail(const CString& source, const CString& target, bool video);

    // The thumbnail thread's stop flag (process-wide, as the thread sees it).
    static bool ThumbStopRequested();

    // For the panel and the tests.
    CVorListCtrl& GetList() { return m_list; }
    CBitmapSlider& GetSlider(int id);
    CColorPicker& GetColorPicker() { return m_color; }
    CComboBox& GetFilterCombo() { return m_filter; }
    int GetFilter() const { return m_filterValue; }
    int IsOn() const { return m_on; }
    int GetMode() const { return m_mode; }
    std::vector<EffectItemRecord> GetRecords() const;
    bool IsThumbThreadRunning() const { return m_thumbThread.joinable(); }
    // Waits for the thumbnail thread to end, then takes its results (tests, and every refresh).
    void JoinThumbThread();

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnDropFiles(HANDLE drop) override;
    // The open-file dialog of the add button; empty when cancelled. Separate so that tests answer it.
    virtual CString ChooseBackgroundFile();

private:
    struct ThumbJob {
        int item = 0;
        CString path;
        CString thumbPath;
    };
    struct ThumbResult {
        unsigned generation = 0;
        int item = 0;
        CString path;
        CString thumbPath;
        bool made = false;
    };

    void OnSliderReleased(NMHDR* header, LRESULT* result);
    void OnWhite() { ChooseMode(1); }
    void OnBlack() { ChooseMode(2); }
    void OnOther() { ChooseMode(3); }
    void OnReverse();
    void OnDefault();
    void OnColor();
    void OnAddLocal();
    void OnFilterChange();
    void OnListClick(NMHDR* header, LRESULT* result);
    void OnListDblClk(NMHDR* header, LRESULT* result);
    LRESULT OnListApply(WPARAM wParam, LPARAM lParam);
    LRESULT OnListBeforeDelete(WPARAM wParam, LPARAM lParam);
    LRESULT OnDownloadStarted(WPARAM wParam, LPARAM lParam);
    LRESULT OnDownloadProgress(WPARAM wParam, LPARAM lParam);
    LRESULT OnDownloadFinished(WPARAM wParam, LPARAM lParam);
    LRESULT OnDownloadFailed(WPARAM wParam, LPARAM lParam);
    LRESULT OnThumbResults(WPARAM wParam, LPARAM lParam);

    bool ModuleReady() const;
    // Host picture-in-picture and the camera: false after the message that refuses.
    bool CheckCameraAlone();
    void ResetSliders();
    void ResetModeButtons();
    void ChooseMode(int mode);
    void AddRecord(const EffectItemRecord& record);
    void InsertLocalRecord(const CString& path);
    void ResetListItems();
    void StopThumbThread();
    void ThumbThreadProc(HWND page, std::vector<ThumbJob> jobs, unsigned generation);
    void TakeThumbResults();
    int FindItemByPath(const CString& path) const;
    EffectItemRecord* FindRecordByPath(const CString& path);

    CVorListCtrl m_list;
    CComboBox m_filter;
    CBitmapSlider m_alpha;
    CBitmapSlider m_contrast;
    CBitmapSlider m_blur;
    CColorPicker m_color;
    CStaticLink m_previewLink;
    CStaticText m_formatsText;
    CStaticText m_adviceText;
    CToolTipCtrl m_formatsTip;
    CToolTipCtrl m_adviceTip;

    int m_on = 0;
    int m_reverse = 0;
    COLORREF m_colour = 0;
    int m_mode = 0;
    int m_alphaValue = 0;
    int m_contrastValue = 0;
    int m_property2 = 0;
    int m_blurValue = 0;
    int m_filterValue = XRAY_FILTER_ALL;
    int m_counter = 0;
    std::map<int, std::unique_ptr<EffectItemRecord>> m_records;
    std::unique_ptr<EffectListFile> m_listFile;

    std::thread m_thumbThread;
    unsigned m_thumbGeneration = 0;
    mutable std::mutex m_resultLock;
    std::vector<ThumbResult> m_results;
};
