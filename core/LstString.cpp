#include "core/LstString.h"

#include <algorithm>
#include <string>

LstString& LstString::operator=(const LstString& other) {
    if (this != &other) Assign(other.m_units.get(), other.m_count);
    return *this;
}

LstString& LstString::operator=(LstString&& other) noexcept {
    if (this != &other) {
        m_units = std::move(other.m_units);
        m_count = std::exchange(other.m_count, 0);
    }
    return *this;
}

void LstString::Assign(const char16_t* units, int count) {
    if (units == nullptr || count <= 0) {
        m_units.reset();
        m_count = 0;
        return;
    }
    auto copy = std::make_unique<char16_t[]>(std::size_t(count));
    std::copy(units, units + count, copy.get());
    m_units = std::move(copy);
    m_count = count;
}

void LstString::AssignText(const CString& value) {
    // As UTF-16, except that a lone surrogate (which ToCString keeps as its own value) goes back as the unit
    // it was.
    std::u16string units;
    units.reserve(std::size_t(value.GetLength()) + 1);
    for (const wchar_t wc : value.view()) {
        auto cp = static_cast<char32_t>(wc);
        if (cp > 0x10FFFF) cp = 0xFFFD;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    units.push_back(u'\0');
    Assign(units.data(), int(units.size()));
}

const char16_t* LstString::GetAt(int i) const {
    if (i < 0 || i >= m_count) return nullptr;
    return m_units.get() + i;
}

CString LstString::ToCString() const {
    if (m_count == 0) return CString();
    const char16_t* begin = m_units.get();
    const char16_t* end = std::find(begin, begin + m_count, u'\0');
    std::wstring wide;
    wide.reserve(std::size_t(end - begin));
    for (const char16_t* p = begin; p < end; ++p) {
        const char32_t unit = *p;
        if (unit >= 0xD800 && unit <= 0xDBFF && p + 1 < end && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            wide.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (p[1] - 0xDC00)));
            ++p;
        } else {
            // A lone surrogate stays the value it is, so that a save writes back the unit the file had.
            wide.push_back(static_cast<wchar_t>(unit));
        }
    }
    return CString(std::move(wide));
}

int LstString::Read(LstBuffer& buffer) {
    bool ok = false;
    const std::int32_t count = buffer.ReadInt32(&ok);
    if (!ok || count < 0 || std::size_t(count) > buffer.Remaining() / 2) return -1;
    auto units = std::make_unique<char16_t[]>(std::max<std::size_t>(std::size_t(count), 1));
    if (!buffer.ReadUnits(units.get(), std::size_t(count))) return -1;
    m_units = count > 0 ? std::move(units) : nullptr;
    m_count = count;
    return 0;
}

int LstString::Write(LstBuffer& buffer) const {
    if (buffer.Remaining() < StoredSize()) return -1;
    if (buffer.WriteInt32(m_count) != 0) return -1;
    return buffer.WriteUnits(m_units.get(), std::size_t(m_count)) ? 0 : -1;
}
