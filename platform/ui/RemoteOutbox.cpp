#include "platform/ui/RemoteOutbox.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace ui::detail {

namespace {

// A peer whose socket is full is tried again after this, twice as long each time it still is, up to the last.
constexpr std::chrono::milliseconds kFirstRetry{5};
constexpr std::chrono::milliseconds kLastRetry{200};

}  // namespace

RemoteOutbox::RemoteOutbox(Write write, Connect connect)
    : m_write(std::move(write)), m_connect(std::move(connect)) {}

RemoteOutbox::~RemoteOutbox() {
    Stop();
}

bool RemoteOutbox::Queue(pid_t pid, std::uint64_t instance, std::string frame) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return false;
        Waiting& waiting = m_waiting[{pid, instance}];
        if (waiting.frames.size() + waiting.writing >= kMaxWaitingFrames) return false;
        waiting.frames.push_back(std::move(frame));
        m_kicked = true;
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
    m_changed.notify_all();
    return true;
}

void RemoteOutbox::Stop(const std::function<void()>& wakeConnects) {
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        thread = std::move(m_thread);
    }
    m_changed.notify_all();
    if (thread.joinable()) thread.join();
    if (wakeConnects) wakeConnects();
    std::map<pid_t, std::shared_ptr<Connecting>> connecting;
    {
        std::lock_guard lock(m_mutex);
        connecting.swap(m_connecting);
        m_waiting.clear();
    }
    for (auto& [pid, connect] : connecting) connect->thread.join();
    std::lock_guard lock(m_mutex);
    m_stopping = false;
}

void RemoteOutbox::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        m_kicked = false;
        CollectConnects();
        Clock::time_point wake = Clock::time_point::max();
        // Only this thread removes entries, and adding one keeps the others where they are, so the iterator
        // stays good while the lock is let go for the writes.
        for (auto it = m_waiting.begin(); it != m_waiting.end() && !m_stopping;) {
            if (it->second.frames.empty() && it->second.writing == 0) {
                it = m_waiting.erase(it);
                continue;
            }
            wake = std::min(wake, Deliver(lock, it->first.first, it->first.second, it->second));
            ++it;
        }
        if (m_stopping) break;
        m_changed.wait_until(lock, wake, [this] { return m_stopping || m_kicked; });
    }
}

void RemoteOutbox::CollectConnects() {
    for (auto it = m_connecting.begin(); it != m_connecting.end();) {
        const std::shared_ptr<Connecting> connect = it->second;
        if (!connect->done) {
            ++it;
            continue;
        }
        // The thread only has its wake-up left to do.
        connect->thread.join();
        for (auto& [key, waiting] : m_waiting) {
            if (key.first != it->first) continue;
            if (connect->connected) {
                waiting.connected = true;
            } else {
                waiting.frames.clear();
            }
        }
        it = m_connecting.erase(it);
    }
}

RemoteOutbox::Clock::time_point RemoteOutbox::Deliver(std::unique_lock<std::mutex>& lock, pid_t pid,
                                                      std::uint64_t instance, Waiting& waiting) {
    const Clock::time_point now = Clock::now();
    if (m_connecting.count(pid) != 0) return Clock::time_point::max();  // its connect wakes the thread
    if (waiting.retryAt > now) return waiting.retryAt;
    std::deque<std::string> frames;
    frames.swap(waiting.frames);
    waiting.writing = frames.size();
    lock.unlock();
    Delivery delivery = Delivery::Written;
    while (!frames.empty()) {
        delivery = m_write(pid, instance, frames.front());
        if (delivery != Delivery::Written) break;
        frames.pop_front();
    }
    lock.lock();
    waiting.writing = 0;
    // Frames queued meanwhile go behind the ones that are still waiting.
    waiting.frames.insert(waiting.frames.begin(), std::make_move_iterator(frames.begin()),
                          std::make_move_iterator(frames.end()));
    switch (delivery) {
        case Delivery::Written:
            waiting.backOff = std::chrono::milliseconds{0};
            waiting.connected = false;
            // Frames queued while these were written are written on the next round.
            return waiting.frames.empty() ? Clock::time_point::max() : now;
        case Delivery::Blocked:
            waiting.backOff = std::min(std::max(waiting.backOff * 2, kFirstRetry), kLastRetry);
            waiting.retryAt = Clock::now() + waiting.backOff;
            return waiting.retryAt;
        case Delivery::NotConnected:
            if (waiting.connected) break;
            if (m_connecting.size() >= kMaxConnecting) {
                // A slot frees when a connect ends, and that wakes the thread.
                return Clock::time_point::max();
            }
            StartConnect(pid);
            return Clock::time_point::max();
        case Delivery::Gone:
            break;
    }
    waiting.frames.clear();
    waiting.connected = false;
    return Clock::time_point::max();
}

void RemoteOutbox::StartConnect(pid_t pid) {
    auto connect = std::make_shared<Connecting>();
    m_connecting[pid] = connect;
    // The thread reports under the lock, which the caller holds until it waits: the record is complete by
    // then.
    connect->thread = std::thread([this, pid, connect] {
        const bool connected = m_connect(pid);
        {
            std::lock_guard lock(m_mutex);
            connect->done = true;
            connect->connected = connected;
            m_kicked = true;
        }
        m_changed.notify_all();
    });
}

}  // namespace ui::detail
