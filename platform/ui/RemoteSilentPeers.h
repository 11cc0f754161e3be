// Processes whose window socket took no connection in time, or took one and never greeted: remembered for a
// while by process id and the identity of the socket file, so that no thread connects to them and waits
// again meanwhile, and said once in the log instead of once a request. A process that makes its socket anew
// (a new start under a reused process id) is not taken for the silent one. Private to platform/ui
// (RemoteWindows.cpp); any thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <mutex>

namespace ui::detail {

class RemoteSilentPeers {
public:
    // How long a silent process is passed over before it is tried again.
    static constexpr std::chrono::seconds kSkipFor{60};

    // Whether the process is remembered with this socket file and its time has not run out.
    bool Skips(pid_t pid, dev_t device, ino_t inode);
    // Remembers the process with its socket file and logs it once; waitedMs is how long it was given.
    void Remember(pid_t pid, dev_t device, ino_t inode, int waitedMs);

private:
    struct Silent {
        dev_t device = 0;
        ino_t inode = 0;
        std::chrono::steady_clock::time_point until;
    };
    std::mutex m_mutex;
    std::map<pid_t, Silent> m_silent;
};

}  // namespace ui::detail
