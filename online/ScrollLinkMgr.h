// The scrolling-link worker: fetches the service's link list (an XML document whose "//sample/line" elements
// carry "title" and "address" children) off the UI thread and hands the lines to the main window, which fills
// its scrolling-link control and then stops and releases the worker. Command 0 carries the address as a heap
// CString (param, owned by the worker once accepted) and the window to report to (data).
//
// Threads: Instance, Create, PostCommand and Stop on the UI thread; the fetch and parse on the worker; the
// main window reads the arrays after WM_USER_SCROLLLINK_LINES and before it stops the worker.
#pragma once

#include <string>

#include "core/BasePlatform/CommandThreadMgr.h"
#include "core/Singleton.h"
#include "platform/base/CString.h"
#include "platform/base/Collections.h"
#include "platform/ui/WindowMessages.h"

// To the window of the command: wParam the bytes received, 0 on failure; lParam 0.
constexpr UINT WM_USER_SCROLLLINK_FETCHED = WM_USER + 1154;
// To the window of the command, both 0: the arrays are ready (empty when the list could not be read).
constexpr UINT WM_USER_SCROLLLINK_LINES = WM_USER + 1155;

constexpr int SCROLLLINK_CMD_FETCH = 0;
constexpr DWORD kScrollLinkWaitMs = 30000;

class CScrollLinkMgr : public CCommandThreadMgr, public Singleton<CScrollLinkMgr> {
    friend class Singleton<CScrollLinkMgr>;

public:
    ~CScrollLinkMgr() override;

    const CStringArray& GetTitles() const { return m_titles; }
    const CStringArray& GetAddresses() const { return m_addresses; }

    // Fills the arrays from the document's bytes; false when it is no readable XML.
    bool ParseLinks(const std::string& bytes);

protected:
    BOOL Init() override;
    void Uninit() override;
    void OnIdle() override;
    int OnCommand(const CCommand& command) override;
    void OnDropCommand(const CCommand& command) override;

private:
    CScrollLinkMgr() = default;
    void FetchLinks(const CString& url, HWND window);

    CStringArray m_titles;
    CStringArray m_addresses;
    CString m_spare;
};
