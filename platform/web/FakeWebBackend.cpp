/*
 * Plays the part of a page from a queue, without a window or a browser. Navigate, GoBack, Refresh
 * and the Queue methods only add events; DeliverQueued takes them out and calls the sink, and a
 * navigation the sink lets through ends in Complete, which sets the location and title and reports
 * them. The installer makes controls use these fakes by way of the shared back-end factory.
 */
#include "platform/web/FakeWebBackend.h"

namespace web {

void FakeWebBackend::QueuePageNavigation(const std::string& url, bool byUser) {
    m_queue.push_back({Kind::Navigation, url, byUser});
}
void FakeWebBackend::QueueNewWindow(const std::string& url) {
    m_queue.push_back({Kind::NewWindow, url});
}
void FakeWebBackend::QueueEnterDown() {
    m_queue.push_back({Kind::EnterDown, {}});
}
void FakeWebBackend::QueueGone() {
    m_queue.push_back({Kind::Gone, {}});
}

int FakeWebBackend::DeliverQueued() {
    int delivered = 0;
    // The count is taken before the loop: with two events queued, a third added by a handler is
    // left for the next call. The empty check is needed because a handler may call Quit, which
    // clears the queue.
    for (std::size_t turn = m_queue.size(); turn > 0 && !m_queue.empty(); --turn) {
        const Event event = m_queue.front();
        m_queue.pop_front();
        ++delivered;
        switch (event.kind) {
            case Kind::Navigation:
                if (m_sink->OnBeforeNavigate(event.url, event.byUser)) {
                    m_calls.push_back("cancelled " + event.url);
                } else {
                    // Only a new navigation that was not cancelled adds to the history; for the
                    // first page there is no earlier address to keep.
                    if (!m_location.empty()) m_history.push_back(m_location);
                    Complete(event.url);
                }
                break;
            // Going back and refreshing add nothing to the history; GoBack has already taken its
            // entry out when it queued the event.
            case Kind::History:
                if (!m_sink->OnBeforeNavigate(event.url, false)) Complete(event.url);
                break;
            case Kind::NewWindow:
                m_sink->OnNewWindow(event.url);
                break;
            case Kind::EnterDown:
                m_sink->OnEnterDown();
                break;
            case Kind::Gone:
                m_sink->OnGone();
                break;
        }
    }
    return delivered;
}

int FakeWebBackend::DeliverAll() {
    int delivered = 0;
    for (int turn = DeliverQueued(); turn > 0; turn = DeliverQueued()) delivered += turn;
    return delivered;
}

void FakeWebBackend::Complete(const std::string& url) {
    m_location = url;
    const auto page = m_pages.find(url);
    m_title = page != m_pages.end() ? page->second.title : m_defaultTitle;
    m_sink->OnNavigateComplete(url, m_title);
}

void FakeWebBackend::Navigate(const std::string& url) {
    m_calls.push_back("navigate " + url);
    m_queue.push_back({Kind::Navigation, url});
}

void FakeWebBackend::GoBack() {
    m_calls.push_back("back");
    if (m_history.empty()) return;
    const std::string url = m_history.back();
    m_history.pop_back();
    m_queue.push_back({Kind::History, url});
}

void FakeWebBackend::Refresh() {
    m_calls.push_back("refresh");
    if (!m_location.empty()) m_queue.push_back({Kind::History, m_location});
}

void FakeWebBackend::Quit() {
    m_calls.push_back("quit");
    m_quit = true;
    if (m_quitCounter != nullptr) ++*m_quitCounter;
    m_queue.clear();
}

void FakeWebBackend::SetOptions(bool noScroll, int menuMode) {
    m_calls.push_back("options " + std::to_string(noScroll ? 1 : 0) + " " + std::to_string(menuMode));
}

void FakeWebBackend::Resize(int width, int height) {
    m_width = width;
    m_height = height;
}

// Looks only in the page at m_location. An address missing from the table has no elements, though
// it can still complete with the default title.
bool FakeWebBackend::ElementText(const std::string& name, std::string* text) {
    m_calls.push_back("element " + name);
    const auto page = m_pages.find(m_location);
    if (page == m_pages.end()) return false;
    const auto element = page->second.elements.find(name);
    if (element == page->second.elements.end()) return false;
    *text = element->second;
    return true;
}

bool FakeWebBackend::RunFunction(const std::string& name) {
    m_calls.push_back("run " + name);
    if (m_hook) m_hook(name);
    return true;
}

FakeWebInstaller::FakeWebInstaller() {
    // The factory and the fakes' quit counter both point into this installer, so it must still
    // exist whenever a fake is made or quit.
    SetBackendFactory([this](HWND, IBackendSink* sink) -> std::unique_ptr<IBackend> {
        auto fake = std::make_unique<FakeWebBackend>(sink);
        fake->CountQuitsInto(&m_quits);
        m_last = fake.get();
        ++m_made;
        return fake;
    });
}

FakeWebInstaller::~FakeWebInstaller() {
    SetBackendFactory(nullptr);
}

}  // namespace web
