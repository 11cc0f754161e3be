// CGeneralEffectDlg: the right-hand panel's page of picture and animation effects. Seven thumbnail lists, one
// per category (cartoon, frame, other, light, flash, new, host), filled by the thumbnail loader from the
// category's list file or folder and written back to the list file when the page goes; and the list of
// built-in special effects (snow, double mirror, yellow and blue light, the two flips) with the snow
// threshold slider. One list shows at a time; a click hands the effect to the right-hand panel
// (PanelNeighbours). The panel creates the page each time it shows it. UI thread.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "effectpanels/PageInstance.h"
#include "effectpanels/VorListCtrl.h"
#include "effects/MediaConverter.h"
#include "online/ResumeDownload.h"
#include "skin/BitmapSlider.h"
#include "skin/BmpBkDlg.h"

constexpr UINT IDD_GENERAL_EFFECT = 133;
constexpr int GENERAL_CATEGORY_COUNT = 7;
constexpr int GENERAL_CATEGORY_SPECIAL = 8;
constexpr int IDC_SPECIAL_LIST = 1223;
constexpr int IDC_SNOW_SLIDER = 1304;
constexpr int IDC_BLEND_RADIO = 1252;
constexpr int IDC_TRANSPARENT_RADIO = 1251;
constexpr int IDC_ADD_EFFECT = 1255;
constexpr int IDC_DELETE_EFFECT = 1323;

// The page also takes the download thread's WM_USER_EFFECT_DL_STARTED, _FINISHED and _FAILED (online's),
// relayed by the right-hand panel: lParam an EffectItemRecord valid during the call.

// The list control id of a category 0-6 (8: the special list); any other category gives the cartoon list.
int GeneralCategoryListId(int category);
// The folder of generated effect thumbnails: <root>/Users/DeFault/EThumb/.
CString GetEThumbFolder();

// The panel makes the page with Instance when it shows it and destroys it with Release when it shows
// another page.
class CGeneralEffectDlg : public CBmpBkDlg, public PageInstance<CGeneralEffectDlg> {
public:
    explicit CGeneralEffectDlg(CWnd* pParent);
    ~CGeneralEffectDlg() override;

    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override;
    BOOL DestroyWindow() override;

    int ShowCategory(int category);
    void EnableSnowThreshold(BOOL enable);
    int SetTransparentMode(int mode);
    // Adds the chosen files to the current category, in order (the "从本地添加" button after its dialog).
    void AddFiles(const std::vector<CString>& files);

    CVorListCtrl& GetCategoryList(int category);
    CSkinListCtrl& GetSpecialList() { return m_specialList; }
    CBitmapSlider& GetSnowSlider() { return m_slider; }
    int GetCurrentCategory() const { return m_currentCategory; }
    bool NeedsLoading(int category) const { return m_needsLoading[static_cast<std::size_t>(category)] != 0; }
    int GetSnowThreshold() const { return m_snowThreshold; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    // The files the user picks in the open dialog; separate so that tests answer without a dialog.
    virtual std::vector<CString> ChooseFiles();

private:
    void ShowControls(int listId);
    void RequestThumbnails(const CString& folder, const CString& filter, const CString& listFile);
    void AddSpecialItem(const CString& caption, const CString& picture, int index);
    void AddEffect(int category, const CString& path, const CString& title);
    void OpenDownloadPage(int category);
    void SaveEffectLists();
    int Convert(const CString& source, const CString& destination);
    CVorListCtrl* ListOfId(int id);
    int CategoryOfList(const CVorListCtrl* list) const;
    void RefreshSnowSlider();

    void OnListClick(NMHDR* header, LRESULT* result);
    void OnSpecialClick(int item);
    void OnThresholdReleased(NMHDR* header, LRESULT* result);
    void OnBlend();
    void OnTransparent();
    void OnAddFromFile();
    void OnDeleteItem();
    LRESULT OnListEntry(WPARAM wParam, LPARAM lParam);
    LRESULT OnListEnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnThumbConverted(WPARAM wParam, LPARAM lParam);
    LRESULT OnBeforeItemDelete(WPARAM wParam, LPARAM lParam);
    LRESULT OnDownloadStarted(WPARAM wParam, LPARAM lParam);
    LRESULT OnDownloadFinished(WPARAM wParam, LPARAM lParam);
    LRESULT OnDownloadFailed(WPARAM wParam, LPARAM lParam);

    std::array<CVorListCtrl, GENERAL_CATEGORY_COUNT> m_lists;
    CSkinListCtrl m_specialList;
    CImageList m_specialImages;
    CBitmapSlider m_slider;
    std::array<int, GENERAL_CATEGORY_COUNT> m_needsLoading{1, 1, 1, 1, 1, 1, 1};
    int m_snowThreshold = 80;
    int m_specialIdle = 1;
    std::unique_ptr<IMediaConverter> m_converter;
    int m_currentCategory = 0;
    CString m_iniFile;
};
