// The scripted back end for headless tests: pages are a table of address -> title and element texts, every
// call (but sizes) is recorded as a line, and what the page does (navigations, their completions, new
// windows, Enter) is queued and delivered in order when the test calls DeliverQueued, as a real page's events
// arrive later through the message loop.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/web/WebBackend.h"

namespace web {

class FakeWebBackend : public IBackend {
public:
    struct Page {
        std::string title;
        std::map<std::string, std::string> elements;  // id or name -> text
    };

    explicit FakeWebBackend(IBackendSink* sink) : m_sink(sink) {}

    // The table of pages; an address not in it gets defaultTitle.
    void SetPage(const std::string& url, Page page) { m_pages[url] = std::move(page); }
    void SetDefaultTitle(const std::string& title) { m_defaultTitle = title; }
    // What running a page function does (changing the current title, for one).
    void SetFunctionHook(std::function<void(const std::string& name)> hook) { m_hook = std::move(hook); }
    void SetTitle(const std::string& title) { m_title = title; }

    // The page navigates by itself (byUser: to the link the user clicked; else a script, a redirect or a
    // frame) / asks for
    // a new window / gets Enter.
    void QueuePageNavigation(const std::string& url, bool byUser = false);
    void QueueNewWindow(const std::string& url);
    void QueueEnterDown();
    void QueueGone();
    // Delivers the events queued so far, as one turn of a message loop would; those they cause wait for the
    // next turn. The count delivered.
    int DeliverQueued();
    // Turns until nothing is queued; the count delivered.
    int DeliverAll();

    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    const std::string& Location() const { return m_location; }
    const std::string& Title() const { return m_title; }
    bool QuitCalled() const { return m_quit; }
    // The last size the control gave (sizes are not recorded as calls: layout makes many).
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Counts the Quit calls of this fake into *counter as well (the installer's count outlives the fake).
    void CountQuitsInto(int* counter) { m_quitCounter = counter; }

    void Navigate(const std::string& url) override;
    void GoBack() override;
    void Refresh() override;
    void Quit() override;
    void SetOptions(bool noScroll, int menuMode) override;
    void Resize(int width, int height) override;
    bool ElementText(const std::string& name, std::string* text) override;
    bool RunFunction(const std::string& name) override;

private:
    enum class Kind { Navigation, History, NewWindow, EnterDown, Gone };
    struct Event {
        Kind kind;
        std::string url;
        bool byUser = false;
    };
    void Complete(const std::string& url);

    IBackendSink* m_sink;
    std::map<std::string, Page> m_pages;
    std::string m_defaultTitle;
    std::function<void(const std::string&)> m_hook;
    std::deque<Event> m_queue;
    std::vector<std::string> m_calls;
    std::vector<std::string> m_history;
    std::string m_location;
    std::string m_title;
    bool m_quit = false;
    int m_width = 0;
    int m_height = 0;
    int* m_quitCounter = nullptr;
};

// Installs a back-end factory that makes FakeWebBackend objects and remembers the last one made; the
// destructor puts the real choice back.
class FakeWebInstaller {
public:
    FakeWebInstaller();
    ~FakeWebInstaller();
    FakeWebInstaller(const FakeWebInstaller&) = delete;
    FakeWebInstaller& operator=(const FakeWebInstaller&) = delete;
    // The fake made last (null before any control was created); it lives as long as its control.
    FakeWebBackend* Last() const { return m_last; }
    int Made() const { return m_made; }
    // Quit calls of all the fakes made, also of those already gone.
    int Quits() const { return m_quits; }

private:
    FakeWebBackend* m_last = nullptr;
    int m_made = 0;
    int m_quits = 0;
};

}  // namespace web
