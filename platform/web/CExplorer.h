// The browser control of the hosting dialogs: a child window that shows pages through a back end
// (WebBackend.h) and tells its owner what the pages do. What the dialogs use of it: Navigate, GoBack,
// Refresh, Quit, the current address and title, an element's text by id or name, one of the fixed page
// functions, the client site's options, and the events BeforeNavigate2 (which may cancel), NavigateComplete2
// and NewWindow2.
//
// Pages reach the program only by navigating; nothing is exposed to page scripts. Without a display (and
// without a test back end) no helper starts: the control shows a plain notice that pages cannot be shown,
// and a Warning is logged; a helper that ends on its own leaves the same notice and an Error line. Call on
// the thread that created the control; events arrive there, from its message loop.
#pragma once

#include <memory>
#include <string>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/web/CWebCtrlInterFace.h"
#include "platform/web/WebBackend.h"

class IExplorerEvents {
public:
    virtual ~IExplorerEvents() = default;
    // The page is about to go to url; setting *cancel stops it.
    virtual void OnBeforeNavigate2(const CString& url, bool* cancel) = 0;
    virtual void OnNavigateComplete2(const CString& url) = 0;
    // The page asked for a new window. Unless *cancel is set, an http(s) address opens in the system's
    // browser.
    virtual void OnNewWindow2(const CString& /*url*/, bool* /*cancel*/) {}
    // Enter went down inside the page.
    virtual void OnEnterDown() {}
};

class CExplorer : private web::IBackendSink {
public:
    // The text of the notice shown where pages cannot be shown.
    static const wchar_t* NoticeText();

    CExplorer();
    ~CExplorer() override;
    CExplorer(const CExplorer&) = delete;
    CExplorer& operator=(const CExplorer&) = delete;

    // Makes the control's window (a child of parent, client coordinates) and its back end. False only when
    // the window cannot be made; without a back end the window shows the notice. With noticeOnly, no back
    // end is started at all and the window shows that text in place of the notice (a page that has no
    // address to load).
    bool Create(HWND parent, const RECT& rect, UINT id, IExplorerEvents* events,
                const wchar_t* noticeOnly = nullptr);
    // Quits the back end and destroys the window.
    void Destroy();
    HWND GetSafeHwnd() const { return m_hwnd; }
    // True while a back end shows pages (the dialogs' browser interface).
    bool HasBrowser() const { return m_backend != nullptr; }
    bool ShowsNotice() const { return m_notice != nullptr; }
    // The helper program's process (0 without one).
    DWORD HelperProcessId() const { return m_backend ? m_backend->ProcessId() : 0; }

    void Navigate(const CString& url);
    void GoBack();
    void Refresh();
    // Tells the back end to end; afterwards the control shows nothing and takes no calls.
    void Quit();
    // The address and the title of the page last completed.
    CString GetLocationURL() const;
    CString GetLocationName() const;
    // The text of the element with this id or name in the current page; false when there is none.
    bool GetElementText(const CString& idOrName, CString* text);
    // Runs one of the fixed page functions (web::kPageFunctions); false for any other name or without a page.
    bool RunPageFunction(const CString& name);
    // During OnBeforeNavigate2: whether the navigation is that of the link the user's own act in the
    // top-level page was on (a press and release of the first button on it, or Enter while it had the
    // focus, the link showing and its address unchanged), once per act and only at once after it (a script,
    // a redirect, frames or other addresses a page's handler navigates to during the act, and the program's
    // own Navigate are not). False outside the event.
    bool IsUserNavigation() const { return m_userNavigation; }
    // Hands the site's options to the back end.
    void InstallSite(const CWebCtrlInterFace& site);

    void MoveWindow(const RECT& rect);
    void Show(bool show);

private:
    static LRESULT AreaProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void ShowNotice();
    void Resized(int width, int height);

    bool OnBeforeNavigate(const std::string& url, bool byUser) override;
    void OnNavigateComplete(const std::string& url, const std::string& title) override;
    void OnNewWindow(const std::string& url) override;
    void OnEnterDown() override;
    void OnGone() override;

    HWND m_hwnd = nullptr;
    HWND m_notice = nullptr;
    CString m_noticeText;
    IExplorerEvents* m_events = nullptr;
    std::unique_ptr<web::IBackend> m_backend;
    std::string m_location;
    std::string m_title;
    bool m_userNavigation = false;
};

namespace web {
// True for the addresses a new window may open in the system's browser: http and https only.
bool IsWebAddress(const std::string& url);
}  // namespace web
