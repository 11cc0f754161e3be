/*
 * Turns the frames that processes exchange about windows into bytes and back. Each Encode overload
 * fills a Writer field by field and ends with Finish, which puts magic, kind and payload length in
 * front. The receiving side goes in two steps: DecodeHeader checks the fixed-size header, then the
 * Decode function for its kind takes the payload alone, without the header. The two directions
 * share no layout table, so the reads in a decoder must repeat the order and widths of the writes
 * in its Encode. Nothing here keeps state between calls.
 */
#include "platform/ui/RemoteWire.h"

#include <cstring>

namespace ui::wire {

namespace {

// Builds one frame in one buffer, good for a single use because Finish moves the buffer out.
// Integers go out lowest byte first whatever the machine's own order: U32(0x0102) appends 02 01 00
// 00.
class Writer {
public:
    // Reserves the header's place first, since the payload length is known only once the fields
    // are written; Finish fills it in.
    explicit Writer(Kind kind) : m_kind(kind) { m_bytes.resize(kHeaderSize); }
    void U8(std::uint8_t v) { m_bytes.push_back(static_cast<char>(v)); }
    void U32(std::uint32_t v) { Little(v, 4); }
    void U64(std::uint64_t v) { Little(v, 8); }
    // The length goes first as eight bytes, so the content may hold zero bytes: "abc" takes 11
    // bytes.
    void Bytes(std::string_view bytes) {
        U64(bytes.size());
        m_bytes.append(bytes);
    }
    // The leading flag keeps an absent string apart from an empty one: absent is the single byte
    // 0, empty is the byte 1 and then a zero length, 9 bytes in all.
    void OptionalBytes(const std::optional<std::string>& bytes) {
        U8(bytes ? 1 : 0);
        if (bytes) Bytes(*bytes);
    }
    void MessageFields(const Message& m) {
        U64(m.window);
        U32(m.message);
        U64(m.wParam);
        U64(m.lParam);
        U8(static_cast<std::uint8_t>(m.wKind));
        U8(static_cast<std::uint8_t>(m.lKind));
    }
    // The length counts the payload without the header. A WindowReply carries 8 + 1 + 4 bytes, so
    // its length field is 13, stored as 0D 00 00 00.
    std::string Finish() {
        const std::uint64_t length = m_bytes.size() - kHeaderSize;
        const std::uint32_t fields[3] = {kMagic, static_cast<std::uint32_t>(m_kind),
                                         static_cast<std::uint32_t>(length)};
        for (int i = 0; i < 3; ++i) {
            for (int b = 0; b < 4; ++b) m_bytes[i * 4 + b] = static_cast<char>((fields[i] >> (8 * b)) & 0xFF);
        }
        return std::move(m_bytes);
    }

private:
    void Little(std::uint64_t v, int size) {
        for (int b = 0; b < size; ++b) m_bytes.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
    }
    Kind m_kind;
    std::string m_bytes;
};

// Walks a payload from front to back. It only views the bytes, so they must outlive it, while
// strings read from it are copies. After a failed read the offset may already have moved past part
// of a field, so reading must stop there; the decoders do so by chaining reads with &&.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    bool U8(std::uint8_t* v) {
        std::uint64_t x;
        if (!Little(1, &x)) return false;
        *v = static_cast<std::uint8_t>(x);
        return true;
    }
    bool Flag(bool* v) {
        std::uint8_t x;
        // Only 0 and 1 pass, so a flag has exactly one encoding for each value.
        if (!U8(&x) || x > 1) return false;
        *v = x == 1;
        return true;
    }
    bool U32(std::uint32_t* v) {
        std::uint64_t x;
        if (!Little(4, &x)) return false;
        *v = static_cast<std::uint32_t>(x);
        return true;
    }
    bool U64(std::uint64_t* v) { return Little(8, v); }
    bool Bytes(std::uint64_t cap, std::string* out) {
        std::uint64_t length;
        // The length comes from the peer, so it is checked before anything is copied. It is
        // compared with the bytes left instead of being added to the offset, because a huge length
        // could wrap the sum round to a small one.
        if (!U64(&length) || length > cap || length > m_bytes.size() - m_offset) return false;
        out->assign(m_bytes.substr(m_offset, static_cast<std::size_t>(length)));
        m_offset += static_cast<std::size_t>(length);
        return true;
    }
    bool OptionalBytes(std::uint64_t cap, std::optional<std::string>* out) {
        bool present;
        if (!Flag(&present)) return false;
        if (!present) {
            out->reset();
            return true;
        }
        std::string bytes;
        if (!Bytes(cap, &bytes)) return false;
        *out = std::move(bytes);
        return true;
    }
    bool Param(ParamKind* kind) {
        std::uint8_t x;
        // Checked before the cast, so no value above the last ParamKind reaches the code that
        // switches on it. This relies on ReceiverWindow staying the highest enumerator.
        if (!U8(&x) || x > static_cast<std::uint8_t>(ParamKind::ReceiverWindow)) return false;
        *kind = static_cast<ParamKind>(x);
        return true;
    }
    bool MessageFields(Message* m) {
        return U64(&m->window) && U32(&m->message) && U64(&m->wParam) && U64(&m->lParam) &&
               Param(&m->wKind) && Param(&m->lKind);
    }
    bool AtEnd() const { return m_offset == m_bytes.size(); }

private:
    bool Little(int size, std::uint64_t* v) {
        // The offset never exceeds the size, so the subtraction cannot wrap.
        if (m_bytes.size() - m_offset < static_cast<std::size_t>(size)) return false;
        std::uint64_t x = 0;
        for (int b = 0; b < size; ++b) {
            // Without the step through unsigned char, a byte such as 0x80 would be sign-extended
            // where char is signed and set all the higher bits of the result.
            x |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_bytes[m_offset + b])) << (8 * b);
        }
        m_offset += static_cast<std::size_t>(size);
        *v = x;
        return true;
    }
    std::string_view m_bytes;
    std::size_t m_offset = 0;
};

// Last step of every payload decoder: a frame counts only if all reads succeeded and no byte is
// left over. Fields filled in before a failure are thus never seen by the caller.
template <class T>
std::optional<T> Done(Reader& reader, bool ok, T&& value) {
    if (!ok || !reader.AtEnd()) return std::nullopt;
    return std::move(value);
}

}  // namespace

std::string Encode(const Hello& frame) {
    Writer w(Kind::Hello);
    w.U32(frame.version);
    w.U32(frame.processId);
    w.U64(frame.instance);
    return w.Finish();
}

std::string Encode(const FindRequest& frame) {
    Writer w(Kind::FindRequest);
    w.U64(frame.id);
    w.U8(frame.messageOnly ? 1 : 0);
    w.U64(frame.after);
    w.OptionalBytes(frame.className);
    w.OptionalBytes(frame.title);
    return w.Finish();
}

std::string Encode(const FindReply& frame) {
    Writer w(Kind::FindReply);
    w.U64(frame.id);
    w.U64(frame.window);
    return w.Finish();
}

std::string Encode(const WindowRequest& frame) {
    Writer w(Kind::WindowRequest);
    w.U64(frame.id);
    w.U64(frame.window);
    return w.Finish();
}

std::string Encode(const WindowReply& frame) {
    Writer w(Kind::WindowReply);
    w.U64(frame.id);
    w.U8(frame.alive ? 1 : 0);
    w.U32(frame.threadId);
    return w.Finish();
}

std::string Encode(const Post& frame) {
    Writer w(Kind::Post);
    w.MessageFields(frame.message);
    return w.Finish();
}

std::string Encode(const Send& frame) {
    Writer w(Kind::Send);
    w.U64(frame.id);
    w.MessageFields(frame.message);
    w.U8(frame.copyData ? 1 : 0);
    if (frame.copyData) {
        w.U64(frame.copyData->dwData);
        w.Bytes(frame.copyData->bytes);
    }
    return w.Finish();
}

std::string Encode(const SendReply& frame) {
    Writer w(Kind::SendReply);
    w.U64(frame.id);
    w.U32(frame.error);
    // The signed result crosses as its 64-bit pattern, -1 as eight FF bytes, and DecodeSendReply
    // casts it back.
    w.U64(static_cast<std::uint64_t>(frame.result));
    return w.Finish();
}

std::string Encode(const Call& frame) {
    Writer w(Kind::Call);
    w.U64(frame.id);
    w.U64(frame.window);
    w.U8(static_cast<std::uint8_t>(frame.kind));
    w.U32(static_cast<std::uint32_t>(frame.argument));
    w.Bytes(frame.name);
    return w.Finish();
}

std::optional<Header> DecodeHeader(const unsigned char (&bytes)[kHeaderSize]) {
    std::uint32_t fields[3] = {};
    for (int i = 0; i < 3; ++i) {
        for (int b = 0; b < 4; ++b) fields[i] |= static_cast<std::uint32_t>(bytes[i * 4 + b]) << (8 * b);
    }
    if (fields[0] != kMagic) return std::nullopt;
    // The range test takes Hello as the lowest kind and Call as the highest. A kind added after
    // Call is refused here until the bound moves with it.
    if (fields[1] < static_cast<std::uint32_t>(Kind::Hello) ||
        fields[1] > static_cast<std::uint32_t>(Kind::Call)) {
        return std::nullopt;
    }
    // Refused on the header alone, before the caller has to take in any of the payload.
    if (static_cast<std::uint64_t>(fields[2]) > kMaxPayload) return std::nullopt;
    return Header{static_cast<Kind>(fields[1]), fields[2]};
}

std::optional<Hello> DecodeHello(std::string_view payload) {
    Reader r(payload);
    Hello f;
    const bool ok = r.U32(&f.version) && r.U32(&f.processId) && r.U64(&f.instance);
    return Done(r, ok, std::move(f));
}

std::optional<FindRequest> DecodeFindRequest(std::string_view payload) {
    Reader r(payload);
    FindRequest f;
    const bool ok = r.U64(&f.id) && r.Flag(&f.messageOnly) && r.U64(&f.after) &&
                    r.OptionalBytes(kMaxName, &f.className) && r.OptionalBytes(kMaxName, &f.title);
    return Done(r, ok, std::move(f));
}

std::optional<FindReply> DecodeFindReply(std::string_view payload) {
    Reader r(payload);
    FindReply f;
    const bool ok = r.U64(&f.id) && r.U64(&f.window);
    return Done(r, ok, std::move(f));
}

std::optional<WindowRequest> DecodeWindowRequest(std::string_view payload) {
    Reader r(payload);
    WindowRequest f;
    const bool ok = r.U64(&f.id) && r.U64(&f.window);
    return Done(r, ok, std::move(f));
}

std::optional<WindowReply> DecodeWindowReply(std::string_view payload) {
    Reader r(payload);
    WindowReply f;
    const bool ok = r.U64(&f.id) && r.Flag(&f.alive) && r.U32(&f.threadId);
    return Done(r, ok, std::move(f));
}

std::optional<Post> DecodePost(std::string_view payload) {
    Reader r(payload);
    Post f;
    const bool ok = r.MessageFields(&f.message);
    return Done(r, ok, std::move(f));
}

std::optional<Send> DecodeSend(std::string_view payload) {
    Reader r(payload);
    Send f;
    bool hasCopy = false;
    bool ok = r.U64(&f.id) && r.MessageFields(&f.message) && r.Flag(&hasCopy);
    // The block is read only when its flag is set; if reading it fails, ok turns false and Done
    // drops the whole frame.
    if (ok && hasCopy) {
        CopyData copy;
        ok = r.U64(&copy.dwData) && r.Bytes(kMaxCopyData, &copy.bytes);
        f.copyData = std::move(copy);
    }
    return Done(r, ok, std::move(f));
}

std::optional<SendReply> DecodeSendReply(std::string_view payload) {
    Reader r(payload);
    SendReply f;
    std::uint64_t result = 0;
    const bool ok = r.U64(&f.id) && r.U32(&f.error) && r.U64(&result);
    f.result = static_cast<std::int64_t>(result);
    return Done(r, ok, std::move(f));
}

std::optional<Call> DecodeCall(std::string_view payload) {
    Reader r(payload);
    Call f;
    std::uint8_t kind = 0;
    std::uint32_t argument = 0;
    const bool ok = r.U64(&f.id) && r.U64(&f.window) && r.U8(&kind) &&
                    kind >= static_cast<std::uint8_t>(CallKind::GetProp) &&
                    kind <= static_cast<std::uint8_t>(CallKind::SetForeground) && r.U32(&argument) &&
                    r.Bytes(kMaxName, &f.name);
    f.kind = static_cast<CallKind>(kind);
    f.argument = static_cast<std::int32_t>(argument);
    return Done(r, ok, std::move(f));
}

}  // namespace ui::wire
