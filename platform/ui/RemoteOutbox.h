// Posts to other processes' windows on their way out. The thread that posts (the UI thread answering a peer,
// the sound module's thread feeding the client channel) only queues the frame and goes on; a thread of the
// outbox writes it to the peer's connection without waiting for the peer, and connecting to a peer, which
// waits for its greeting, happens on a thread of its own for that peer. So a peer that never greets or never
// reads holds up neither the poster nor the posts to other peers. Posts to one process keep their order.
// Private to platform/ui (RemoteWindows.cpp); any thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace ui::detail {

class RemoteOutbox {
public:
    // What writing one frame to a process came to.
    enum class Delivery {
        Written,       // it went out whole
        Blocked,       // the peer takes nothing now: the frame waits and is tried again a little later
        NotConnected,  // no live connection to the process: one is made, then the frame is tried again
        Gone,          // this start of the process cannot be reached: what waits for it is dropped
    };
    // write never waits for the peer. connect may (for the greeting, within its own bound) and says whether
    // a live connection to the process exists now.
    using Write = std::function<Delivery(pid_t pid, std::uint64_t instance, const std::string& frame)>;
    using Connect = std::function<bool(pid_t pid)>;

    // Frames that may wait for one process before further posts to it fail.
    static constexpr std::size_t kMaxWaitingFrames = 256;
    // Processes connected to at once; the others wait for their turn.
    static constexpr std::size_t kMaxConnecting = 8;

    RemoteOutbox(Write write, Connect connect);
    ~RemoteOutbox();
    RemoteOutbox(const RemoteOutbox&) = delete;
    RemoteOutbox& operator=(const RemoteOutbox&) = delete;

    // Queues a frame for the start of the process that instance tells; never waits for a peer. False when
    // kMaxWaitingFrames wait for it already, or while the outbox stops.
    [[nodiscard]] bool Queue(pid_t pid, std::uint64_t instance, std::string frame);
    // Drops what waits and ends the threads; wakeConnects, called once no new connect can start, should make
    // the connects under way end at once (they end within their own bound anyway). A later Queue starts
    // again.
    void Stop(const std::function<void()>& wakeConnects = {});

private:
    using Clock = std::chrono::steady_clock;
    struct Waiting {
        std::deque<std::string> frames;
        // Frames taken out of frames to be written now, counted against the cap.
        std::size_t writing = 0;
        Clock::time_point retryAt{};
        std::chrono::milliseconds backOff{0};
        // Set when a connect for it has just succeeded: a second "not connected" then means the peer closed
        // at once, and what waits is dropped instead of connecting again and again.
        bool connected = false;
    };
    struct Connecting {
        std::thread thread;
        bool done = false;
        bool connected = false;
    };

    void Run();
    // Joins the connect threads that finished; what waits for a process that could not be reached is
    // dropped. Under m_mutex.
    void CollectConnects();
    // Writes what waits for one process, m_mutex released meanwhile; the time to look at it again (max when
    // only a wake-up should bring it back).
    Clock::time_point Deliver(std::unique_lock<std::mutex>& lock, pid_t pid, std::uint64_t instance,
                              Waiting& waiting);
    void StartConnect(pid_t pid);

    const Write m_write;
    const Connect m_connect;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    bool m_kicked = false;
    std::thread m_thread;
    std::map<std::pair<pid_t, std::uint64_t>, Waiting> m_waiting;
    std::map<pid_t, std::shared_ptr<Connecting>> m_connecting;
};

}  // namespace ui::detail
