// What a browser control (CExplorer) drives: a back end that shows pages somewhere and tells what happens to
// them. Two exist: the helper program's (HelperBackend.cpp), and the scripted fake the tests install
// (FakeWebBackend.h). Everything here runs on the thread that owns the control.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/WinTypes.h"

namespace web {

// Events of a back end, in the order the page produced them.
class IBackendSink {
public:
    virtual ~IBackendSink() = default;
    // The page is about to go to url; true cancels the navigation. byUser: it goes to the link the user's own
    // click in the top-level page landed on, once per click; not a script, a redirect, a frame or another
    // address a page's handler navigates to during that click, nor the program.
    virtual bool OnBeforeNavigate(const std::string& url, bool byUser) = 0;
    virtual void OnNavigateComplete(const std::string& url, const std::string& title) = 0;
    // The page asked for a new window showing url.
    virtual void OnNewWindow(const std::string& url) = 0;
    // Enter went down in the page.
    virtual void OnEnterDown() = 0;
    // The back end stopped (the helper ended or broke the protocol); no page shows any more.
    virtual void OnGone() = 0;
};

class IBackend {
public:
    virtual ~IBackend() = default;
    virtual void Navigate(const std::string& url) = 0;
    virtual void GoBack() = 0;
    virtual void Refresh() = 0;
    virtual void Quit() = 0;
    // The options of the client site: no scroll bars, and the context-menu mode (0..4).
    virtual void SetOptions(bool noScroll, int menuMode) = 0;
    virtual void Resize(int width, int height) = 0;
    // The text of the element with this id (or else the first with this name); false when there is none.
    virtual bool ElementText(const std::string& name, std::string* text) = 0;
    // Runs one of the fixed page functions (web::kPageFunctions); false when it could not run.
    virtual bool RunFunction(const std::string& name) = 0;
    // A message a back end posted to the control's window (kBackendMessage), handed back on its thread.
    virtual void OnAreaMessage(WPARAM /*wParam*/, LPARAM /*lParam*/) {}
    // The process that shows the pages (0: this one).
    virtual DWORD ProcessId() const { return 0; }
};

// The message a back end posts to the control's window to get onto its thread.
inline constexpr UINT kBackendMessage = 0x8000 + 0x2F0;

// Makes the back end of a control whose area window is area. Tests install one that makes the fake; null
// restores the real choice (the helper program where a display exists).
using BackendFactory = std::function<std::unique_ptr<IBackend>(HWND area, IBackendSink* sink)>;
void SetBackendFactory(BackendFactory factory);
BackendFactory InstalledBackendFactory();

}  // namespace web
