// The frames between processes: what is written is read back as it was, and every payload or header that does
// not keep to the format is refused instead of being read past its end or allocated from an unchecked size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ui/RemoteWire.h"

namespace {

using namespace ui::wire;

std::string PayloadOf(const std::string& frame) {
    return frame.substr(kHeaderSize);
}

Header HeaderOf(const std::string& frame) {
    unsigned char bytes[kHeaderSize];
    std::memcpy(bytes, frame.data(), kHeaderSize);
    const auto header = DecodeHeader(bytes);
    EXPECT_TRUE(header);
    return header.value_or(Header{});
}

TEST(RemoteWireTest, FramesReadBackAsWritten) {
    FindRequest find;
    find.id = 7;
    find.messageOnly = true;
    find.after = 0x1234567890ull;
    find.className = "575CC512-35C6-458b-8D53-64686F97433F";
    std::string frame = Encode(find);
    EXPECT_EQ(HeaderOf(frame).kind, Kind::FindRequest);
    EXPECT_EQ(HeaderOf(frame).length, frame.size() - kHeaderSize);
    auto findBack = DecodeFindRequest(PayloadOf(frame));
    ASSERT_TRUE(findBack);
    EXPECT_EQ(findBack->id, 7u);
    EXPECT_TRUE(findBack->messageOnly);
    EXPECT_EQ(findBack->after, 0x1234567890ull);
    EXPECT_EQ(findBack->className, find.className);
    EXPECT_FALSE(findBack->title);  // absent, not empty

    Send send;
    send.id = 3;
    send.message = {
        0xABCDEF0ull, 0x4A, ~0ull, 1ull << 63, ParamKind::SenderWindow, ParamKind::ReceiverWindow};
    send.copyData = CopyData{~0ull, std::string("a\0b", 3)};
    auto sendBack = DecodeSend(PayloadOf(Encode(send)));
    ASSERT_TRUE(sendBack);
    EXPECT_EQ(sendBack->message.window, 0xABCDEF0ull);
    EXPECT_EQ(sendBack->message.wParam, ~0ull);
    EXPECT_EQ(sendBack->message.lParam, 1ull << 63);
    EXPECT_EQ(sendBack->message.wKind, ParamKind::SenderWindow);
    EXPECT_EQ(sendBack->message.lKind, ParamKind::ReceiverWindow);
    ASSERT_TRUE(sendBack->copyData);
    EXPECT_EQ(sendBack->copyData->dwData, ~0ull);
    EXPECT_EQ(sendBack->copyData->bytes, std::string("a\0b", 3));

    auto replyBack = DecodeSendReply(PayloadOf(Encode(SendReply{9, 1400, -5})));
    ASSERT_TRUE(replyBack);
    EXPECT_EQ(replyBack->error, 1400u);
    EXPECT_EQ(replyBack->result, -5);

    Call call{11, 0xABCDEF0ull, CallKind::ShowWindow, -9, "VexaApp"};
    auto callBack = DecodeCall(PayloadOf(Encode(call)));
    ASSERT_TRUE(callBack);
    EXPECT_EQ(callBack->id, 11u);
    EXPECT_EQ(callBack->window, 0xABCDEF0ull);
    EXPECT_EQ(callBack->kind, CallKind::ShowWindow);
    EXPECT_EQ(callBack->argument, -9);
    EXPECT_EQ(callBack->name, "VexaApp");
}

// Little-endian field helpers for hand-made payloads.
std::string U8(std::uint8_t v) {
    return std::string(1, static_cast<char>(v));
}
std::string U32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
std::string U64(std::uint64_t v) {
    std::string s;
    for (int i = 0; i < 8; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
std::string MessageFields(std::uint8_t wKind = 0, std::uint8_t lKind = 0) {
    return U64(0x10) + U32(0x4A) + U64(0) + U64(0) + U8(wKind) + U8(lKind);
}

TEST(RemoteWireTest, MalformedPayloadsAreRefused) {
    const std::string validSend = U64(1) + MessageFields() + U8(1) + U64(2) + U64(3) + "abc";
    ASSERT_TRUE(DecodeSend(validSend));
    struct Case {
        const char* name;
        std::string payload;
    };
    const Case sends[] = {
        {"empty", ""},
        {"cut in the message fields", validSend.substr(0, 20)},
        {"cut in the block", validSend.substr(0, validSend.size() - 1)},
        {"a byte left over", validSend + "x"},
        {"block flag neither 0 nor 1", U64(1) + MessageFields() + U8(2)},
        {"unknown parameter kind", U64(1) + MessageFields(3, 0) + U8(0)},
        {"block length beyond the payload", U64(1) + MessageFields() + U8(1) + U64(2) + U64(4) + "abc"},
        {"block length beyond the cap", U64(1) + MessageFields() + U8(1) + U64(2) + U64(kMaxCopyData + 1)},
        {"block length that wraps in 64 bits",
         U64(1) + MessageFields() + U8(1) + U64(2) + U64(~0ull) + "abc"},
    };
    for (const Case& c : sends) EXPECT_FALSE(DecodeSend(c.payload)) << c.name;

    const Case finds[] = {
        {"class name beyond the cap",
         U64(1) + U8(0) + U64(0) + U8(1) + U64(kMaxName + 1) + std::string(kMaxName + 1, 'a') + U8(0)},
        {"title flag missing", U64(1) + U8(0) + U64(0) + U8(0)},
        {"message-only flag neither 0 nor 1", U64(1) + U8(5) + U64(0) + U8(0) + U8(0)},
    };
    for (const Case& c : finds) EXPECT_FALSE(DecodeFindRequest(c.payload)) << c.name;
    const Case calls[] = {
        {"call kind 0", U64(1) + U64(2) + U8(0) + U32(0) + U64(0)},
        {"call kind past the last", U64(1) + U64(2) + U8(4) + U32(0) + U64(0)},
        {"property name beyond the cap",
         U64(1) + U64(2) + U8(1) + U32(0) + U64(kMaxName + 1) + std::string(kMaxName + 1, 'a')},
        {"property name cut", U64(1) + U64(2) + U8(1) + U32(0) + U64(4) + "abc"},
    };
    for (const Case& c : calls) EXPECT_FALSE(DecodeCall(c.payload)) << c.name;
    EXPECT_TRUE(DecodeCall(U64(1) + U64(2) + U8(3) + U32(0) + U64(0)));
    EXPECT_FALSE(DecodeHello(U32(1) + U32(2)));
    EXPECT_FALSE(DecodeWindowReply(U64(1) + U8(2) + U32(0)));
}

TEST(RemoteWireTest, HeadersOutsideTheFormatAreRefused) {
    struct Case {
        const char* name;
        std::uint32_t magic;
        std::uint32_t kind;
        std::uint32_t length;
        bool valid;
    };
    const Case cases[] = {
        {"a send", kMagic, static_cast<std::uint32_t>(Kind::Send), 40, true},
        {"the largest payload", kMagic, static_cast<std::uint32_t>(Kind::Send),
         static_cast<std::uint32_t>(kMaxPayload), true},
        {"one byte more", kMagic, static_cast<std::uint32_t>(Kind::Send),
         static_cast<std::uint32_t>(kMaxPayload + 1), false},
        {"4 GiB - 1", kMagic, static_cast<std::uint32_t>(Kind::Send), 0xFFFFFFFFu, false},
        {"another magic", kMagic ^ 1, static_cast<std::uint32_t>(Kind::Post), 8, false},
        {"kind 0", kMagic, 0, 8, false},
        {"a call", kMagic, static_cast<std::uint32_t>(Kind::Call), 8, true},
        {"unknown kind", kMagic, static_cast<std::uint32_t>(Kind::Call) + 1, 8, false},
    };
    for (const Case& c : cases) {
        const std::string bytes = U32(c.magic) + U32(c.kind) + U32(c.length);
        unsigned char header[kHeaderSize];
        std::memcpy(header, bytes.data(), kHeaderSize);
        EXPECT_EQ(DecodeHeader(header).has_value(), c.valid) << c.name;
    }
}

}  // namespace
