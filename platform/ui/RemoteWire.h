// The frames that carry window requests between processes over a local stream socket: the greeting both ends
// send first, finding a window, asking whether one lives, posted and sent messages with their replies, and
// the few calls on another process's window (a property, restore, foreground).
// Only numbers and the bytes of a WM_COPYDATA block cross; a frame is a 12-byte header (magic, kind, payload
// length) and a payload whose fields are fixed-size little-endian numbers and length-prefixed byte strings.
// Decoding checks every length against what was received and against the caps below before anything is
// allocated; a frame that fails to decode closes its connection. Plain functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui::wire {

constexpr std::uint32_t kMagic = 0x314D5856;  // "VXM1"
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 12;
// The largest WM_COPYDATA block accepted, and the largest payload of any frame.
constexpr std::uint64_t kMaxCopyData = 16u << 20;
constexpr std::uint64_t kMaxPayload = kMaxCopyData + 4096;
// Class names and titles in a find request, in bytes of UTF-8.
constexpr std::uint64_t kMaxName = 4096;

enum class Kind : std::uint16_t {
    Hello = 1,
    FindRequest = 2,
    FindReply = 3,
    WindowRequest = 4,
    WindowReply = 5,
    Post = 6,
    Send = 7,
    SendReply = 8,
    Call = 9,
};

// How a message parameter is to be read at the receiver: a plain number, a window of the sender (the receiver
// turns it into its handle for that remote window), or a window of the receiver given back by its own handle.
enum class ParamKind : std::uint8_t { Number = 0, SenderWindow = 1, ReceiverWindow = 2 };

struct Hello {
    std::uint32_t version = kVersion;
    std::uint32_t processId = 0;
    std::uint64_t instance = 0;  // random per process start, so a reused process id is told apart
};

struct FindRequest {
    std::uint64_t id = 0;
    bool messageOnly = false;
    std::uint64_t after = 0;  // a window of the receiver, or 0 to start at the first
    std::optional<std::string> className;
    std::optional<std::string> title;
};

struct FindReply {
    std::uint64_t id = 0;
    std::uint64_t window = 0;
};

struct WindowRequest {
    std::uint64_t id = 0;
    std::uint64_t window = 0;
};

struct WindowReply {
    std::uint64_t id = 0;
    bool alive = false;
    std::uint32_t threadId = 0;
};

struct Message {
    std::uint64_t window = 0;
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::uint64_t lParam = 0;
    ParamKind wKind = ParamKind::Number;
    ParamKind lKind = ParamKind::Number;
};

struct CopyData {
    std::uint64_t dwData = 0;
    std::string bytes;
};

struct Post {
    Message message;
};

struct Send {
    std::uint64_t id = 0;
    Message message;
    std::optional<CopyData> copyData;  // WM_COPYDATA only: lParam is then 0 on the wire
};

struct SendReply {
    std::uint64_t id = 0;
    std::uint32_t error = 0;  // 0: handled; else the error the sender reports (the window died ...)
    std::int64_t result = 0;
};

// What a window of another process may be asked besides messages: a property's value (read by the receiver's
// connection thread), restoring or showing it, and bringing it to the front (both done by the window's own
// thread). The answer is a SendReply.
enum class CallKind : std::uint8_t { GetProp = 1, ShowWindow = 2, SetForeground = 3 };

struct Call {
    std::uint64_t id = 0;
    std::uint64_t window = 0;
    CallKind kind = CallKind::GetProp;
    std::int32_t argument = 0;  // ShowWindow: the SW_ command
    std::string name;           // GetProp: the property's name, UTF-8, at most kMaxName bytes
};

// A whole frame, header included, ready to write.
std::string Encode(const Hello& frame);
std::string Encode(const FindRequest& frame);
std::string Encode(const FindReply& frame);
std::string Encode(const WindowRequest& frame);
std::string Encode(const WindowReply& frame);
std::string Encode(const Post& frame);
std::string Encode(const Send& frame);
std::string Encode(const SendReply& frame);
std::string Encode(const Call& frame);

struct Header {
    Kind kind = Kind::Hello;
    std::uint32_t length = 0;
};
// Checks magic, kind and length cap; nullopt for a header that must close the connection.
std::optional<Header> DecodeHeader(const unsigned char (&bytes)[kHeaderSize]);

// Payload decoders: nullopt when a field is missing, a length exceeds what is left or its cap, a flag is not
// 0 or 1, or bytes are left over.
std::optional<Hello> DecodeHello(std::string_view payload);
std::optional<FindRequest> DecodeFindRequest(std::string_view payload);
std::optional<FindReply> DecodeFindReply(std::string_view payload);
std::optional<WindowRequest> DecodeWindowRequest(std::string_view payload);
std::optional<WindowReply> DecodeWindowReply(std::string_view payload);
std::optional<Post> DecodePost(std::string_view payload);
std::optional<Send> DecodeSend(std::string_view payload);
std::optional<SendReply> DecodeSendReply(std::string_view payload);
std::optional<Call> DecodeCall(std::string_view payload);

}  // namespace ui::wire
