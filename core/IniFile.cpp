#include "core/IniFile.h"

#include <climits>

#include "core/Logger.h"
#include "platform/base/LastError.h"
#include "platform/sys/Profile.h"

namespace {

constexpr int kMaxStringChars = 4095;
constexpr int kMaxNumberChars = 31;

// A leading decimal number as the C library reads one: blanks, an optional sign, then digits; 0 when there
// are none, and the nearest int when the number does not fit.
int ParseLeadingInt(const CString& value) {
    const std::wstring_view text = value.view().substr(0, kMaxNumberChars);
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - L'0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1) magnitude = static_cast<long long>(INT_MAX) + 1;
    }
    const long long number = negative ? -magnitude : magnitude;
    if (number > INT_MAX) return INT_MAX;
    return static_cast<int>(number);
}

}  // namespace

BOOL CIniFile::ReadString(const wchar_t* section, const wchar_t* key, CString& out) const {
    out.Empty();
    CString value;
    if (!profile::ReadString(m_path, section, key, value)) return FALSE;
    if (value.GetLength() > kMaxStringChars) value = value.Left(kMaxStringChars);
    out = value;
    return out.IsEmpty() ? FALSE : TRUE;
}

void CIniFile::ReadInt(const wchar_t* section, const wchar_t* key, int& out) const {
    ReadIntDefault(section, key, out, 0);
}

void CIniFile::ReadIntDefault(const wchar_t* section, const wchar_t* key, int& out, int defaultValue) const {
    CString value;
    out = ReadString(section, key, value) ? ParseLeadingInt(value) : defaultValue;
}

int CIniFile::ReadIntOr(const wchar_t* section, const wchar_t* key, int& out, int defaultValue) const {
    ReadIntDefault(section, key, out, defaultValue);
    return out;
}

void CIniFile::ReadShort(const wchar_t* section, const wchar_t* key, short& out) const {
    int value = 0;
    ReadInt(section, key, value);
    out = static_cast<short>(value);
}

void CIniFile::ReadBool(const wchar_t* section, const wchar_t* key, int& out, int defaultValue) const {
    CString value;
    out = ReadString(section, key, value) ? (ParseLeadingInt(value) > 0 ? 1 : 0) : defaultValue;
}

BOOL CIniFile::WriteString(const wchar_t* section, const wchar_t* key, const wchar_t* value) const {
    if (m_batching) {
        profile::Edit edit{section ? CString(section) : CString(), std::nullopt, std::nullopt};
        if (key) edit.key.emplace(key);
        if (value) edit.value.emplace(value);
        m_batch.push_back(std::move(edit));
        return TRUE;
    }
    if (profile::WriteString(m_path, section, key, value)) return TRUE;
    // The value is left out of the line: some keys hold account data.
    const DWORD error = GetLastError();
    if (m_writeFailures++ == 0) m_firstWriteError = error;
    if (m_quietWrites) return FALSE;
    LOG_AT(LOG_ERROR, "Ini write error<%ls>[%ls]<%ls><%u>.", m_path.GetString(), section ? section : L"",
           key ? key : L"", error);
    return FALSE;
}

BOOL CIniFile::CommitBatch() {
    m_batching = false;
    const std::vector<profile::Edit> batch = std::move(m_batch);
    m_batch.clear();
    const std::size_t failed = profile::WriteStrings(m_path, batch);
    if (failed == 0) return TRUE;
    const DWORD error = GetLastError();
    if (m_writeFailures == 0) m_firstWriteError = error;
    m_writeFailures += static_cast<int>(failed);
    if (!m_quietWrites) {
        LOG_AT(LOG_ERROR, "Ini write error<%ls>: %zu of %zu values not written<%u>.", m_path.GetString(),
               failed, batch.size(), error);
    }
    return FALSE;
}

BOOL CIniFile::WriteInt(const wchar_t* section, const wchar_t* key, int value) const {
    CString text;
    text.Format(L"%d", value);
    return WriteString(section, key, text);
}

BOOL CIniFile::WriteBool(const wchar_t* section, const wchar_t* key, int flag) const {
    return WriteString(section, key, flag ? L"1" : L"0");
}

void CIniFile::ReadSectionKeys(const wchar_t* section, std::vector<CString>& out) const {
    for (CString& key : profile::ReadKeys(m_path, section)) out.push_back(std::move(key));
}

void CIniFile::ReadSectionValues(const wchar_t* section, std::vector<CString>& out) const {
    for (const CString& key : profile::ReadKeys(m_path, section)) {
        CString value;
        if (ReadString(section, key, value)) out.push_back(value);
    }
}
