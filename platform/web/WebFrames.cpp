#include "platform/web/WebFrames.h"

#include <cstring>

namespace web {

namespace {

enum class Kind { Number, Flag, Url, Text, Name };

struct Rule {
    FrameType type;
    std::vector<Kind> fields;
};

const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules = {
        {FrameType::Embed, {Kind::Number, Kind::Number, Kind::Number}},
        {FrameType::Resize, {Kind::Number, Kind::Number}},
        {FrameType::Navigate, {Kind::Url}},
        {FrameType::GoBack, {}},
        {FrameType::Refresh, {}},
        {FrameType::Quit, {}},
        {FrameType::Options, {Kind::Flag, Kind::Number}},
        {FrameType::ElementText, {Kind::Number, Kind::Name}},
        {FrameType::RunFunction, {Kind::Number, Kind::Name}},
        {FrameType::Decide, {Kind::Number, Kind::Flag}},
        {FrameType::Ready, {Kind::Number}},
        {FrameType::BeforeNavigate, {Kind::Number, Kind::Url, Kind::Flag}},
        {FrameType::NavigateComplete, {Kind::Url, Kind::Text}},
        {FrameType::ElementTextAnswer, {Kind::Number, Kind::Flag, Kind::Text}},
        {FrameType::NewWindow, {Kind::Url}},
        {FrameType::EnterDown, {}},
        {FrameType::Gone, {}},
        {FrameType::FunctionDone, {Kind::Number, Kind::Flag}},
    };
    return rules;
}

const Rule* RuleOf(FrameType type) {
    for (const Rule& rule : Rules()) {
        if (rule.type == type) return &rule;
    }
    return nullptr;
}

bool FieldFits(Kind kind, const std::string& field) {
    std::uint64_t number = 0;
    switch (kind) {
        case Kind::Number:
            return ParseNumber(field, &number) && number <= 0xFFFFFFFFull;
        case Kind::Flag:
            return field == "0" || field == "1";
        case Kind::Url:
            return field.size() <= kMaxUrlBytes && IsValidUtf8(field);
        case Kind::Text:
            return field.size() <= kMaxTextBytes && IsValidUtf8(field);
        case Kind::Name:
            return !field.empty() && field.size() <= kMaxNameBytes && IsValidUtf8(field);
    }
    return false;
}

void PutU32(std::string* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t GetU32(const char* bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

}  // namespace

bool IsPageFunction(const std::string& name) {
    for (const char* known : kPageFunctions) {
        if (name == known) return true;
    }
    return false;
}

bool ParseNumber(const std::string& field, std::uint64_t* value) {
    if (field.empty() || field.size() > 19) return false;
    std::uint64_t result = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
        result = result * 10 + static_cast<std::uint64_t>(c - '0');
    }
    *value = result;
    return true;
}

bool IsValidUtf8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        if (lead == 0) return false;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + extra >= size) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

bool IsValidFrame(const Frame& frame) {
    const Rule* rule = RuleOf(frame.type);
    if (rule == nullptr || rule->fields.size() != frame.fields.size()) return false;
    std::size_t total = 2;
    for (std::size_t i = 0; i < frame.fields.size(); ++i) {
        if (!FieldFits(rule->fields[i], frame.fields[i])) return false;
        total += 4 + frame.fields[i].size();
    }
    if (frame.type == FrameType::RunFunction && !IsPageFunction(frame.fields[1])) return false;
    return total <= kMaxFrameBytes;
}

std::string EncodeFrame(const Frame& frame) {
    if (!IsValidFrame(frame)) return {};
    std::string body;
    const auto type = static_cast<std::uint16_t>(frame.type);
    body.push_back(static_cast<char>(type & 0xFF));
    body.push_back(static_cast<char>(type >> 8));
    for (const std::string& field : frame.fields) {
        PutU32(&body, static_cast<std::uint32_t>(field.size()));
        body += field;
    }
    std::string out;
    PutU32(&out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

bool FrameReader::Feed(const void* data, std::size_t size) {
    if (m_broken) return false;
    m_buffer.append(static_cast<const char*>(data), size);
    while (m_buffer.size() >= 4) {
        const std::uint32_t length = GetU32(m_buffer.data());
        if (length < 2 || length > kMaxFrameBytes) {
            m_broken = true;
            return false;
        }
        if (m_buffer.size() - 4 < length) break;
        const char* body = m_buffer.data() + 4;
        Frame frame;
        frame.type = static_cast<FrameType>(static_cast<unsigned char>(body[0]) |
                                            (static_cast<unsigned char>(body[1]) << 8));
        std::size_t at = 2;
        while (at < length) {
            if (length - at < 4 || frame.fields.size() >= 8) {
                m_broken = true;
                return false;
            }
            const std::uint32_t fieldLength = GetU32(body + at);
            at += 4;
            if (fieldLength > length - at) {
                m_broken = true;
                return false;
            }
            frame.fields.emplace_back(body + at, fieldLength);
            at += fieldLength;
        }
        if (!IsValidFrame(frame)) {
            m_broken = true;
            return false;
        }
        m_ready.push_back(std::move(frame));
        m_buffer.erase(0, 4 + length);
    }
    return true;
}

bool FrameReader::Next(Frame* frame) {
    if (m_taken >= m_ready.size()) {
        m_ready.clear();
        m_taken = 0;
        return false;
    }
    *frame = std::move(m_ready[m_taken++]);
    return true;
}

}  // namespace web
