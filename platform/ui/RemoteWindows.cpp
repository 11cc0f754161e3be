#include "platform/ui/RemoteWindows.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/base/PlatformLog.h"
#include "platform/base/TextConv.h"
#include "platform/sys/NamedObjects.h"
#include "platform/sys/RuntimeFolder.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "platform/sys/UnixSocket.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/RemoteInternals.h"
#include "platform/ui/RemoteOutbox.h"
#include "platform/ui/RemoteSilentPeers.h"
#include "platform/ui/RemoteWire.h"
#include "platform/ui/UiError.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"

using ui::detail::SentMessage;
using ui::detail::ThreadQueue;
using ui::detail::UiLock;
using ui::detail::UiState;

namespace {

using platform_log::Level;

// How long a request that the peer answers from its connection thread (find, is-window, the greeting) may
// take before the peer is taken for hung. Real time: these answers never wait for the peer's program code.
constexpr int kAnswerTimeoutMs = 5000;

// How long a frame that has begun may take to arrive whole (real time; SetRemoteFrameTimeout changes it). A
// whole frame is at most kMaxPayload bytes through a local socket: far less than this unless the peer
// stopped.
std::atomic<DWORD> g_frameTimeoutMs{10000};

std::uint64_t ProcessInstance() {
    static const std::uint64_t instance = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
               static_cast<std::uint64_t>(::getpid());
    }();
    return instance;
}

std::string SocketPrefix() {
    return sys::NamespacePrefix() + "win-";
}

std::string SocketPath(const std::string& folder, pid_t pid) {
    return folder + "/" + SocketPrefix() + std::to_string(pid) + ".sock";
}

// The process ids of the other processes' sockets in the folder, ascending.
std::vector<pid_t> ListPeers(const std::string& folder) {
    std::vector<pid_t> pids;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) return pids;
    const std::string prefix = SocketPrefix();
    while (dirent* entry = ::readdir(dir.get())) {
        std::string_view name = entry->d_name;
        if (!name.starts_with(prefix) || !name.ends_with(".sock")) continue;
        name.remove_prefix(prefix.size());
        name.remove_suffix(5);
        if (name.empty() || name.size() > 9 ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        const pid_t pid = static_cast<pid_t>(std::stol(std::string(name)));
        if (pid > 0 && pid != ::getpid()) pids.push_back(pid);
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

// One connection's writing side: frames from several threads go out whole. Its reading side: one thread.
class Channel {
public:
    explicit Channel(sys::UnixSocket socket, pid_t peer = 0) : m_socket(std::move(socket)), m_peer(peer) {}
    [[nodiscard]] bool Write(const std::string& frame) {
        std::lock_guard lock(m_writeMutex);
        return m_socket.WriteAll(frame.data(), frame.size());
    }
    // For posts, which do not wait for the peer: WouldBlock when the peer reads nothing now or another
    // thread is writing a frame. Once a frame has begun, its rest may wait for the peer up to
    // restStallTimeoutMs; Failed then, and the stream is torn.
    [[nodiscard]] sys::UnixSocket::TryResult TryWrite(const std::string& frame, int restStallTimeoutMs) {
        std::unique_lock lock(m_writeMutex, std::try_to_lock);
        if (!lock.owns_lock()) return sys::UnixSocket::TryResult::WouldBlock;
        return m_socket.TryWriteAll(frame.data(), frame.size(), restStallTimeoutMs);
    }
    // TryWrite for a request that goes out behind the frame another thread is writing (which takes long only
    // when the peer has stopped reading) instead of failing for it.
    [[nodiscard]] sys::UnixSocket::TryResult TryWriteInTurn(const std::string& frame,
                                                            int restStallTimeoutMs) {
        std::lock_guard lock(m_writeMutex);
        return m_socket.TryWriteAll(frame.data(), frame.size(), restStallTimeoutMs);
    }
    // Write that gives up once the peer has taken nothing for stallTimeoutMs (ERROR_TIMEOUT).
    [[nodiscard]] bool WriteWithin(const std::string& frame, int stallTimeoutMs) {
        std::lock_guard lock(m_writeMutex);
        return m_socket.WriteAllWithin(frame.data(), frame.size(), stallTimeoutMs);
    }
    // The next frame; false at the end of the stream, for a frame that breaks the format, and for one that
    // does not arrive whole in time. A connection may stay quiet between frames for as long as the caller
    // lets it (firstByteTimeoutMs, negative: without limit; *quiet then tells that it ran out); once a
    // frame's first byte is in, the rest must follow within the frame time-out. The body is read in steps of
    // kRemoteReadStep bytes and the buffer grows only as they arrive, so a length in a header costs nothing
    // until its bytes come: a peer that announces a large body and sends nothing holds one step.
    [[nodiscard]] bool Read(ui::wire::Header* header, std::string* payload, int firstByteTimeoutMs = -1,
                            bool* quiet = nullptr) {
        unsigned char bytes[ui::wire::kHeaderSize];
        const ssize_t first = m_socket.ReadSome(bytes, 1, firstByteTimeoutMs);
        if (quiet) *quiet = first < 0 && firstByteTimeoutMs >= 0 && GetLastError() == ERROR_TIMEOUT;
        if (first != 1) return false;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(g_frameTimeoutMs.load());
        if (!ReadBefore(bytes + 1, sizeof bytes - 1, deadline)) return false;
        const std::optional<ui::wire::Header> decoded = ui::wire::DecodeHeader(bytes);
        if (!decoded) {
            platform_log::Write(Level::Error, "A window connection sent a malformed frame; closing it.");
            return false;
        }
        *header = *decoded;
        payload->clear();
        std::size_t received = 0;
        while (received < header->length) {
            const std::size_t step = std::min<std::size_t>(ui::kRemoteReadStep, header->length - received);
            payload->resize(received + step);
            if (!ReadBefore(payload->data() + received, step, deadline)) return false;
            received += step;
        }
        return true;
    }
    sys::UnixSocket& Socket() { return m_socket; }

private:
    bool ReadBefore(void* data, std::size_t size, std::chrono::steady_clock::time_point deadline) {
        auto* bytes = static_cast<char*>(data);
        while (size > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            const ssize_t n =
                left.count() > 0 ? m_socket.ReadSome(bytes, size, static_cast<int>(left.count())) : -1;
            if (n <= 0) {
                if (n < 0 && (left.count() <= 0 || GetLastError() == ERROR_TIMEOUT)) {
                    platform_log::Write(Level::Error,
                                        "A window connection (process %d) stopped in the middle of a frame "
                                        "for %u ms; closing it.",
                                        static_cast<int>(m_peer), static_cast<unsigned>(g_frameTimeoutMs));
                }
                return false;
            }
            bytes += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    sys::UnixSocket m_socket;
    const pid_t m_peer;
    std::mutex m_writeMutex;
};

// ---------------------------------------------------------------------------------------------------------
// Handles for other processes' windows.

struct RemoteWindow {
    pid_t pid = 0;
    std::uint64_t instance = 0;
    std::uint64_t handle = 0;
};

class RemoteTable {
public:
    // The same handle for the same window of the same process start, for the life of this process.
    HWND HandleFor(pid_t pid, std::uint64_t instance, std::uint64_t handle) {
        std::lock_guard lock(m_mutex);
        const auto [it, added] =
            m_indexes.try_emplace(std::make_tuple(pid, instance, handle), m_windows.size());
        if (added) m_windows.push_back({pid, instance, handle});
        return Make(it->second);
    }
    std::optional<RemoteWindow> Lookup(HWND hwnd) {
        const auto value = reinterpret_cast<std::uintptr_t>(hwnd);
        if ((value & 0xF) != 0 || (value >> 63) != 0) return std::nullopt;
        const std::uintptr_t index = ((value & ~ui::detail::kRemoteHandleBit) >> 4);
        std::lock_guard lock(m_mutex);
        if (index == 0 || index > m_windows.size()) return std::nullopt;
        return m_windows[index - 1];
    }

private:
    static HWND Make(std::size_t index) {
        return reinterpret_cast<HWND>(ui::detail::kRemoteHandleBit |
                                      (static_cast<std::uintptr_t>(index + 1) << 4));
    }
    std::mutex m_mutex;
    std::vector<RemoteWindow> m_windows;
    std::map<std::tuple<pid_t, std::uint64_t, std::uint64_t>, std::size_t> m_indexes;
};

RemoteTable& Remotes() {
    static RemoteTable* table = new RemoteTable;
    return *table;
}

// ---------------------------------------------------------------------------------------------------------
// Outgoing: one connection to each peer this process talks to, with a thread reading the replies.

struct PendingAnswer {
    bool done = false;
    std::uint64_t value = 0;
    std::uint32_t extra = 0;
};

class PeerLink {
public:
    PeerLink(pid_t pid, std::uint64_t instance, sys::UnixSocket socket)
        : m_pid(pid), m_instance(instance), m_channel(std::move(socket), pid) {}
    ~PeerLink() {
        Close();
        if (m_reader.joinable()) m_reader.join();
    }
    void Start() {
        m_reader = std::thread([this] { ReadReplies(); });
    }
    void Close() { m_channel.Socket().Shutdown(); }

    pid_t Pid() const { return m_pid; }
    std::uint64_t Instance() const { return m_instance; }
    bool IsDead() {
        std::lock_guard lock(m_mutex);
        return m_dead;
    }

    std::uint64_t NextId() { return m_nextId.fetch_add(1); }

    // Writes a request and waits for its answer; false when the peer is gone or does not answer in time.
    bool Ask(std::uint64_t id, const std::string& frame, PendingAnswer* answer) {
        return Begin(id, frame) &&
               Await(id, std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs),
                     answer);
    }
    // Writes a request whose answer Await then takes, so that several peers can be asked side by side. Never
    // waits for a peer that reads nothing: false then, as for a peer that is gone.
    bool Begin(std::uint64_t id, const std::string& frame) {
        {
            std::lock_guard lock(m_mutex);
            if (m_dead) return false;
            m_answers[id] = PendingAnswer{};
        }
        const sys::UnixSocket::TryResult result = m_channel.TryWriteInTurn(frame, kAnswerTimeoutMs);
        if (result == sys::UnixSocket::TryResult::Done) return true;
        // A frame torn midway leaves nothing to read on the connection.
        if (result == sys::UnixSocket::TryResult::Failed) Close();
        std::lock_guard lock(m_mutex);
        m_answers.erase(id);
        return false;
    }
    // The answer to a request Begin wrote, waited for until the deadline; false when it did not come.
    bool Await(std::uint64_t id, std::chrono::steady_clock::time_point deadline, PendingAnswer* answer) {
        std::unique_lock lock(m_mutex);
        const bool ok = m_changed.wait_until(lock, deadline, [&] { return m_dead || m_answers[id].done; }) &&
                        m_answers[id].done;
        if (ok) *answer = m_answers[id];
        m_answers.erase(id);
        return ok;
    }

    // Never waits for the peer beyond the rest of a frame it has begun to take; a frame torn there closes
    // the connection.
    sys::UnixSocket::TryResult Post(const std::string& frame) {
        if (IsDead()) return sys::UnixSocket::TryResult::Failed;
        const sys::UnixSocket::TryResult result = m_channel.TryWrite(frame, kAnswerTimeoutMs);
        if (result == sys::UnixSocket::TryResult::Failed) Close();
        return result;
    }

    // Registers the send before its frame goes out, so that a fast reply finds it. Sends their senders gave
    // up on (time-outs) are forgotten here, so that a peer that never answers does not make them pile up.
    bool Send(std::uint64_t id, const std::string& frame, const std::shared_ptr<SentMessage>& sent) {
        std::vector<std::shared_ptr<SentMessage>> abandoned;
        {
            std::lock_guard lock(m_mutex);
            if (m_dead) return false;
            {
                std::lock_guard uiLock(UiState::Get().Mutex());
                for (auto it = m_sends.begin(); it != m_sends.end();) {
                    if (it->second->state == SentMessage::State::Abandoned) {
                        abandoned.push_back(std::move(it->second));
                        it = m_sends.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
            m_sends[id] = sent;
        }
        if (m_channel.Write(frame)) return true;
        std::lock_guard lock(m_mutex);
        m_sends.erase(id);
        return false;
    }

private:
    void ReadReplies() {
        ui::wire::Header header;
        std::string payload;
        while (m_channel.Read(&header, &payload)) {
            if (!Handle(header, payload)) {
                platform_log::Write(Level::Error, "Process %d answered with a malformed frame; closing.",
                                    static_cast<int>(m_pid));
                break;
            }
        }
        m_channel.Socket().Shutdown();
        std::map<std::uint64_t, std::shared_ptr<SentMessage>> sends;
        {
            std::lock_guard lock(m_mutex);
            m_dead = true;
            sends.swap(m_sends);
        }
        m_changed.notify_all();
        UiLock lock;
        for (auto& [id, sent] : sends) {
            sent->failure = ERROR_INVALID_WINDOW_HANDLE;
            UiState::Drop(*sent);
        }
    }

    bool Handle(const ui::wire::Header& header, const std::string& payload) {
        switch (header.kind) {
            case ui::wire::Kind::FindReply: {
                auto reply = ui::wire::DecodeFindReply(payload);
                if (!reply) return false;
                Answer(reply->id, reply->window, 0);
                return true;
            }
            case ui::wire::Kind::WindowReply: {
                auto reply = ui::wire::DecodeWindowReply(payload);
                if (!reply) return false;
                Answer(reply->id, reply->alive ? 1 : 0, reply->threadId);
                return true;
            }
            case ui::wire::Kind::SendReply: {
                auto reply = ui::wire::DecodeSendReply(payload);
                if (!reply) return false;
                std::shared_ptr<SentMessage> sent;
                {
                    std::lock_guard lock(m_mutex);
                    auto it = m_sends.find(reply->id);
                    if (it == m_sends.end()) return true;  // withdrawn on time-out; the answer is not wanted
                    sent = it->second;
                    m_sends.erase(it);
                }
                UiLock lock;
                if (reply->error != 0) {
                    sent->failure = reply->error;
                    UiState::Drop(*sent);
                } else {
                    UiState::Complete(*sent, static_cast<LRESULT>(reply->result));
                }
                return true;
            }
            default:
                return false;  // requests never travel this way
        }
    }

    void Answer(std::uint64_t id, std::uint64_t value, std::uint32_t extra) {
        {
            std::lock_guard lock(m_mutex);
            auto it = m_answers.find(id);
            if (it == m_answers.end()) return;
            it->second = PendingAnswer{true, value, extra};
        }
        m_changed.notify_all();
    }

    const pid_t m_pid;
    const std::uint64_t m_instance;
    Channel m_channel;
    std::thread m_reader;
    std::atomic<std::uint64_t> m_nextId{1};
    // Taken before UiState's lock where both are needed, never after it.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_dead = false;
    std::map<std::uint64_t, PendingAnswer> m_answers;
    std::map<std::uint64_t, std::shared_ptr<SentMessage>> m_sends;
};

// Reads one greeting within the answer time (or timeoutMs); nullopt when the peer says something else or
// nothing. *silent then tells whether it said nothing at all in that time.
std::optional<ui::wire::Hello> ReadHello(Channel& channel, int timeoutMs = kAnswerTimeoutMs,
                                         bool* silent = nullptr) {
    if (silent) *silent = false;
    if (!channel.Socket().WaitReadable(timeoutMs)) {
        if (silent) *silent = true;
        return std::nullopt;
    }
    ui::wire::Header header;
    std::string payload;
    if (!channel.Read(&header, &payload) || header.kind != ui::wire::Kind::Hello) return std::nullopt;
    auto hello = ui::wire::DecodeHello(payload);
    if (!hello || hello->version != ui::wire::kVersion) return std::nullopt;
    return hello;
}

ui::wire::Hello OwnHello() {
    ui::wire::Hello hello;
    hello.processId = static_cast<std::uint32_t>(::getpid());
    hello.instance = ProcessInstance();
    return hello;
}

ui::detail::RemoteSilentPeers& SilentPeers() {
    static auto* silent = new ui::detail::RemoteSilentPeers;
    return *silent;
}

// Whether the process's window socket is missing, or is one that did not greet a while ago: nothing connects
// to it then.
bool SocketPassedOver(pid_t pid) {
    const std::string folder = sys::ProgramRuntimeFolder();
    struct stat info {};
    if (folder.empty() || ::lstat(SocketPath(folder, pid).c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return true;
    return SilentPeers().Skips(pid, info.st_dev, info.st_ino);
}

// Whether nothing is to be sent to the process now, as far as this process can tell without asking it: it
// has ended, it has no window socket, or its socket is one that did not greet a while ago.
bool Unreachable(pid_t pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    return SocketPassedOver(pid);
}

std::chrono::steady_clock::time_point AnswerDeadline() {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
}

class Links {
public:
    // The live connection to the process, connecting when there is none, by the deadline (the answer time
    // from now unless given). Null when the process has no socket, is gone (its stale socket file is then
    // removed), fails the checks, is passed over as silent or does not greet in time.
    std::shared_ptr<PeerLink> Get(pid_t pid) { return Get(pid, AnswerDeadline()); }
    std::shared_ptr<PeerLink> Get(pid_t pid, std::chrono::steady_clock::time_point deadline) {
        if (std::shared_ptr<PeerLink> link = Find(pid)) return link;
        // Connecting waits for the peer's greeting: never under the lock that every thread talking to any
        // peer takes, so that a process slow to greet holds up only the callers that asked for it.
        std::shared_ptr<PeerLink> link = Connect(pid, deadline);
        if (!link) return nullptr;
        std::lock_guard lock(m_mutex);
        std::shared_ptr<PeerLink>& kept = m_links[pid];
        // Another thread connected meanwhile: its link is kept, and this one closes (joining its reader)
        // when it goes, after the lock.
        if (!kept || kept->IsDead()) kept = link;
        return kept;
    }
    // The live connection to the process; null when there is none (nothing is connected here).
    std::shared_ptr<PeerLink> Find(pid_t pid) {
        std::lock_guard lock(m_mutex);
        auto it = m_links.find(pid);
        if (it == m_links.end()) return nullptr;
        if (!it->second->IsDead()) return it->second;
        m_links.erase(it);
        return nullptr;
    }
    // The connections to the processes, those not yet connected made side by side by the deadline (a few
    // threads share them), so that processes that do not greet cost the answer time once, not once each. An
    // entry is null where Get would give null.
    std::vector<std::shared_ptr<PeerLink>> GetAll(const std::vector<pid_t>& pids,
                                                  std::chrono::steady_clock::time_point deadline) {
        std::vector<std::shared_ptr<PeerLink>> links(pids.size());
        std::vector<std::size_t> missing;
        for (std::size_t i = 0; i < pids.size(); ++i) {
            links[i] = Find(pids[i]);
            if (!links[i]) missing.push_back(i);
        }
        std::atomic<std::size_t> next{0};
        const auto connect = [&] {
            for (std::size_t n; (n = next.fetch_add(1)) < missing.size();) {
                links[missing[n]] = Get(pids[missing[n]], deadline);
            }
        };
        std::vector<std::thread> helpers;
        const std::size_t wanted = std::min(missing.size(), kParallelConnects);
        try {
            while (helpers.size() + 1 < wanted) helpers.emplace_back(connect);
        } catch (const std::system_error&) {
            // No thread to be had: the ones there are (this one at least) do the rest.
        }
        connect();
        for (std::thread& helper : helpers) helper.join();
        return links;
    }
    // Forgets the connection when it is still the one kept for the process: a search that found nothing
    // there keeps no descriptor and thread for it (a later call connects again). Users of the link keep it
    // until they let go.
    void Forget(pid_t pid, const std::shared_ptr<PeerLink>& link) {
        std::shared_ptr<PeerLink> forgotten;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_links.find(pid);
            if (it == m_links.end() || it->second != link) return;
            forgotten = std::move(it->second);
            m_links.erase(it);
        }
        // The caller's copy keeps the link until it lets go; the last holder closes it and joins its reader,
        // outside the lock.
    }
    // The connection to the process that made the window, or null when that process is gone.
    std::shared_ptr<PeerLink> GetFor(const RemoteWindow& window) {
        std::shared_ptr<PeerLink> link = Get(window.pid);
        return link && link->Instance() == window.instance ? link : nullptr;
    }
    void CloseAll() {
        std::map<pid_t, std::shared_ptr<PeerLink>> links;
        {
            std::lock_guard lock(m_mutex);
            links.swap(m_links);
        }
        links.clear();  // each link closes and joins its reader
    }
    // Wakes the connects that wait for a greeting now, so that stopping never waits one out; they fail
    // without taking their peers for silent ones.
    void InterruptGreetings() {
        std::lock_guard lock(m_mutex);
        for (Greeting* greeting : m_greetings) {
            greeting->interrupted = true;
            greeting->channel->Socket().Shutdown();
        }
    }

private:
    static constexpr std::size_t kParallelConnects = 16;

    struct Greeting {
        Channel* channel = nullptr;
        bool interrupted = false;
    };

    std::shared_ptr<PeerLink> Connect(pid_t pid, std::chrono::steady_clock::time_point deadline) {
        const std::string folder = sys::ProgramRuntimeFolder();
        if (folder.empty()) return nullptr;
        const std::string path = SocketPath(folder, pid);
        struct stat before {};
        if (::lstat(path.c_str(), &before) != 0 || !S_ISSOCK(before.st_mode)) return nullptr;
        if (SilentPeers().Skips(pid, before.st_dev, before.st_ino)) return nullptr;
        const auto started = std::chrono::steady_clock::now();
        const auto left = [&] {
            return static_cast<int>(std::max<std::chrono::milliseconds::rep>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                         std::chrono::steady_clock::now())
                       .count()));
        };
        const auto silent = [&] {
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started);
            SilentPeers().Remember(pid, before.st_dev, before.st_ino, static_cast<int>(waited.count()));
        };
        bool refused = false;
        sys::UnixSocket socket = sys::UnixSocket::Connect(path, &refused, left());
        if (!socket.IsValid()) {
            // Nobody listens: the process died without removing its socket. Remove it unless a new process
            // has put its own there meanwhile.
            struct stat after {};
            if (refused && ::lstat(path.c_str(), &after) == 0 && after.st_ino == before.st_ino) {
                ::unlink(path.c_str());
            }
            if (GetLastError() == ERROR_TIMEOUT) silent();
            return nullptr;
        }
        pid_t peerPid = 0;
        if (!sys::PeerHasUid(socket.Fd(), ::getuid(), &peerPid) || peerPid != pid) {
            platform_log::Write(Level::Error,
                                "Refused the window socket %s: its owner is not this user's process.",
                                path.c_str());
            return nullptr;
        }
        Channel greeting(std::move(socket), pid);
        Greeting waiting{&greeting};
        {
            std::lock_guard lock(m_mutex);
            m_greetings.push_back(&waiting);
        }
        bool saidNothing = false;
        const std::optional<ui::wire::Hello> hello = ReadHello(greeting, left(), &saidNothing);
        {
            std::lock_guard lock(m_mutex);
            m_greetings.erase(std::find(m_greetings.begin(), m_greetings.end(), &waiting));
        }
        // Only a socket that said nothing in the time is passed over: one that answers, however wrongly,
        // costs no wait.
        if (saidNothing && !waiting.interrupted) silent();
        if (!hello || hello->processId != static_cast<std::uint32_t>(pid) ||
            !greeting.Write(ui::wire::Encode(OwnHello()))) {
            return nullptr;
        }
        auto link = std::make_shared<PeerLink>(pid, hello->instance, std::move(greeting.Socket()));
        link->Start();
        return link;
    }

    std::mutex m_mutex;
    std::map<pid_t, std::shared_ptr<PeerLink>> m_links;
    std::vector<Greeting*> m_greetings;
};

Links& PeerLinks() {
    static Links* links = new Links;
    return *links;
}

// A post to another process leaves from the outbox's thread: it writes to the live connection and has one
// made when there is none, never waiting for the peer.
ui::detail::RemoteOutbox::Delivery WritePost(pid_t pid, std::uint64_t instance, const std::string& frame) {
    using Delivery = ui::detail::RemoteOutbox::Delivery;
    const std::shared_ptr<PeerLink> link = PeerLinks().Find(pid);
    if (!link) return Delivery::NotConnected;
    if (link->Instance() != instance) return Delivery::Gone;
    switch (link->Post(frame)) {
        case sys::UnixSocket::TryResult::Done:
            return Delivery::Written;
        case sys::UnixSocket::TryResult::WouldBlock:
            return Delivery::Blocked;
        default:
            return Delivery::Gone;
    }
}

ui::detail::RemoteOutbox& Outbox() {
    static auto* outbox =
        new ui::detail::RemoteOutbox(&WritePost, [](pid_t pid) { return PeerLinks().Get(pid) != nullptr; });
    return *outbox;
}

// ---------------------------------------------------------------------------------------------------------
// Incoming: the listening socket, a reading and a writing thread per connection, and one thread that answers
// finished sends.

class Connection;

// Messages sent from outside wait in their window's queue; when one finishes, its record wakes this pump,
// which queues the answer on its connection.
class ReplyPump {
public:
    ReplyPump() : m_notify(std::make_shared<ThreadQueue>(0)) {
        m_thread = std::thread([this] { Run(); });
    }
    ~ReplyPump() {
        m_stop = true;
        m_notify->Wake();
        m_thread.join();
    }
    const std::shared_ptr<ThreadQueue>& Notify() const { return m_notify; }
    void Add(std::weak_ptr<Connection> connection, std::uint64_t id, std::shared_ptr<SentMessage> sent) {
        std::lock_guard lock(m_mutex);
        m_pending.push_back({std::move(connection), id, std::move(sent)});
        m_notify->Wake();
    }

private:
    struct Pending {
        std::weak_ptr<Connection> connection;
        std::uint64_t id;
        std::shared_ptr<SentMessage> sent;
    };
    void Run();

    std::shared_ptr<ThreadQueue> m_notify;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Pending> m_pending;
    std::thread m_thread;
};

// One peer's connection: a thread that reads its requests and a thread that writes its answers from a queue
// of their own, so that a peer which stops reading holds up only itself. While kMaxQueuedReplies answers
// wait, its next request is not read, so that a peer that asks faster than it reads meets its own full
// socket; a peer whose socket takes nothing for the frame time-out is taken for one that does not read and is
// dropped.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(sys::UnixSocket socket, pid_t pid, ReplyPump& pump)
        : m_channel(std::move(socket), pid), m_pid(pid), m_pump(pump) {}
    ~Connection() { Join(); }
    // The publisher keeps the connection until it has joined its threads.
    void Start() {
        m_writer = std::thread([this] { WriteReplies(); });
        m_thread = std::thread([this] { Run(); });
    }
    void Close() { Drop(); }
    bool Finished() const { return m_readerDone && m_writerDone; }
    // Whether the peer may still send on it: once the reading side has ended, or the connection has been
    // closed from here, it takes nothing more, whatever answers are still being written.
    bool Reading() const { return !m_readerDone && !m_dropped; }
    pid_t Pid() const { return m_pid; }
    // Whether the peer has asked anything yet, and when it last did (or connected), on the steady clock.
    bool Spoken() const { return m_spoken; }
    std::chrono::steady_clock::time_point LastHeard() const {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_lastHeard.load()));
    }
    void Join() {
        if (m_thread.joinable()) m_thread.join();
        if (m_writer.joinable()) m_writer.join();
    }
    // Queues an answer for the writing thread; never waits for the peer.
    void Write(std::string frame) {
        std::lock_guard lock(m_outMutex);
        if (m_closing) return;
        m_out.push_back(std::move(frame));
        m_outChanged.notify_all();
    }

private:
    // Ends the connection at once: the answers that wait are dropped, and a write blocked on a peer that does
    // not read returns.
    void Drop() {
        m_dropped = true;
        {
            std::lock_guard lock(m_outMutex);
            m_closing = true;
            m_out.clear();
        }
        m_outChanged.notify_all();
        std::lock_guard lock(m_socketMutex);
        if (!m_socketClosed) m_channel.Socket().Shutdown();
    }
    // One side (reader or writer) is done with the socket. The second to finish closes it at once: a peer
    // that ended its connection must not keep a descriptor of ours until the publisher next looks.
    void EndSide(std::atomic<bool>& side) {
        std::lock_guard lock(m_socketMutex);
        side = true;
        if (m_readerDone && m_writerDone && !m_socketClosed) {
            m_socketClosed = true;
            m_channel.Socket() = sys::UnixSocket();
        }
    }
    // Takes no more answers; the writer closes the socket once the ones that wait are written.
    void CloseAfterAnswers() {
        {
            std::lock_guard lock(m_outMutex);
            m_closing = true;
        }
        m_outChanged.notify_all();
    }

    // Waits while kMaxQueuedReplies answers wait for the peer; false once the connection closes.
    bool WaitForRoom() {
        std::unique_lock lock(m_outMutex);
        m_outChanged.wait(lock, [this] { return m_closing || m_out.size() < ui::kMaxQueuedReplies; });
        return !m_closing;
    }

    void WriteReplies() {
        std::unique_lock lock(m_outMutex);
        for (;;) {
            m_outChanged.wait(lock, [this] { return m_closing || !m_out.empty(); });
            if (m_out.empty()) break;
            const std::string frame = std::move(m_out.front());
            m_out.pop_front();
            // The reader may be waiting for room.
            if (m_out.size() + 1 == ui::kMaxQueuedReplies) m_outChanged.notify_all();
            lock.unlock();
            const bool written = m_channel.WriteWithin(frame, static_cast<int>(g_frameTimeoutMs.load()));
            const bool stalled = !written && GetLastError() == ERROR_TIMEOUT;
            lock.lock();
            if (!written) {
                if (stalled) {
                    platform_log::Write(Level::Error,
                                        "Process %d does not read the answers to its window requests; "
                                        "closing its connection.",
                                        static_cast<int>(m_pid));
                }
                m_closing = true;
                m_out.clear();
                m_outChanged.notify_all();
                break;
            }
        }
        lock.unlock();
        m_channel.Socket().Shutdown();
        // Done only after the shutdown: the side that finishes last closes the socket.
        EndSide(m_writerDone);
    }

    void Run() {
        std::optional<ui::wire::Hello> hello = ReadHello(m_channel);
        if (hello && hello->processId == static_cast<std::uint32_t>(m_pid)) {
            m_peerInstance = hello->instance;
            Heard();
            ui::wire::Header header;
            std::string payload;
            // A program of ours asks as soon as it has connected: one that asks nothing within the frame
            // time-out only holds a connection that others may need, and is closed.
            bool quiet = false;
            while (WaitForRoom() &&
                   m_channel.Read(&header, &payload,
                                  m_spoken ? -1 : static_cast<int>(g_frameTimeoutMs.load()), &quiet)) {
                m_spoken = true;
                Heard();
                if (!Handle(header, payload)) {
                    platform_log::Write(Level::Error, "Process %d sent a malformed window request; closing.",
                                        static_cast<int>(m_pid));
                    break;
                }
            }
            if (quiet) {
                platform_log::Write(
                    Level::Warning,
                    "Process %d connected and asked nothing for %u ms; closing its connection.",
                    static_cast<int>(m_pid), static_cast<unsigned>(g_frameTimeoutMs));
            }
        }
        // Finished before the socket closes, so that a peer which sees it close and connects again is not
        // counted twice.
        EndSide(m_readerDone);
        CloseAfterAnswers();
    }

    void Heard() { m_lastHeard = std::chrono::steady_clock::now().time_since_epoch().count(); }

    // A parameter as the receiver reads it.
    WPARAM Param(std::uint64_t value, ui::wire::ParamKind kind) const {
        if (kind == ui::wire::ParamKind::SenderWindow) {
            return reinterpret_cast<WPARAM>(Remotes().HandleFor(m_pid, m_peerInstance, value));
        }
        return static_cast<WPARAM>(value);
    }

    // Whether a message from outside may reach the window: a live window of this process, and numbers only.
    bool Admit(const ui::wire::Message& m, bool withCopyData, DWORD* error) const {
        const HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(m.window));
        if (ui::detail::IsRemoteHandle(hwnd) || !::IsWindow(hwnd)) {
            *error = ERROR_INVALID_WINDOW_HANDLE;
            return false;
        }
        const bool copyData = m.message == WM_COPYDATA;
        if (copyData != withCopyData || (ui::detail::CarriesPointer(m.message) && !copyData)) {
            LogRefusal(m.message, "it carries a pointer or a block it may not carry");
            *error = ERROR_ACCESS_DENIED;
            return false;
        }
        // The same private number means different things at different windows, and a standard one may end or
        // change a window its owner keeps: the receiving class says which it takes from outside, and which
        // of those it answers to the window in wParam, which must then be the sender's own.
        if (!ui::detail::ClassAcceptsFromOutside(hwnd, m.message,
                                                 m.wKind == ui::wire::ParamKind::SenderWindow)) {
            LogRefusal(m.message,
                       "the window does not take it from other programs, or not with that window "
                       "to answer");
            *error = ERROR_ACCESS_DENIED;
            return false;
        }
        return true;
    }

    // A peer that sends what it may not is told so each time, and the log says it a few times only: a storm
    // of refused messages does not become a storm of lines.
    void LogRefusal(UINT message, const char* why) const {
        char what[32];
        std::snprintf(what, sizeof what, "message 0x%X", message);
        LogRefusal(what, why);
    }
    void LogRefusal(const char* what, const char* why) const {
        const unsigned count = m_refusals.fetch_add(1) + 1;
        if (count > kRefusalsLogged) return;
        platform_log::Write(Level::Warning, "Refused %s from process %d: %s.", what, static_cast<int>(m_pid),
                            why);
        if (count == kRefusalsLogged) {
            platform_log::Write(Level::Warning,
                                "Process %d had %u requests refused; further ones are not logged.",
                                static_cast<int>(m_pid), count);
        }
    }
    static constexpr unsigned kRefusalsLogged = 8;

    bool Handle(const ui::wire::Header& header, const std::string& payload) {
        switch (header.kind) {
            case ui::wire::Kind::FindRequest: {
                auto request = ui::wire::DecodeFindRequest(payload);
                if (!request) return false;
                const std::wstring cls = request->className ? text::Utf8ToWide(*request->className) : L"";
                const std::wstring title = request->title ? text::Utf8ToWide(*request->title) : L"";
                HWND after = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(request->after));
                HWND found = nullptr;
                if (!ui::detail::IsRemoteHandle(after)) {
                    found = ui::detail::FindLocalWindow(request->messageOnly, after,
                                                        request->className ? cls.c_str() : nullptr,
                                                        request->title ? title.c_str() : nullptr);
                }
                Write(ui::wire::Encode(
                    ui::wire::FindReply{request->id, reinterpret_cast<std::uintptr_t>(found)}));
                return true;
            }
            case ui::wire::Kind::WindowRequest: {
                auto request = ui::wire::DecodeWindowRequest(payload);
                if (!request) return false;
                const HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(request->window));
                ui::wire::WindowReply reply{request->id, false, 0};
                if (!ui::detail::IsRemoteHandle(hwnd) && ::IsWindow(hwnd)) {
                    reply.threadId = ::GetWindowThreadProcessId(hwnd, nullptr);
                    reply.alive = reply.threadId != 0;
                }
                Write(ui::wire::Encode(reply));
                return true;
            }
            case ui::wire::Kind::Post: {
                auto post = ui::wire::DecodePost(payload);
                if (!post) return false;
                const ui::wire::Message& m = post->message;
                DWORD error = 0;
                if (Admit(m, false, &error)) {
                    (void)ui::detail::PostFromOutside(
                        reinterpret_cast<HWND>(static_cast<std::uintptr_t>(m.window)), m.message,
                        Param(m.wParam, m.wKind), static_cast<LPARAM>(Param(m.lParam, m.lKind)));
                }
                return true;
            }
            case ui::wire::Kind::Send: {
                auto send = ui::wire::DecodeSend(payload);
                if (!send) return false;
                HandleSend(*send);
                return true;
            }
            case ui::wire::Kind::Call: {
                auto call = ui::wire::DecodeCall(payload);
                if (!call) return false;
                HandleCall(*call);
                return true;
            }
            default:
                return false;  // answers never travel this way
        }
    }

    // Only the windows another process can find may be asked: a property of a top-level or message-only
    // window; showing or restoring (nothing else) and foreground of a top-level one whose class lets other
    // programs show it (ui::LetOtherProgramsShow), so that a window the user closed or one the program keeps
    // to itself never shows because a peer asked. Showing and activating call window procedures, so the
    // window's own thread does them; the property is read here.
    void HandleCall(const ui::wire::Call& call) {
        const HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(call.window));
        const bool remote = ui::detail::IsRemoteHandle(hwnd);
        const bool topLevel = !remote && ui::detail::IsPublishedWindow(hwnd, false);
        ui::wire::SendReply reply{call.id, 0, 0};
        std::function<LRESULT()> work;
        switch (call.kind) {
            case ui::wire::CallKind::GetProp:
                if (!topLevel && (remote || !ui::detail::IsPublishedWindow(hwnd, true))) {
                    reply.error = ERROR_INVALID_WINDOW_HANDLE;
                } else if (!call.name.empty()) {
                    const std::wstring name = text::Utf8ToWide(call.name);
                    reply.result = static_cast<std::int64_t>(
                        reinterpret_cast<std::uintptr_t>(::GetProp(hwnd, name.c_str())));
                }
                Write(ui::wire::Encode(reply));
                return;
            case ui::wire::CallKind::ShowWindow:
                if (call.argument < SW_HIDE || call.argument > SW_FORCEMINIMIZE) {
                    reply.error = ERROR_INVALID_PARAMETER;
                } else if (call.argument != SW_RESTORE && call.argument != SW_SHOW &&
                           call.argument != SW_SHOWNORMAL) {
                    // Another program may bring a window back, not hide, shrink or enlarge it.
                    reply.error = ERROR_ACCESS_DENIED;
                } else {
                    work = [hwnd, command = call.argument] { return ::ShowWindow(hwnd, command); };
                }
                break;
            case ui::wire::CallKind::SetForeground:
                work = [hwnd] { return ::SetForegroundWindow(hwnd); };
                break;
        }
        if (reply.error == 0 && !topLevel) reply.error = ERROR_INVALID_WINDOW_HANDLE;
        if (reply.error == 0 && !ui::detail::ClassShownFromOutside(hwnd)) {
            LogRefusal(call.kind == ui::wire::CallKind::ShowWindow ? "showing a window"
                                                                   : "bringing a window forward",
                       "its class does not let other programs show it");
            reply.error = ERROR_ACCESS_DENIED;
        }
        std::shared_ptr<SentMessage> sent;
        if (reply.error == 0) {
            sent = ui::detail::QueueCallFromOutside(hwnd, std::move(work), m_pump.Notify());
            if (!sent) reply.error = ERROR_INVALID_WINDOW_HANDLE;
        }
        if (!sent) {
            Write(ui::wire::Encode(reply));
            return;
        }
        m_pump.Add(weak_from_this(), call.id, std::move(sent));
    }

    void HandleSend(ui::wire::Send& send) {
        const ui::wire::Message& m = send.message;
        DWORD error = 0;
        if (!Admit(m, send.copyData.has_value(), &error)) {
            Write(ui::wire::Encode(ui::wire::SendReply{send.id, error, 0}));
            return;
        }
        const HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(m.window));
        LPARAM lParam = static_cast<LPARAM>(Param(m.lParam, m.lKind));
        std::shared_ptr<void> data;
        if (send.copyData) {
            // The block and its description live in one record that the message keeps until it has been
            // handled.
            struct Block {
                COPYDATASTRUCT cds;
                std::string bytes;
            };
            auto block = std::make_shared<Block>();
            block->bytes = std::move(send.copyData->bytes);
            block->cds.dwData = static_cast<ULONG_PTR>(send.copyData->dwData);
            block->cds.cbData = static_cast<DWORD>(block->bytes.size());
            block->cds.lpData = block->bytes.empty() ? nullptr : block->bytes.data();
            lParam = reinterpret_cast<LPARAM>(&block->cds);
            data = block;
        }
        std::shared_ptr<SentMessage> sent = ui::detail::QueueSendFromOutside(
            hwnd, m.message, Param(m.wParam, m.wKind), lParam, m_pump.Notify(), std::move(data));
        if (!sent) {
            Write(ui::wire::Encode(ui::wire::SendReply{send.id, ERROR_INVALID_WINDOW_HANDLE, 0}));
            return;
        }
        m_pump.Add(weak_from_this(), send.id, std::move(sent));
    }

    Channel m_channel;
    const pid_t m_pid;
    std::uint64_t m_peerInstance = 0;
    mutable std::atomic<unsigned> m_refusals{0};
    ReplyPump& m_pump;
    std::thread m_thread;
    std::thread m_writer;
    std::atomic<bool> m_readerDone{false};
    std::atomic<bool> m_writerDone{false};
    std::atomic<bool> m_dropped{false};
    std::atomic<bool> m_spoken{false};
    std::atomic<std::chrono::steady_clock::rep> m_lastHeard{
        std::chrono::steady_clock::now().time_since_epoch().count()};
    // Guards the socket's closing against a Drop from another thread, which must never shut down a
    // descriptor number that has been closed and given to something else.
    std::mutex m_socketMutex;
    bool m_socketClosed = false;
    std::mutex m_outMutex;
    std::condition_variable m_outChanged;
    std::deque<std::string> m_out;
    bool m_closing = false;
};

void ReplyPump::Run() {
    UiState& state = UiState::Get();
    while (!m_stop) {
        WaitForSingleObject(m_notify->wakeEvent, INFINITE);
        std::vector<Pending> finished;
        {
            std::lock_guard lock(m_mutex);
            std::lock_guard uiLock(state.Mutex());
            auto done = std::stable_partition(m_pending.begin(), m_pending.end(), [](const Pending& p) {
                return p.sent->state != SentMessage::State::Done;
            });
            finished.assign(std::make_move_iterator(done), std::make_move_iterator(m_pending.end()));
            m_pending.erase(done, m_pending.end());
        }
        for (Pending& p : finished) {
            std::shared_ptr<Connection> connection = p.connection.lock();
            if (!connection) continue;
            ui::wire::SendReply reply{p.id, 0, static_cast<std::int64_t>(p.sent->result)};
            if (p.sent->dropped)
                reply.error = p.sent->failure ? p.sent->failure : ERROR_INVALID_WINDOW_HANDLE;
            connection->Write(ui::wire::Encode(reply));
        }
    }
}

class Publisher {
public:
    static std::unique_ptr<Publisher> Start() {
        const std::string folder = sys::ProgramRuntimeFolder();
        if (folder.empty()) {
            platform_log::Write(Level::Error, "No private runtime folder: windows are not published.");
            return nullptr;
        }
        ReclaimAbandonedSockets(folder);
        const std::string path = SocketPath(folder, ::getpid());
        sys::UnixSocket listener = sys::UnixSocket::Listen(path);
        if (!listener.IsValid()) {
            platform_log::Write(Level::Error, "Cannot listen at %s: windows are not published.",
                                path.c_str());
            return nullptr;
        }
        std::unique_ptr<Publisher> publisher(new Publisher(path, std::move(listener)));
        publisher->m_acceptThread = std::thread([p = publisher.get()] { p->AcceptLoop(); });
        return publisher;
    }
    ~Publisher() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_stopChanged.notify_all();
        m_listener.Shutdown();
        m_acceptThread.join();
        std::vector<std::shared_ptr<Connection>> connections;
        {
            std::lock_guard lock(m_mutex);
            connections.swap(m_connections);
        }
        for (auto& connection : connections) connection->Close();
        for (auto& connection : connections) connection->Join();
        ::unlink(m_path.c_str());
    }
    const std::string& Path() const { return m_path; }

private:
    Publisher(std::string path, sys::UnixSocket listener)
        : m_path(std::move(path)), m_listener(std::move(listener)) {}

    // The sockets that processes killed before they could remove them left in the folder: their process is
    // gone and nobody listens on them. (One whose process id has been reused is removed by the first process
    // that tries to reach it.)
    static void ReclaimAbandonedSockets(const std::string& folder) {
        for (pid_t pid : ListPeers(folder)) {
            if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
            const std::string path = SocketPath(folder, pid);
            struct stat before {};
            if (::lstat(path.c_str(), &before) != 0 || !sys::UnixSocket::IsAbandoned(path)) continue;
            struct stat after {};
            if (::lstat(path.c_str(), &after) == 0 && after.st_ino == before.st_ino) ::unlink(path.c_str());
        }
    }

    void AcceptLoop() {
        pid_t lastRefused = 0;
        bool full = false;
        std::chrono::milliseconds backOff{0};
        while (!m_stopping) {
            (void)ReapEndedConnections();
            // Quiet sockets are looked at every second, so that ended connections are joined without a
            // new one arriving.
            if (!m_listener.WaitReadable(1000) || m_stopping) continue;
            sys::UnixSocket socket = m_listener.Accept();
            if (!socket.IsValid()) {
                if (m_stopping) return;
                // Out of descriptors (ours or the system's) or memory: the connection stays queued and the
                // listener readable, so wait before the next try instead of spinning on it, longer each time.
                const int error = errno;
                backOff = std::min(std::max(backOff * 2, kFirstAcceptBackOff), kLastAcceptBackOff);
                if (!m_acceptFailing) {
                    platform_log::Write(Level::Error,
                                        "Cannot take window connections (%s); trying again, at least every "
                                        "%lld ms.",
                                        std::strerror(error),
                                        static_cast<long long>(kLastAcceptBackOff.count()));
                }
                m_acceptFailing = true;
                WaitOrStop(backOff);
                continue;
            }
            if (m_acceptFailing) {
                platform_log::Write(Level::Warning, "Taking window connections again.");
                m_acceptFailing = false;
            }
            backOff = std::chrono::milliseconds{0};
            pid_t pid = 0;
            uid_t uid = 0;
            if (!socket.PeerCredentials(&uid, &pid) || uid != ::getuid()) {
                platform_log::Write(Level::Error, "Refused a window connection from user %u (process %d).",
                                    static_cast<unsigned>(uid), static_cast<int>(pid));
                continue;
            }
            // A process of ours needs one connection, so one that opens more than a few is refused until
            // some of its connections end (before anything is made room for it). Only this thread adds
            // connections, so the counts still hold when the connection is added below.
            if (OpenConnectionsOf(pid) >= ui::kMaxConnectionsPerPeer) {
                if (pid != lastRefused) {
                    platform_log::Write(Level::Error,
                                        "Refused a window connection from process %d: it has %zu open "
                                        "already.",
                                        static_cast<int>(pid), ui::kMaxConnectionsPerPeer);
                }
                lastRefused = pid;
                continue;
            }
            // Every connection holds a descriptor and two threads: all of them together stay well below the
            // descriptors the process may open, so that peers never take what the rest of the program (the
            // virtual camera's mappings among them) needs.
            if (ReapEndedConnections() >= m_connectionCap && !MakeRoom(pid)) {
                if (!full) {
                    platform_log::Write(Level::Error,
                                        "Refused a window connection from process %d: %zu connections are "
                                        "open, the most this program takes.",
                                        static_cast<int>(pid), m_connectionCap);
                }
                full = true;
                continue;
            }
            full = false;
            Channel greeting(std::move(socket), pid);
            if (!greeting.Write(ui::wire::Encode(OwnHello()))) continue;
            auto connection = std::make_shared<Connection>(std::move(greeting.Socket()), pid, m_pump);
            std::lock_guard lock(m_mutex);
            m_connections.push_back(connection);
            connection->Start();
        }
    }

    void WaitOrStop(std::chrono::milliseconds time) {
        std::unique_lock lock(m_mutex);
        m_stopChanged.wait_for(lock, time, [this] { return m_stopping.load(); });
    }

    // Joins the connections that ended (their sockets are closed already), so that a long-lived process does
    // not gather threads; the number still taking requests (those closed from here count no more: their
    // sockets go as soon as their threads see it).
    std::size_t ReapEndedConnections() {
        std::vector<std::shared_ptr<Connection>> ended;
        std::size_t open = 0;
        {
            std::lock_guard lock(m_mutex);
            auto done = std::stable_partition(m_connections.begin(), m_connections.end(),
                                              [](const auto& connection) { return !connection->Finished(); });
            ended.assign(std::make_move_iterator(done), std::make_move_iterator(m_connections.end()));
            m_connections.erase(done, m_connections.end());
            open = static_cast<std::size_t>(std::count_if(m_connections.begin(), m_connections.end(),
                                                          [](const auto& c) { return c->Reading(); }));
        }
        for (auto& connection : ended) connection->Join();
        return open;
    }

    // Every connection is taken: one makes way for the new one from process newcomer, so that peers that
    // hold them never shut out a program of ours (a client program, a second start), which holds one
    // connection and asks as soon as it has connected. Each process has a share: while some process holds
    // at least two more connections than the newcomer does, one of those makes way, however busy it is (the
    // process is told apart by the pid SO_PEERCRED gives, which the kernel records at connect time; a
    // program of ours keeps one connection to each process it talks to, so only a peer that opens several
    // gives one up). Else one that sits idle, of a process that holds no fewer than the newcomer would: the
    // oldest that has asked nothing since its greeting a second ago or longer (it would be closed at its
    // time-out anyway; a peer of ours asks at once), then the one silent longest, once it has been silent
    // for a while (a peer of ours whose connection closes connects again when it next asks). Among the
    // candidates the one that has asked nothing goes first, then the one silent longest. False when none
    // may go.
    bool MakeRoom(pid_t newcomer) {
        const auto now = std::chrono::steady_clock::now();
        const auto longSilence = 3 * std::chrono::milliseconds(g_frameTimeoutMs.load());
        std::shared_ptr<Connection> idle;
        bool overShare = false;
        {
            std::lock_guard lock(m_mutex);
            std::map<pid_t, std::size_t> held;
            for (const auto& connection : m_connections) {
                if (connection->Reading()) ++held[connection->Pid()];
            }
            std::size_t most = 0;
            for (const auto& [pid, count] : held) most = std::max(most, count);
            const std::size_t share = held.count(newcomer) ? held[newcomer] + 1 : 1;
            overShare = most > share;
            const auto rank = [&](const Connection& c) {
                // Never asked: before every one that has; among each kind, the longest silent first.
                return std::make_pair(!c.Spoken(), now - c.LastHeard());
            };
            for (const auto& connection : m_connections) {
                if (!connection->Reading()) continue;
                if (overShare) {
                    if (held[connection->Pid()] != most) continue;
                } else if (held[connection->Pid()] < share ||
                           now - connection->LastHeard() <
                               (connection->Spoken() ? longSilence : kFirstAskGrace)) {
                    continue;
                }
                if (!idle || rank(*connection) > rank(*idle)) idle = connection;
            }
        }
        if (!idle) return false;
        platform_log::Write(Level::Warning,
                            "All %zu window connections are taken: closing %s of process %d for one of "
                            "process %d.",
                            m_connectionCap, overShare ? "one of the most held" : "an idle one",
                            static_cast<int>(idle->Pid()), static_cast<int>(newcomer));
        idle->Close();
        return true;
    }

    // The peer's live connections. One whose reading side has ended counts no more: the peer sees it close
    // as soon as its writing side shuts down, which may come before that side has marked itself done, and a
    // peer that connects again at once must not be refused for it.
    std::size_t OpenConnectionsOf(pid_t pid) {
        std::lock_guard lock(m_mutex);
        return static_cast<std::size_t>(std::count_if(
            m_connections.begin(), m_connections.end(),
            [pid](const auto& connection) { return connection->Reading() && connection->Pid() == pid; }));
    }

    static constexpr std::chrono::milliseconds kFirstAskGrace{1000};
    static constexpr std::chrono::milliseconds kFirstAcceptBackOff{50};
    static constexpr std::chrono::milliseconds kLastAcceptBackOff{2000};

    std::string m_path;
    sys::UnixSocket m_listener;
    const std::size_t m_connectionCap = ui::WindowConnectionCap();
    std::atomic<bool> m_stopping{false};
    bool m_acceptFailing = false;
    ReplyPump m_pump;
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::condition_variable m_stopChanged;
    std::vector<std::shared_ptr<Connection>> m_connections;
};

// The publisher is stopped by StopPublishingWindows only. At exit its threads are left to end with the
// process (joining them then could wait on a thread that exit has stopped); the exit handler only removes the
// socket file, so that nobody finds a socket that no longer answers.
std::mutex g_publisherMutex;
Publisher* g_publisher = nullptr;
char g_publishedPath[sizeof(sockaddr_un::sun_path)] = {};

void RemoveSocketAtExit() {
    std::lock_guard lock(g_publisherMutex);
    if (g_publishedPath[0]) ::unlink(g_publishedPath);
}

// ---------------------------------------------------------------------------------------------------------
// The sending side's view of a parameter.

ui::wire::ParamKind Classify(std::uintptr_t value, const RemoteWindow& target, std::uint64_t* wireValue) {
    *wireValue = value;
    const HWND hwnd = reinterpret_cast<HWND>(value);
    if (ui::detail::IsRemoteHandle(hwnd)) {
        const std::optional<RemoteWindow> window = Remotes().Lookup(hwnd);
        if (window && window->pid == target.pid && window->instance == target.instance) {
            *wireValue = window->handle;
            return ui::wire::ParamKind::ReceiverWindow;
        }
        return ui::wire::ParamKind::Number;
    }
    // Window handles are large numbers (a generation above bit 32), so a plain number is not taken for one.
    if (value > 0xFFFFFFFFu && ::IsWindow(hwnd)) {
        // The receiver may answer to this window: it must be reachable.
        (void)ui::PublishWindows();
        return ui::wire::ParamKind::SenderWindow;
    }
    return ui::wire::ParamKind::Number;
}

bool MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, RemoteWindow* target,
                 ui::wire::Message* out) {
    const std::optional<RemoteWindow> window = Remotes().Lookup(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    *target = *window;
    out->window = window->handle;
    out->message = message;
    out->wKind = Classify(wParam, *window, &out->wParam);
    out->lKind = Classify(static_cast<std::uintptr_t>(lParam), *window, &out->lParam);
    return true;
}

}  // namespace

namespace ui {

BOOL PublishWindows() {
    std::lock_guard lock(g_publisherMutex);
    if (g_publisher) return TRUE;
    std::unique_ptr<Publisher> publisher = Publisher::Start();
    if (!publisher) return FALSE;
    static const bool registered = [] { return std::atexit(RemoveSocketAtExit) == 0; }();
    (void)registered;
    const std::string& path = publisher->Path();
    path.copy(g_publishedPath, sizeof g_publishedPath - 1);
    g_publishedPath[std::min(path.size(), sizeof g_publishedPath - 1)] = '\0';
    g_publisher = publisher.release();
    return TRUE;
}

void StopPublishingWindows() {
    std::unique_ptr<Publisher> publisher;
    {
        std::lock_guard lock(g_publisherMutex);
        publisher.reset(std::exchange(g_publisher, nullptr));
        g_publishedPath[0] = '\0';
    }
    publisher.reset();
    Outbox().Stop([] { PeerLinks().InterruptGreetings(); });
    PeerLinks().CloseAll();
}

BOOL IsPublishingWindows() {
    std::lock_guard lock(g_publisherMutex);
    return g_publisher ? TRUE : FALSE;
}

bool IsRemoteWindow(HWND hwnd) {
    return detail::IsRemoteHandle(hwnd);
}

bool ProcessAnswers(DWORD processId) {
    const auto pid = static_cast<pid_t>(processId);
    if (pid <= 0 || pid == ::getpid()) return false;
    std::shared_ptr<PeerLink> link = PeerLinks().Get(pid);
    if (!link) return false;
    PeerLinks().Forget(pid, link);
    return true;
}

DWORD SetRemoteFrameTimeout(DWORD milliseconds) {
    return g_frameTimeoutMs.exchange(milliseconds);
}

std::size_t WindowConnectionCap() {
    rlimit limit{};
    std::uint64_t descriptors = kMaxWindowConnections * 4;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        descriptors = std::min<std::uint64_t>(descriptors, limit.rlim_cur);
    }
    return static_cast<std::size_t>(std::max<std::uint64_t>(descriptors / 4, kMaxConnectionsPerPeer));
}

}  // namespace ui

namespace ui::detail {

HWND FindRemoteWindow(bool messageOnly, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
    const std::string folder = sys::ProgramRuntimeFolder();
    if (folder.empty()) return nullptr;
    std::optional<RemoteWindow> after;
    if (childAfter) {
        after = Remotes().Lookup(childAfter);
        if (!after) return nullptr;
    }
    ui::wire::FindRequest request;
    request.messageOnly = messageOnly;
    if (className) request.className = text::WideToUtf8(className);
    if (windowName) request.title = text::WideToUtf8(windowName);
    std::vector<pid_t> pids;
    for (pid_t pid : ListPeers(folder)) {
        if ((!after || pid >= after->pid) && !SocketPassedOver(pid)) pids.push_back(pid);
    }
    // Every process is asked side by side, and the first in order that has a match answers: a search takes
    // at most the answer time to connect and the answer time to ask, however many sockets stay silent.
    std::vector<std::shared_ptr<PeerLink>> links = PeerLinks().GetAll(pids, AnswerDeadline());
    std::vector<std::uint64_t> ids(links.size());
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (!links[i]) continue;
        request.after = 0;
        if (after && pids[i] == after->pid) {
            if (links[i]->Instance() != after->instance) {
                links[i] = nullptr;
                continue;
            }
            request.after = after->handle;
        }
        request.id = ids[i] = links[i]->NextId();
        if (!links[i]->Begin(request.id, ui::wire::Encode(request))) links[i] = nullptr;
    }
    const auto deadline = AnswerDeadline();
    HWND found = nullptr;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (!links[i]) continue;
        PendingAnswer answer;
        if (links[i]->Await(ids[i], deadline, &answer) && answer.value != 0) {
            if (!found) found = Remotes().HandleFor(pids[i], links[i]->Instance(), answer.value);
            continue;
        }
        // Nothing of ours there: every program of the user that publishes would otherwise keep a connection
        // (a descriptor and a thread) of this process for as long as both run.
        PeerLinks().Forget(pids[i], links[i]);
    }
    return found;
}

bool QueryRemoteWindow(HWND hwnd, DWORD* threadId, DWORD* processId) {
    if (threadId) *threadId = 0;
    if (processId) *processId = 0;
    const std::optional<RemoteWindow> window = Remotes().Lookup(hwnd);
    if (!window) return false;
    std::shared_ptr<PeerLink> link = PeerLinks().GetFor(*window);
    if (!link) return false;
    const std::uint64_t id = link->NextId();
    PendingAnswer answer;
    if (!link->Ask(id, ui::wire::Encode(ui::wire::WindowRequest{id, window->handle}), &answer) ||
        answer.value == 0) {
        return false;
    }
    if (threadId) *threadId = answer.extra;
    if (processId) *processId = static_cast<DWORD>(window->pid);
    return true;
}

BOOL PostToRemote(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (CarriesPointer(message)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    RemoteWindow target;
    ui::wire::Post post;
    if (!MakeMessage(hwnd, message, wParam, lParam, &target, &post.message)) return FALSE;
    // The UI thread and the sound feed post here: they queue the frame and never wait for the peer.
    if (Unreachable(target.pid)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!Outbox().Queue(target.pid, target.instance, ui::wire::Encode(post))) {
        // The peer takes nothing now (stopped, far behind, or not yet connected): the post fails as on a full
        // queue.
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    return TRUE;
}

std::shared_ptr<SentMessage> StartRemoteSend(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             std::shared_ptr<ThreadQueue> sender) {
    ui::wire::Send send;
    if (message == WM_COPYDATA) {
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!cds || static_cast<std::uint64_t>(cds->cbData) > ui::wire::kMaxCopyData ||
            (cds->cbData > 0 && !cds->lpData)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        ui::wire::CopyData copy;
        copy.dwData = cds->dwData;
        copy.bytes.assign(static_cast<const char*>(cds->lpData), cds->cbData);
        send.copyData = std::move(copy);
        lParam = 0;
    } else if (CarriesPointer(message)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    RemoteWindow target;
    if (!MakeMessage(hwnd, message, wParam, lParam, &target, &send.message)) return nullptr;
    std::shared_ptr<PeerLink> link = PeerLinks().GetFor(target);
    if (!link) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = std::move(sender);
    send.id = link->NextId();
    if (!link->Send(send.id, ui::wire::Encode(send), sent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return sent;
}

std::shared_ptr<SentMessage> StartRemoteCall(HWND hwnd, ui::wire::CallKind kind, int argument,
                                             const std::string& name, std::shared_ptr<ThreadQueue> sender) {
    if (name.size() > ui::wire::kMaxName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::optional<RemoteWindow> window = Remotes().Lookup(hwnd);
    std::shared_ptr<PeerLink> link = window ? PeerLinks().GetFor(*window) : nullptr;
    if (!link) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->sender = std::move(sender);
    ui::wire::Call call{link->NextId(), window->handle, kind, argument, name};
    if (!link->Send(call.id, ui::wire::Encode(call), sent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return sent;
}

}  // namespace ui::detail
