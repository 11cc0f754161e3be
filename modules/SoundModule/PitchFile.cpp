#include "modules/SoundModule/PitchFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/base/PlatformLog.h"

namespace soundmodule {

void PitchData::Wire() {
    m_words.clear();
    m_rows.clear();
    for (const WordSpan& span : m_wordSpans)
        m_words.push_back(GradeWord{span.start, span.end, m_text.data() + span.firstUnit,
                                    static_cast<std::int32_t>(span.length)});
    for (const RowSpan& span : m_rowSpans)
        m_rows.push_back(GradeRow{span.start, span.end,
                                  span.wordCount ? m_words.data() + span.firstWord : nullptr,
                                  static_cast<std::int32_t>(span.wordCount),
                                  span.noteCount ? m_notes.data() + span.firstNote : nullptr,
                                  static_cast<std::int32_t>(span.noteCount)});
    m_data = SongGradeData{};
    m_data.rows = m_rows.empty() ? nullptr : m_rows.data();
    m_data.rowCount = static_cast<std::int32_t>(m_rows.size());
    m_data.noteCount = static_cast<std::int32_t>(m_notes.size());
    if (!m_rows.empty()) m_data.firstStart = m_rows.front().start;
    for (const GradeRow& row : m_rows) m_data.lastEnd = std::max(m_data.lastEnd, row.end);
    if (!m_notes.empty()) {
        m_data.pitchMax = m_data.pitchMin = m_notes.front().pitch;
        for (const GradeNote& note : m_notes) {
            m_data.pitchMax = std::max(m_data.pitchMax, note.pitch);
            m_data.pitchMin = std::min(m_data.pitchMin, note.pitch);
        }
    }
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Takes the next field (up to a blank) from rest.
std::string_view TakeField(std::string_view& rest) {
    std::size_t at = 0;
    while (at < rest.size() && IsBlank(rest[at])) ++at;
    std::size_t end = at;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    std::string_view field = rest.substr(at, end - at);
    rest.remove_prefix(end);
    return field;
}

bool ParseTime(std::string_view field, std::uint32_t& value) {
    if (field.empty() || field.size() > 9) return false;
    std::uint32_t result = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
        result = result * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (result > kPitchMaxTimeMs) return false;
    value = result;
    return true;
}

bool ParsePitch(std::string_view field, float& value) {
    if (field.empty() || field.size() > 32) return false;
    const std::string copy(field);
    char* end = nullptr;
    const double parsed = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(parsed) || parsed < 0.0 || parsed > 127.0)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

// Strict UTF-8 to UTF-16; false for a malformed sequence, an overlong form or a surrogate.
bool AppendUtf16(std::string_view text, std::u16string& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char lead = s[i];
        char32_t code = 0;
        int extra = 0;
        if (lead < 0x80) {
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            code = lead & 0x1F;
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            code = lead & 0x0F;
            extra = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            code = lead & 0x07;
            extra = 3;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= n && extra > 0) return false;
        for (int k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += 1 + static_cast<std::size_t>(extra);
    }
    return true;
}

}  // namespace

class PitchParser {
public:
    std::unique_ptr<PitchData> Parse(std::string_view text, PitchParseError& error) {
        if (text.size() > kPitchFileMaxBytes) return Fail(error, 0, "larger than 4 MiB");
        auto data = std::make_unique<PitchData>();
        int line = 0;
        bool sawHeader = false;
        while (!text.empty()) {
            const std::size_t cut = text.find('\n');
            std::string_view content = text.substr(0, cut);
            text.remove_prefix(cut == std::string_view::npos ? text.size() : cut + 1);
            ++line;
            if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
            if (line == 1 && content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
            if (!sawHeader) {
                if (content != "VEXAPITCH 1") return Fail(error, line, "not a pitch file of version 1");
                sawHeader = true;
                continue;
            }
            std::string_view rest = content;
            const std::string_view keyword = TakeField(rest);
            if (keyword.empty()) continue;
            std::string reason;
            if (keyword == "row") {
                reason = Row(*data, rest);
            } else if (keyword == "word") {
                reason = Word(*data, rest);
            } else if (keyword == "note") {
                reason = Note(*data, rest);
            } else {
                reason = "unknown line";
            }
            if (!reason.empty()) return Fail(error, line, reason);
        }
        if (!sawHeader) return Fail(error, 1, "not a pitch file of version 1");
        data->Wire();
        return data;
    }

private:
    static std::unique_ptr<PitchData> Fail(PitchParseError& error, int line, std::string reason) {
        error.line = line;
        error.reason = std::move(reason);
        return nullptr;
    }

    static std::string Times(std::string_view& rest, std::uint32_t& start, std::uint32_t& end) {
        if (!ParseTime(TakeField(rest), start) || !ParseTime(TakeField(rest), end))
            return "times must be whole ms from 0 to 24 h";
        if (end < start) return "ends before it starts";
        return {};
    }

    static std::string Row(PitchData& data, std::string_view rest) {
        if (data.m_rowSpans.size() >= static_cast<std::size_t>(kPitchMaxRows)) return "more than 2000 rows";
        std::uint32_t start = 0, end = 0;
        std::string reason = Times(rest, start, end);
        if (!reason.empty()) return reason;
        if (!TakeField(rest).empty()) return "extra text after the row";
        if (!data.m_rowSpans.empty() && start < data.m_rowSpans.back().start)
            return "row starts before the row above it";
        data.m_rowSpans.push_back(
            PitchData::RowSpan{start, end, data.m_wordSpans.size(), 0, data.m_notes.size(), 0});
        return {};
    }

    static std::string Word(PitchData& data, std::string_view rest) {
        if (data.m_rowSpans.empty()) return "word before any row";
        PitchData::RowSpan& row = data.m_rowSpans.back();
        if (row.wordCount >= static_cast<std::size_t>(kPitchMaxWordsPerRow))
            return "more than 200 words in a row";
        std::uint32_t start = 0, end = 0;
        std::string reason = Times(rest, start, end);
        if (!reason.empty()) return reason;
        while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
        if (rest.empty()) return "word without text";
        // Checked before decoding, so that a long line is not converted whole.
        if (rest.size() > static_cast<std::size_t>(kPitchMaxWordUnits) * 4)
            return "word longer than 64 units";
        const std::size_t first = data.m_text.size();
        if (!AppendUtf16(rest, data.m_text)) return "word is not UTF-8";
        const std::size_t length = data.m_text.size() - first;
        if (length > static_cast<std::size_t>(kPitchMaxWordUnits)) return "word longer than 64 units";
        data.m_text.push_back(u'\0');
        data.m_wordSpans.push_back(PitchData::WordSpan{start, end, first, length});
        ++row.wordCount;
        return {};
    }

    static std::string Note(PitchData& data, std::string_view rest) {
        if (data.m_rowSpans.empty()) return "note before any row";
        PitchData::RowSpan& row = data.m_rowSpans.back();
        if (row.noteCount >= static_cast<std::size_t>(kPitchMaxNotesPerRow))
            return "more than 500 notes in a row";
        std::uint32_t start = 0, end = 0;
        std::string reason = Times(rest, start, end);
        if (!reason.empty()) return reason;
        float pitch = 0;
        if (!ParsePitch(TakeField(rest), pitch)) return "pitch must be a number from 0 to 127";
        if (!TakeField(rest).empty()) return "extra text after the note";
        if (row.noteCount && static_cast<std::uint32_t>(data.m_notes.back().start) > start)
            return "note starts before the note above it";
        data.m_notes.push_back(
            GradeNote{static_cast<std::int32_t>(start), static_cast<std::int32_t>(end), pitch});
        ++row.noteCount;
        return {};
    }
};

std::unique_ptr<PitchData> ParsePitchText(std::string_view text, PitchParseError& error) {
    return PitchParser().Parse(text, error);
}

std::unique_ptr<PitchData> LoadPitchFile(const char* path) {
    if (!path || !*path) {
        platform_log::Write(platform_log::Level::Error, "Pitch file: no path given.");
        return nullptr;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        platform_log::Write(platform_log::Level::Error, "Pitch file <%s> cannot be opened.", path);
        return nullptr;
    }
    // One byte past the limit tells a file that is too large without reading it whole.
    std::string text(kPitchFileMaxBytes + 1, '\0');
    const std::size_t got = std::fread(text.data(), 1, text.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        platform_log::Write(platform_log::Level::Error, "Pitch file <%s> cannot be read.", path);
        return nullptr;
    }
    text.resize(got);
    PitchParseError error;
    std::unique_ptr<PitchData> data = ParsePitchText(text, error);
    if (!data)
        platform_log::Write(platform_log::Level::Error, "Pitch file <%s> line %d refused: %s.", path,
                            error.line, error.reason.c_str());
    return data;
}

std::string WritePitchText(const std::vector<PitchRowSpec>& rows) {
    std::string out = "VEXAPITCH 1\n";
    char line[128];
    for (const PitchRowSpec& row : rows) {
        std::snprintf(line, sizeof line, "row %u %u\n", row.start, row.end);
        out += line;
        for (const PitchWordSpec& word : row.words) {
            std::snprintf(line, sizeof line, "word %u %u ", word.start, word.end);
            out += line;
            out += word.text;
            out += '\n';
        }
        for (const PitchNoteSpec& note : row.notes) {
            std::snprintf(line, sizeof line, "note %u %u %.3f\n", note.start, note.end, note.pitch);
            out += line;
        }
    }
    return out;
}

}  // namespace soundmodule
