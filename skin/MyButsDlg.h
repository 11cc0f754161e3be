// CMyButsDlg: the skinned bitmap buttons of one window: the caption buttons of a skinned dialog and any
// buttons a dialog registers itself. Buttons are registered by command id with their skin section, created
// at once from the skin file (LoadButtons), placed by an anchor code relative to the parent's client area
// and placed again when the parent is resized. The picture strips are loaded once per window into a cache
// that all its buttons share. The second base of every skinned dialog. UI thread.
#pragma once

#include <map>
#include <memory>

#include "platform/base/Collections.h"
#include "platform/base/Geometry.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CWnd.h"
#include "skin/SkinButton.h"
#include "skin/StateBitmap.h"

class CMyButsDlg {
public:
    CMyButsDlg() = default;
    virtual ~CMyButsDlg();
    CMyButsDlg(const CMyButsDlg&) = delete;
    CMyButsDlg& operator=(const CMyButsDlg&) = delete;

    // Registration; the section is only stored. append keeps the tips registered before.
    BOOL AddButton(int id, const wchar_t* section, const wchar_t* tip, BOOL append = FALSE);
    BOOL AddButtonWithTips(int id, const wchar_t* section, const CStringArray& tips);

    // Creates every registered button that has a section and a Resource (from iniFile, or from
    // fallbackIni when iniFile's Resource is empty).
    void LoadButtons(CWnd* pParent, const wchar_t* iniFile, const wchar_t* fallbackIni = L"");
    // After a language change: the tips again as texts or tool tips, by each section's HasText.
    void LoadButtonTexts(const wchar_t* iniFile);
    // Caches the strip under the upper-case name unless the name is cached already (whether or not the
    // picture loads).
    void LoadBitmap(const wchar_t* name, const wchar_t* file, const wchar_t* folder, int stateCount);
    CStateBitmap* FindBitmap(const wchar_t* name) const;
    void FreeBitmaps();
    void RemoveAll();

    // 0, -1 or FALSE for an id without entry, as each says.
    int SetButtonState(int id, int state);
    int GetButtonState(int id) const;
    int GetButtonStateCount(int id) const;
    int UpdateButtonTip(int id);
    BOOL SetButtonActive(int id, BOOL active);
    BOOL EnableButton(int id, BOOL enable);
    void EnableAllButtons(BOOL enable);
    BOOL ShowButton(int id, int nCmdShow);
    BOOL IsButtonVisible(int id) const;
    CSkinButton* GetButton(int id) const;

    BOOL GetButtonSize(int id, int* width, int* height) const;
    BOOL GetButtonPos(int id, int* x, int* y) const;
    BOOL SetButtonPos(int id, int x, int y);
    // The button's rectangle in the parent's client coordinates; empty for an unknown id or before
    // LoadButtons.
    void GetButtonRect(int id, CRect* out) const;
    void RepositionButton(int id);
    void RepositionButtons();
    // Combines region with every created, visible button's rectangle by exclusive-or.
    void ExcludeButtonRegion(CRgn* region) const;

private:
    struct Entry {
        CString section;
        CStringArray tips;
        int id = 0;
        std::unique_ptr<CSkinButton> button;
        int x = 0, y = 0, width = 0, height = 0;
        int align = 17;
    };
    Entry* Find(int id) const;

    std::map<int, std::unique_ptr<Entry>> m_entries;
    std::map<CString, std::unique_ptr<CStateBitmap>> m_bitmaps;
    CWnd* m_parent = nullptr;
};
