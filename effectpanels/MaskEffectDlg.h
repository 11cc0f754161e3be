// CMaskEffectDlg: the right-hand panel's page of face masks. One folder thumbnail list shows the mask folder
// (the settings' mask base folder and the "face" category); a click hands the chosen mask to the panel as a
// selected effect of kind 7, which loads it into the mask pool. The panel creates the page each time it shows
// it, so masks added meanwhile appear then. UI thread.
#pragma once

#include "effectpanels/MyXListCtrl.h"
#include "effectpanels/PageInstance.h"
#include "skin/BmpBkDlg.h"

constexpr UINT IDD_MASK_EFFECT = 175;
constexpr int IDC_MASK_LIST = 1108;
constexpr int IDC_MASK_NOTE = 1217;
constexpr int SELECTED_KIND_MASK = 7;

// The panel makes the page with Instance when it shows it and destroys it with Release when it shows
// another page.
class CMaskEffectDlg : public CBmpBkDlg, public PageInstance<CMaskEffectDlg> {
public:
    explicit CMaskEffectDlg(CWnd* pParent);
    ~CMaskEffectDlg() override;

    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL DestroyWindow() override;

    // Creates the mask folder when missing and asks the loader for its thumbnails.
    void LoadMasks();
    // <mask base folder>/face.
    static CString GetMaskFolder();
    CMyXListCtrl& GetList() { return m_list; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

private:
    void OnListClick(NMHDR* header, LRESULT* result);

    CMyXListCtrl m_list;
};
