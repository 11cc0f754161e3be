// Private to platform/mfc: the tokens of the resource-script text that dialog templates and menus are
// written in (names, numbers with an optional L, strings with "" and \" escapes, commas, "|", BEGIN/END or
// braces; // and /* */ comments; a UTF-8 byte-order mark is skipped). Any thread; one lexer per text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace mfc::detail {

enum class Tok { End, Name, Number, String, Comma, Bar, Open, Close };

struct Token {
    Tok kind = Tok::End;
    std::string text;  // names as written; strings decoded (UTF-8)
    std::int64_t number = 0;
    int line = 1;
};

// Reads one token at a time; the line of each token is kept for error messages.
class Lexer {
public:
    explicit Lexer(std::string_view text) : m_text(text) {}

    // False with the reason in error on a malformed token.
    bool Next(Token* token, std::string* error) {
        SkipSpace();
        token->line = m_line;
        token->text.clear();
        if (m_pos >= m_text.size()) {
            token->kind = Tok::End;
            return true;
        }
        const char c = m_text[m_pos];
        if (c == ',') return Single(token, Tok::Comma);
        if (c == '|') return Single(token, Tok::Bar);
        if (c == '{') return Single(token, Tok::Open);
        if (c == '}') return Single(token, Tok::Close);
        if (c == '"') return ReadString(token, error);
        if (IsDigit(c) || ((c == '-' || c == '+') && m_pos + 1 < m_text.size() && IsDigit(m_text[m_pos + 1])))
            return ReadNumber(token, error);
        if (IsNameStart(c)) {
            const std::size_t start = m_pos;
            while (m_pos < m_text.size() && (IsNameStart(m_text[m_pos]) || IsDigit(m_text[m_pos]))) ++m_pos;
            token->kind = Tok::Name;
            token->text.assign(m_text.substr(start, m_pos - start));
            if (token->text == "BEGIN") token->kind = Tok::Open;
            if (token->text == "END") token->kind = Tok::Close;
            return true;
        }
        *error = std::string("unexpected character '") + c + "'";
        return false;
    }

    int Line() const { return m_line; }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsNameStart(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '#';
    }

    bool Single(Token* token, Tok kind) {
        token->kind = kind;
        ++m_pos;
        return true;
    }

    void SkipSpace() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\n') {
                ++m_line;
                ++m_pos;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++m_pos;
            } else if (m_text.compare(m_pos, 2, "//") == 0) {
                while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
            } else if (m_text.compare(m_pos, 2, "/*") == 0) {
                m_pos += 2;
                while (m_pos < m_text.size() && m_text.compare(m_pos, 2, "*/") != 0) {
                    if (m_text[m_pos] == '\n') ++m_line;
                    ++m_pos;
                }
                m_pos = std::min(m_text.size(), m_pos + 2);
            } else if (m_pos == 0 && m_text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
                m_pos = 3;  // a UTF-8 byte-order mark
            } else {
                return;
            }
        }
    }

    bool ReadNumber(Token* token, std::string* error) {
        bool negative = false;
        if (m_text[m_pos] == '-' || m_text[m_pos] == '+') negative = m_text[m_pos++] == '-';
        std::uint64_t value = 0;
        int base = 10;
        if (m_text.compare(m_pos, 2, "0x") == 0 || m_text.compare(m_pos, 2, "0X") == 0) {
            base = 16;
            m_pos += 2;
        }
        const std::size_t start = m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0) break;
            value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
            if (value > 0xFFFFFFFFull) {
                *error = "number out of range";
                return false;
            }
            ++m_pos;
        }
        if (m_pos == start) {
            *error = "malformed number";
            return false;
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'L' || m_text[m_pos] == 'l')) ++m_pos;
        token->kind = Tok::Number;
        token->number = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
        return true;
    }

    bool ReadString(Token* token, std::string* error) {
        ++m_pos;
        std::string out;
        while (true) {
            if (m_pos >= m_text.size() || m_text[m_pos] == '\n') {
                *error = "unterminated string";
                return false;
            }
            const char c = m_text[m_pos++];
            if (c == '"') {
                if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                    out += '"';
                    ++m_pos;
                    continue;
                }
                break;
            }
            if (c == '\\' && m_pos < m_text.size()) {
                const char e = m_text[m_pos++];
                switch (e) {
                    case 'n':
                        out += '\n';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case '\\':
                        out += '\\';
                        break;
                    case '"':
                        out += '"';
                        break;
                    default:
                        *error = std::string("unknown escape \\") + e;
                        return false;
                }
                continue;
            }
            out += c;
        }
        token->kind = Tok::String;
        token->text = std::move(out);
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line = 1;
};

}  // namespace mfc::detail
