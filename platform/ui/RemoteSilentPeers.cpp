/*
 * Keeps one record per process id, guarded by a mutex: Remember stores the socket file's identity
 * with an expiry time, and Skips checks it and drops it once stale.
 */
#include "platform/ui/RemoteSilentPeers.h"

#include "platform/base/PlatformLog.h"

namespace ui::detail {

bool RemoteSilentPeers::Skips(pid_t pid, dev_t device, ino_t inode) {
    std::lock_guard lock(m_mutex);
    const auto it = m_silent.find(pid);
    if (it == m_silent.end()) return false;
    if (it->second.device == device && it->second.inode == inode &&
        std::chrono::steady_clock::now() < it->second.until) {
        return true;
    }
    // Expired, or the socket file is another one: with the record gone, the next Remember inserts
    // afresh and logs again.
    m_silent.erase(it);
    return false;
}

void RemoteSilentPeers::Remember(pid_t pid, dev_t device, ino_t inode, int waitedMs) {
    {
        std::lock_guard lock(m_mutex);
        const auto until = std::chrono::steady_clock::now() + kSkipFor;
        const auto [it, added] = m_silent.try_emplace(pid, Silent{device, inode, until});
        // Two threads that waited on the same socket at once say it once.
        if (!added && it->second.device == device && it->second.inode == inode) return;
        // Changes something only when the old record named a different socket file.
        it->second = Silent{device, inode, until};
    }
    // Logged after the lock is released, so a slow log write does not hold up Skips.
    platform_log::Write(platform_log::Level::Warning,
                        "Process %d did not greet on its window socket within %d ms; nothing is sent to it "
                        "for %lld s.",
                        static_cast<int>(pid), waitedMs, static_cast<long long>(kSkipFor.count()));
}

}  // namespace ui::detail
