// The frames of the runtime socket, read as a peer's stream of any bytes: headers and payloads decode or are
// refused, and a frame that decodes is written again to exactly the bytes it was read from.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/ui/RemoteWire.h"

namespace {

using namespace ui::wire;

template <typename Frame>
void CheckRoundTrip(const std::optional<Frame>& frame, std::string_view whole) {
    if (frame && Encode(*frame) != whole) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (rest.size() >= kHeaderSize) {
        unsigned char bytes[kHeaderSize];
        std::memcpy(bytes, rest.data(), kHeaderSize);
        const std::optional<Header> header = DecodeHeader(bytes);
        if (!header || header->length > kMaxPayload) return 0;
        if (rest.size() - kHeaderSize < header->length) return 0;
        const std::string_view whole = rest.substr(0, kHeaderSize + header->length);
        const std::string_view payload = whole.substr(kHeaderSize);
        rest.remove_prefix(whole.size());
        // Every decoder meets every payload; the one the header names must give the frame back.
        const auto hello = DecodeHello(payload);
        const auto findRequest = DecodeFindRequest(payload);
        const auto findReply = DecodeFindReply(payload);
        const auto windowRequest = DecodeWindowRequest(payload);
        const auto windowReply = DecodeWindowReply(payload);
        const auto post = DecodePost(payload);
        const auto send = DecodeSend(payload);
        const auto sendReply = DecodeSendReply(payload);
        const auto call = DecodeCall(payload);
        switch (header->kind) {
            case Kind::Hello:
                CheckRoundTrip(hello, whole);
                break;
            case Kind::FindRequest:
                CheckRoundTrip(findRequest, whole);
                break;
            case Kind::FindReply:
                CheckRoundTrip(findReply, whole);
                break;
            case Kind::WindowRequest:
                CheckRoundTrip(windowRequest, whole);
                break;
            case Kind::WindowReply:
                CheckRoundTrip(windowReply, whole);
                break;
            case Kind::Post:
                CheckRoundTrip(post, whole);
                break;
            case Kind::Send:
                CheckRoundTrip(send, whole);
                break;
            case Kind::SendReply:
                CheckRoundTrip(sendReply, whole);
                break;
            case Kind::Call:
                CheckRoundTrip(call, whole);
                break;
        }
    }
    return 0;
}
