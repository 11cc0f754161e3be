// CString: the program's wide text (wchar_t), with the operations of the class library's string that the
// program uses. Format follows the Windows rules (see Format.h). A value type: any thread may use its own
// copies.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

class CString {
public:
    CString() = default;
    CString(const wchar_t* text) : m_text(text ? text : L"") {}  // NOLINT: implicit as in the class library
    CString(const wchar_t* text, int length);
    CString(wchar_t ch, int repeat = 1);
    CString(const std::wstring& text) : m_text(text) {}        // NOLINT
    CString(std::wstring&& text) : m_text(std::move(text)) {}  // NOLINT
    CString(std::wstring_view text) : m_text(text) {}          // NOLINT
    // Narrow text is UTF-8 (this port's ANSI code page).
    explicit CString(const char* utf8);
    explicit CString(const std::string& utf8) : CString(utf8.c_str()) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const wchar_t* GetString() const { return m_text.c_str(); }
    operator const wchar_t*() const { return m_text.c_str(); }  // NOLINT
    const std::wstring& str() const { return m_text; }
    std::wstring_view view() const { return m_text; }
    std::string ToUtf8() const;

    wchar_t GetAt(int index) const;
    void SetAt(int index, wchar_t ch);
    wchar_t operator[](int index) const { return GetAt(index); }

    CString& operator=(const wchar_t* text);
    CString& operator=(wchar_t ch);
    CString& operator+=(const CString& text);
    CString& operator+=(const wchar_t* text);
    CString& operator+=(wchar_t ch);
    CString& Append(const wchar_t* text) { return *this += text; }
    CString& Append(const wchar_t* text, int length);
    void AppendChar(wchar_t ch) { m_text.push_back(ch); }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, const wchar_t* b) { return CString(a.m_text + (b ? b : L"")); }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString((a ? a : L"") + b.m_text); }
    friend CString operator+(const CString& a, wchar_t b) { return CString(a.m_text + b); }
    friend CString operator+(wchar_t a, const CString& b) { return CString(a + b.m_text); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const wchar_t* b) { return a.m_text == (b ? b : L""); }
    friend auto operator<=>(const CString& a, const CString& b) { return a.m_text <=> b.m_text; }

    // Ordinal comparison, and comparison without case; <0, 0, >0.
    int Compare(const wchar_t* text) const;
    int CompareNoCase(const wchar_t* text) const;

    // Positions are character indexes; -1 when not found.
    int Find(wchar_t ch, int start = 0) const;
    int Find(const wchar_t* sub, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(const wchar_t* chars) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const wchar_t* chars) const;
    CString SpanExcluding(const wchar_t* chars) const;

    CString& MakeLower();
    CString& MakeUpper();
    CString& MakeReverse();
    // Replaces every occurrence; returns how many were replaced.
    int Replace(wchar_t oldCh, wchar_t newCh);
    int Replace(const wchar_t* oldText, const wchar_t* newText);
    int Remove(wchar_t ch);
    int Insert(int index, wchar_t ch);
    int Insert(int index, const wchar_t* text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(wchar_t ch);
    CString& Trim(const wchar_t* chars);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t ch);
    CString& TrimLeft(const wchar_t* chars);
    CString& TrimRight();
    CString& TrimRight(wchar_t ch);
    CString& TrimRight(const wchar_t* chars);

    // The next token after position start, delimited by any of the characters; start moves past it, and
    // becomes -1 when no token is left (the result is then empty).
    CString Tokenize(const wchar_t* delimiters, int& start) const;

    void Format(const wchar_t* format, ...);
    void FormatV(const wchar_t* format, va_list args);
    void AppendFormat(const wchar_t* format, ...);

    // Direct access to the characters: GetBuffer gives room for at least minLength characters and a NUL;
    // ReleaseBuffer takes the length up to the first NUL (or the given length).
    wchar_t* GetBuffer(int minLength = 0);
    wchar_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

private:
    std::wstring m_text;
};

// Hash support, so CString can key unordered containers.
template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept { return std::hash<std::wstring>()(s.str()); }
};
