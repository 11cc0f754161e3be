// Stream sockets in the file system (AF_UNIX) between processes of one user: a listening socket bound to a
// path, connections to such a path, whole-buffer reads and writes, and the peer's credentials as the kernel
// records them at connect time. Closing happens with the owner. The object belongs to whoever holds it; Read
// and Write on one socket may run on two threads at once (one reader, writers serialised by the caller), and
// Shutdown may be called from any thread to wake a thread blocked in Read or Accept.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

namespace sys {

class UnixSocket {
public:
    UnixSocket() = default;
    explicit UnixSocket(int fd) : m_fd(fd) {}
    ~UnixSocket();
    UnixSocket(UnixSocket&& other) noexcept;
    UnixSocket& operator=(UnixSocket&& other) noexcept;
    UnixSocket(const UnixSocket&) = delete;
    UnixSocket& operator=(const UnixSocket&) = delete;

    // Binds and listens at path (a file left there by a dead process is replaced); the socket file gets mode
    // 0600. An invalid socket with the last error set on failure, also when the path is too long.
    [[nodiscard]] static UnixSocket Listen(const std::string& path);
    // Connects to path. *refused is set when nothing listens there any more (the file is stale). A listener
    // that takes no connections lets its queue fill, and connecting then waits for room: with timeoutMs (not
    // negative) for at most that long, failing with ERROR_TIMEOUT.
    [[nodiscard]] static UnixSocket Connect(const std::string& path, bool* refused, int timeoutMs = -1);

    bool IsValid() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

    // The next connection; invalid when the socket was shut down or accept failed.
    [[nodiscard]] UnixSocket Accept();
    // Reads exactly size bytes; false at the end of the stream, on an error or after Shutdown.
    [[nodiscard]] bool ReadAll(void* data, std::size_t size);
    // Reads what has arrived, up to size bytes, waiting up to timeoutMs of real time for the first of them
    // (negative: without limit). The count read; 0 at the end of the stream or after Shutdown; -1 on an error
    // or, with the last error ERROR_TIMEOUT, when the time ran out.
    [[nodiscard]] ssize_t ReadSome(void* data, std::size_t size, int timeoutMs);
    // Writes every byte (short writes are continued; a closed peer gives false, never SIGPIPE).
    [[nodiscard]] bool WriteAll(const void* data, std::size_t size);
    // WriteAll that gives up once not a byte could go out for stallTimeoutMs of real time: false then, with
    // the last error ERROR_TIMEOUT, and part of the data may have gone out.
    [[nodiscard]] bool WriteAllWithin(const void* data, std::size_t size, int stallTimeoutMs);
    // WriteAll for a writer that must not wait: WouldBlock when not a byte could go out now (nothing was
    // written); once the first bytes went out the rest follow as WriteAll writes them, so a frame is never
    // torn, unless restStallTimeoutMs is not negative: then the rest is written as WriteAllWithin writes it,
    // and Failed may leave part of the data written.
    enum class TryResult { Done, WouldBlock, Failed };
    [[nodiscard]] TryResult TryWriteAll(const void* data, std::size_t size, int restStallTimeoutMs = -1);
    // Waits up to timeoutMs of real time for bytes to read; false on time-out or error.
    [[nodiscard]] bool WaitReadable(int timeoutMs);
    // Ends both directions; blocked readers and Accept return.
    void Shutdown();

    // The connected peer's user and process ids (SO_PEERCRED); false when they cannot be read.
    [[nodiscard]] bool PeerCredentials(uid_t* uid, pid_t* pid) const;

    // True when path is a socket file that nobody listens on any more (connecting is refused): what a
    // process that was killed leaves behind.
    [[nodiscard]] static bool IsAbandoned(const std::string& path);

private:
    int m_fd = -1;
};

// True when the peer on the connected socket fd runs as expectedUid (SO_PEERCRED); the peer's process id goes
// to *pid when given. The check every accepted connection passes before a byte of it is read.
[[nodiscard]] bool PeerHasUid(int fd, uid_t expectedUid, pid_t* pid = nullptr);

}  // namespace sys
