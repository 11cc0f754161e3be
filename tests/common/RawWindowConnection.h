// A connection to a process's window socket (platform/ui/RemoteWindows.h) spoken by hand, frame by frame, as
// a peer that does not keep to the rules would: greeting, asking, sending without waiting, holding still.
// One thread at a time.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/sys/NamedObjects.h"
#include "platform/sys/RuntimeFolder.h"
#include "platform/sys/UnixSocket.h"
#include "platform/ui/RemoteWire.h"

namespace testing_support {

// The window socket of the process (of this user and namespace).
inline std::string WindowSocketPath(pid_t pid) {
    return sys::ProgramRuntimeFolder() + "/" + sys::NamespacePrefix() + "win-" + std::to_string(pid) +
           ".sock";
}

class RawWindowConnection {
public:
    explicit RawWindowConnection(const std::string& path) {
        bool refused = false;
        m_socket = sys::UnixSocket::Connect(path, &refused);
    }
    bool Greet(std::uint32_t processId = static_cast<std::uint32_t>(::getpid())) {
        ui::wire::Header header;
        std::string payload;
        if (!Read(&header, &payload) || header.kind != ui::wire::Kind::Hello) return false;
        ui::wire::Hello hello;
        hello.processId = processId;
        return Write(ui::wire::Encode(hello));
    }
    bool Write(const std::string& bytes) { return m_socket.WriteAll(bytes.data(), bytes.size()); }
    bool Read(ui::wire::Header* header, std::string* payload) {
        unsigned char bytes[ui::wire::kHeaderSize];
        if (!m_socket.ReadAll(bytes, sizeof bytes)) return false;
        auto decoded = ui::wire::DecodeHeader(bytes);
        if (!decoded) return false;
        *header = *decoded;
        payload->resize(header->length);
        return m_socket.ReadAll(payload->data(), payload->size());
    }
    // The first top-level (or message-only) window of the class the process publishes (its number there), 0
    // when none.
    std::uint64_t Find(const char* className, bool messageOnly = false) {
        ui::wire::FindRequest request;
        request.id = 1;
        request.messageOnly = messageOnly;
        request.className = className;
        ui::wire::Header header;
        std::string payload;
        if (!Write(ui::wire::Encode(request)) || !Read(&header, &payload)) return 0;
        auto reply = ui::wire::DecodeFindReply(payload);
        return reply ? reply->window : 0;
    }
    std::optional<ui::wire::SendReply> Send(const ui::wire::Send& send) {
        ui::wire::Header header;
        std::string payload;
        if (!Write(ui::wire::Encode(send)) || !Read(&header, &payload)) return std::nullopt;
        return ui::wire::DecodeSendReply(payload);
    }
    // True when the other side closed the connection.
    bool Closed() {
        char byte;
        return !m_socket.ReadAll(&byte, 1);
    }
    // Waits up to timeoutMs for the other side to close the connection; false when it has not.
    bool ClosedWithin(int timeoutMs) {
        char byte;
        return m_socket.ReadSome(&byte, 1, timeoutMs) == 0;
    }
    // Waits up to timeoutMs for bytes to read or the end of the stream.
    bool ReadableWithin(int timeoutMs) { return m_socket.WaitReadable(timeoutMs); }
    // Says no more; the other side sees the end of the stream.
    void EndWriting() { ::shutdown(m_socket.Fd(), SHUT_WR); }
    int Fd() const { return m_socket.Fd(); }

private:
    sys::UnixSocket m_socket;
};

}  // namespace testing_support
