// CGuideManualDlg: the picture guide the main window shows on the first run, a borderless window (template
// 366) with one full-window picture per page. Each page has two hot spots: the first turns to the next page,
// the second closes the guide; on the last page both close it. Pages, pictures and hot spots come from the
// skin's GuideRes/Dialog.ini. A page whose picture is missing or unreadable shows the background, its hot
// spots still work; a guide without pages closes itself once the messages queued before it are handled (the
// main window's initialisation). Closing hides the window and tells the closed handler (the main window). One
// instance (Instance, Release); UI thread.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "core/Singleton.h"
#include "platform/gdiplus/OlePicture.h"
#include "skin/BmpBkDlg.h"

constexpr UINT IDD_GUIDE_MANUAL = 366;

// One page of the guide: its picture file and its two hot spots in client pixels.
struct GuidePage {
    CString picturePath;
    int x = 0, y = 0, width = 0, height = 0;      // "next"
    int x2 = 0, y2 = 0, width2 = 0, height2 = 0;  // "close"
    BYTE current = 0;

    bool InFirst(CPoint p) const { return CRect(x, y, x + width, y + height).PtInRect(p) != FALSE; }
    bool InSecond(CPoint p) const { return CRect(x2, y2, x2 + width2, y2 + height2).PtInRect(p) != FALSE; }
};

class CGuideManualDlg : public CBmpBkDlg, public Singleton<CGuideManualDlg> {
public:
    explicit CGuideManualDlg(CWnd* pParent = nullptr);
    ~CGuideManualDlg() override;

    using Singleton<CGuideManualDlg>::Instance;
    using Singleton<CGuideManualDlg>::Release;
    using Singleton<CGuideManualDlg>::Exists;

    // The most pages a guide file may ask for; more are cut with a Warning.
    static constexpr int kMaxPages = 64;

    // Told once when the guide closes, with FALSE (the main window then takes its place). Null: nobody.
    using ClosedHandler = std::function<void(BOOL keep)>;
    void SetClosedHandler(ClosedHandler handler) { m_closedHandler = std::move(handler); }
    // The top-left corner, set by the creator before the window is made; OnInitDialog adds the size.
    void SetPlacement(int left, int top) {
        m_placement = CRect(left, top, left, top);
        m_centred = false;
    }
    // Centres the guide in area (the desktop's work area) once its size is known.
    void SetCentredIn(const RECT& area) {
        m_placement = area;
        m_centred = true;
    }
    const CRect& GetPlacement() const { return m_placement; }

    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL OnInitDialog() override;
    void LoadPages(const CString& guideFile);

    int GetPageCount() const { return m_pageCount; }
    int GetCurrentPage() const { return m_currentPage; }
    const GuidePage* GetPage(int index) const;
    // Whether the picture of the page on screen was loaded.
    bool HasPicture() const { return m_picture != nullptr; }
    bool IsClosed() const { return m_closed; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnPaint() override;
    HCURSOR OnQueryDragIcon() override;
    LRESULT OnNcHitTest(CPoint point) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    GuidePage* CurrentRecord();
    void LoadCurrentPicture();
    void DrawPage(CDC* dc);
    void Close();
    LRESULT OnCloseEmpty(WPARAM wParam, LPARAM lParam);

    std::map<int, std::unique_ptr<GuidePage>> m_pages;
    std::unique_ptr<IPicture> m_picture;
    CString m_picturePath;  // the file m_picture was loaded from (or failed to load from)
    LONG m_pictureWidth = 0;
    LONG m_pictureHeight = 0;
    int m_pageCount = 0;
    int m_currentPage = 0;
    HICON m_icon = nullptr;
    CRect m_placement;
    bool m_centred = false;
    CSize m_regionSize;
    ClosedHandler m_closedHandler;
    bool m_closed = false;
};
