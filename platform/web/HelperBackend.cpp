/*
 * Runs pages in a separate helper process and talks to it in frames over a Unix socket. Start
 * opens the socket, launches the helper and starts a reader thread; frames sent before the helper
 * connects wait in m_pending. The reader puts answers into m_answers, where ElementText and
 * RunFunction wait for them, and posts page events to the area window, from where OnAreaMessage
 * calls the sink on the window's own thread. Stop ends the connection, the thread and the process
 * in that order.
 */
#include "platform/web/HelperBackend.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "platform/base/PlatformLog.h"
#include "platform/base/TextConv.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Process.h"
#include "platform/sys/RuntimeFolder.h"
#include "platform/sys/Sync.h"
#include "platform/sys/UnixSocket.h"
#include "platform/ui/ForeignWindow.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/web/WebFrames.h"

namespace web {

namespace {

constexpr int kConnectTimeoutMs = 10000;
constexpr int kConnectStepMs = 100;
constexpr int kAnswerTimeoutMs = 2000;

// The helper is looked for beside the running executable: /opt/app/main gives
// /opt/app/VexaWebHost, and a path without a slash gives ./VexaWebHost.
std::string HelperPath() {
    std::string exe = text::WideToUtf8(sys::GetExecutablePath().GetString());
    const std::size_t slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/VexaWebHost";
}

bool SandboxOffForTests() {
    const char* value = std::getenv("VEXA_WEB_NO_SANDBOX_FOR_TESTS");
    return value != nullptr && std::string(value) == "1";
}

class HelperBackend : public IBackend {
public:
    HelperBackend(HWND area, IBackendSink* sink) : m_area(area), m_sink(sink) {}
    ~HelperBackend() override { Stop(); }

    bool Start();

    void Navigate(const std::string& url) override { Send({FrameType::Navigate, {url}}); }
    void GoBack() override { Send({FrameType::GoBack, {}}); }
    void Refresh() override { Send({FrameType::Refresh, {}}); }
    void Quit() override { Stop(); }
    void SetOptions(bool noScroll, int menuMode) override {
        Send({FrameType::Options, {noScroll ? "1" : "0", std::to_string(menuMode)}});
    }
    void Resize(int width, int height) override {
        if (m_host != nullptr) ::MoveWindow(m_host, 0, 0, width, height, TRUE);
        Send({FrameType::Resize, {std::to_string(width), std::to_string(height)}});
    }
    bool ElementText(const std::string& name, std::string* text) override;
    bool RunFunction(const std::string& name) override;
    void OnAreaMessage(WPARAM wParam, LPARAM lParam) override;
    DWORD ProcessId() const override { return m_pid; }

private:
    void Send(const Frame& frame);
    void ReadLoop(sys::UnixSocket listener, DWORD childPid);
    // Waits for the answer to request; false on time-out or when the helper is gone.
    bool WaitAnswer(std::uint64_t request, Frame* answer);
    void Stop();

    HWND m_area;
    IBackendSink* m_sink;
    HWND m_host = nullptr;
    HANDLE m_process = nullptr;
    DWORD m_pid = 0;
    std::string m_socketPath;
    std::thread m_reader;
    std::atomic<bool> m_stopping{false};
    std::uint64_t m_nextRequest = 1;

    std::mutex m_lock;  // guards what follows
    std::condition_variable m_answered;
    sys::UnixSocket m_socket;
    bool m_connected = false;
    bool m_gone = false;
    std::string m_pending;  // frames written before the helper connected
    // Keyed by request number; the reader thread fills it and WaitAnswer takes entries out.
    std::map<std::uint64_t, Frame> m_answers;
};

bool HelperBackend::Start() {
    static std::atomic<unsigned> counter{0};
    const std::string folder = sys::ProgramRuntimeFolder();
    if (folder.empty()) return false;
    m_socketPath = folder + "/web-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".sock";
    // Listening begins before the process starts, so the socket is already there when the helper
    // tries to connect.
    sys::UnixSocket listener = sys::UnixSocket::Listen(m_socketPath);
    if (!listener.IsValid()) return false;

    sys::ProcessStart start;
    start.program = CString(text::Utf8ToWide(HelperPath()).c_str());
    start.arguments.push_back(L"--socket");
    start.arguments.push_back(CString(text::Utf8ToWide(m_socketPath).c_str()));
    if (SandboxOffForTests()) {
        platform_log::Write(platform_log::Level::Warning,
                            "web view: the helper runs without WebKit's sandbox (test-only switch)");
        start.arguments.push_back(L"--no-sandbox-for-tests");
    }
    DWORD pid = 0;
    m_process = sys::StartProcess(start, &pid);
    m_pid = pid;
    if (m_process == nullptr) {
        unlink(m_socketPath.c_str());
        return false;
    }
    RECT client{};
    GetClientRect(m_area, &client);
    m_host = ui::CreateForeignHost(m_area, 0, 0, client.right, client.bottom);
    // The reader thread does not run yet, so this waits in m_pending and becomes the first frame
    // the helper gets.
    Send({FrameType::Embed, {"0", std::to_string(client.right), std::to_string(client.bottom)}});
    // Started last: the thread reads m_process and m_socketPath, which must be set by then and do
    // not change until it is joined.
    m_reader = std::thread([this, l = std::move(listener), pid]() mutable { ReadLoop(std::move(l), pid); });
    return true;
}

// The lock covers the write, so frames go out one after another and never mixed. A frame that
// encodes to nothing, or comes after the helper is gone, is dropped.
void HelperBackend::Send(const Frame& frame) {
    const std::string bytes = EncodeFrame(frame);
    if (bytes.empty()) return;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_gone) return;
    if (!m_connected) {
        m_pending += bytes;
        return;
    }
    (void)m_socket.WriteAll(bytes.data(), bytes.size());
}

void HelperBackend::ReadLoop(sys::UnixSocket listener, DWORD childPid) {
    // Setting m_gone under the lock keeps a waiter from testing it just before the change and then
    // missing the wake-up. The window is told only when the end was not asked for by Stop.
    const auto giveUp = [this] {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_gone = true;
        }
        m_answered.notify_all();
        if (!m_stopping) (void)PostMessage(m_area, kBackendMessage, 0, 0);
    };
    // Waits for the helper in short steps, so that a helper that died before connecting or a control that
    // goes meanwhile ends the wait.
    sys::UnixSocket connection;
    // At most 100 steps of 100 ms, about 10 seconds in all.
    for (int waited = 0; waited < kConnectTimeoutMs && !m_stopping; waited += kConnectStepMs) {
        if (listener.WaitReadable(kConnectStepMs)) {
            connection = listener.Accept();
            break;
        }
        if (WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0) break;
    }
    unlink(m_socketPath.c_str());
    pid_t peerPid = 0;
    // The peer must run under this user id and be the very process that was started; another
    // process of the same user is turned away as well.
    if (!connection.IsValid() || !sys::PeerHasUid(connection.Fd(), getuid(), &peerPid) ||
        static_cast<DWORD>(peerPid) != childPid) {
        if (connection.IsValid()) {
            platform_log::Write(platform_log::Level::Error,
                                "web view: a connection not from the helper refused");
        }
        giveUp();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_socket = std::move(connection);
        m_connected = true;
        // The backlog goes out under the same lock that sets m_connected, so a Send from the area
        // thread can't overtake it.
        if (!m_pending.empty()) (void)m_socket.WriteAll(m_pending.data(), m_pending.size());
        m_pending.clear();
        // If Stop ran before the connection existed, it had no socket to shut down. Doing it here
        // ends the read below, which Stop's join depends on.
        if (m_stopping) m_socket.Shutdown();
    }
    FrameReader reader;
    char buffer[16 * 1024];
    for (;;) {
        // No lock is held while reading, so the area thread can still send.
        const ssize_t count = m_socket.ReadSome(buffer, sizeof buffer, -1);
        if (count <= 0 || !reader.Feed(buffer, static_cast<std::size_t>(count))) {
            if (reader.Broken())
                platform_log::Write(platform_log::Level::Error, "web view: helper broke the protocol");
            break;
        }
        Frame frame;
        while (reader.Next(&frame)) {
            // Answers bypass the message queue because the area thread is blocked in WaitAnswer
            // and would not dispatch them.
            if (frame.type == FrameType::ElementTextAnswer || frame.type == FrameType::FunctionDone) {
                std::uint64_t request = 0;
                (void)ParseNumber(frame.fields[0], &request);
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_answers[request] = std::move(frame);
                }
                m_answered.notify_all();
            } else if (frame.type == FrameType::Gone) {
                break;
            } else {
                (void)ui::PostOwnedWParam(m_area, kBackendMessage, std::make_unique<Frame>(std::move(frame)),
                                          1);
            }
        }
    }
    giveUp();
}

void HelperBackend::OnAreaMessage(WPARAM wParam, LPARAM lParam) {
    if (lParam == 0) {
        m_sink->OnGone();  // may delete this object
        return;
    }
    const std::unique_ptr<Frame> frame(reinterpret_cast<Frame*>(wParam));
    switch (frame->type) {
        case FrameType::Ready: {
            std::uint64_t window = 0;
            if (m_host != nullptr && ParseNumber(frame->fields[0], &window) && window != 0) {
                (void)ui::EmbedForeignWindow(m_host, static_cast<unsigned long>(window));
            }
            break;
        }
        case FrameType::BeforeNavigate: {
            const bool cancel = m_sink->OnBeforeNavigate(frame->fields[1], frame->fields[2] == "1");
            // The event's first field goes back with the verdict: "1" lets the navigation go on
            // and "0" stops it, the reverse of the sink's cancel flag.
            Send({FrameType::Decide, {frame->fields[0], cancel ? "0" : "1"}});
            break;
        }
        case FrameType::NavigateComplete:
            m_sink->OnNavigateComplete(frame->fields[0], frame->fields[1]);
            break;
        case FrameType::NewWindow:
            m_sink->OnNewWindow(frame->fields[0]);
            break;
        case FrameType::EnterDown:
            m_sink->OnEnterDown();
            break;
        default:
            break;  // host-to-helper types never come this way: the helper has no say in them
    }
}

// Blocks the calling thread for at most 2 seconds. A helper that goes ends the wait early, and the
// lookup afterwards still accepts an answer that came before that; the entry is removed once
// taken.
bool HelperBackend::WaitAnswer(std::uint64_t request, Frame* answer) {
    std::unique_lock<std::mutex> lock(m_lock);
    const bool arrived = m_answered.wait_for(lock, std::chrono::milliseconds(kAnswerTimeoutMs),
                                             [&] { return m_gone || m_answers.count(request) != 0; });
    const auto found = m_answers.find(request);
    if (!arrived || found == m_answers.end()) return false;
    *answer = std::move(found->second);
    m_answers.erase(found);
    return true;
}

bool HelperBackend::ElementText(const std::string& name, std::string* text) {
    const std::uint64_t request = m_nextRequest++;
    Send({FrameType::ElementText, {std::to_string(request), name}});
    Frame answer;
    if (!WaitAnswer(request, &answer) || answer.fields[1] != "1") return false;
    *text = answer.fields[2];
    return true;
}

bool HelperBackend::RunFunction(const std::string& name) {
    const std::uint64_t request = m_nextRequest++;
    Send({FrameType::RunFunction, {std::to_string(request), name}});
    Frame answer;
    return WaitAnswer(request, &answer) && answer.fields[1] == "1";
}

// Quit and the destructor both come here, and the exchange lets only the first call do the work.
// The flag is set before anything else so that the reader thread does not report this end as a
// lost helper.
void HelperBackend::Stop() {
    if (m_stopping.exchange(true)) return;
    Send({FrameType::Quit, {}});
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_connected) m_socket.Shutdown();
    }
    // Joined without holding m_lock, since the thread takes it on its way out, and before the
    // process handle is closed, which its connect loop uses.
    if (m_reader.joinable()) m_reader.join();
    if (m_process != nullptr) {
        // The helper gets 2 seconds to end by itself before it is terminated.
        if (WaitForSingleObject(m_process, 2000) != WAIT_OBJECT_0) {
            (void)TerminateProcess(m_process, 1);
            (void)WaitForSingleObject(m_process, 2000);
        }
        CloseHandle(m_process);
        m_process = nullptr;
    }
    unlink(m_socketPath.c_str());
    if (m_host != nullptr) {
        DestroyWindow(m_host);
        m_host = nullptr;
    }
}

}  // namespace

// On failure the local object's destructor runs Stop and clears what Start had made; the null
// result makes the control show its notice.
std::unique_ptr<IBackend> StartHelperBackend(HWND area, IBackendSink* sink) {
    auto backend = std::make_unique<HelperBackend>(area, sink);
    if (!backend->Start()) {
        platform_log::Write(platform_log::Level::Error, "web view: the helper program could not be started");
        return nullptr;
    }
    return backend;
}

}  // namespace web
