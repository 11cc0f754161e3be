// CSkinDialog: the base of every skinned dialog. It loads the dialog's skin file, replaces the standard child
// controls by skinned wrapper objects, installs the frame skin when the dialog has a caption, keeps the list
// of controls that follow the window size (layouts read from the skin file), and swallows Enter and Escape so
// that neither ever closes a skinned dialog. UI thread.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "platform/mfc/CDialog.h"
#include "platform/mfc/CGdiObject.h"
#include "skin/SkinWin.h"
#include "skin/StateBitmap.h"

class CSkinDialog : public CDialog {
public:
    CSkinDialog(UINT nIDTemplate, CWnd* pParent);
    ~CSkinDialog() override;

    // The skin ini path; every dialog names its own (the base returns the skin file field).
    virtual CString GetSkinFile();
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Always TRUE.
    BOOL LoadSkin(const CString& iniFile);
    CString GetSkinFileName() const { return m_skinFile; }
    const CString& GetLoadedSkinFile() const { return m_loadedSkinFile; }
    CStateBitmap* GetButtonStrip() const { return m_buttonStrip.get(); }
    CSkinWin& GetFrameSkin() { return m_frame; }
    // The wrapper object attached to a child window by the dialog, or null.
    CWnd* GetWrapper(HWND child) const;
    int GetWrapperCount() const { return static_cast<int>(m_wrappers.size()); }

    // Nothing for a null window or one that has an entry already; a missing section gives zeros.
    void AddLayout(const wchar_t* iniFile, const wchar_t* section, CWnd* pWnd, BOOL excludeFromBackground);
    void AddLayoutRect(const CRect& rect, const wchar_t* align, CWnd* pWnd, BOOL excludeFromBackground);
    BOOL RemoveLayout(CWnd* pWnd);
    void ApplyLayouts();
    void ExcludeLayoutRegion(CRgn* region);
    BOOL ShowControl(CWnd* pWnd, int nCmdShow);
    // Minimise commands do nothing (TRUE); maximise and restore go through WM_SYSCOMMAND.
    BOOL ShowWindow(int nCmdShow);

    COLORREF GetTitleColor() const { return m_titleColor; }
    COLORREF GetInactiveTitleColor() const { return m_inactiveTitleColor; }

protected:
    // Gives the window the program's own icon (the application's icon resource) for its frame, the
    // taskbar and the window switcher.
    void ShowProgramIcon();
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    HCURSOR OnQueryDragIcon() override;

    struct Layout {
        int left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
        int align = 0;
        BOOL exclude = FALSE;
        CWnd* wnd = nullptr;
    };
    void ApplyLayout(const Layout& entry);
    void WrapChild(HWND child);
    // The 1-pixel frame around every wrapped list and its bars, for the paint of the dialog background.
    void DrawListFrames(CDC* dc);

    HICON m_hIcon = nullptr;
    BOOL m_allowEnter = FALSE;
    BOOL m_allowEscape = FALSE;

private:
    static BOOL EnumChildProc(HWND child, LPARAM lParam);

    std::unique_ptr<CStateBitmap> m_buttonStrip;
    CSkinWin m_frame;
    BOOL m_firstLoad = TRUE;
    std::vector<std::unique_ptr<CWnd>> m_wrappers;
    CString m_loadedSkinFile;
    std::list<Layout> m_layouts;
    CString m_skinFile;
    COLORREF m_titleColor = 0;
    COLORREF m_inactiveTitleColor = 0;
};
