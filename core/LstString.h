// LstString: the counted UTF-16 string of the list files. In a file it is an int32 count of 16-bit units
// (the terminating zero included when the writer stored one) followed by the units; in memory the count and a
// copy of the units. A value type; one thread per object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/LstBuffer.h"
#include "platform/base/CString.h"

class LstString {
public:
    LstString() = default;
    LstString(const LstString& other) { Assign(other.m_units.get(), other.m_count); }
    LstString& operator=(const LstString& other);
    // A moved-from string is empty, so its count never outlives its units.
    LstString(LstString&& other) noexcept
        : m_units(std::move(other.m_units)), m_count(std::exchange(other.m_count, 0)) {}
    LstString& operator=(LstString&& other) noexcept;
    ~LstString() = default;

    // Replaces the units by a copy of count units (count 0 or null data: empty).
    void Assign(const char16_t* units, int count);
    // The text with its terminating zero stored in the count, as the effect lists keep their strings.
    // A character in the surrogate range (a lone surrogate that ToCString kept) is stored as that unit.
    void AssignText(const CString& value);
    // Pointer to the units from index i, or null when i is not below the count.
    const char16_t* GetAt(int i) const;
    int GetCount() const { return m_count; }
    // The units up to the first zero (or the count) as wide text; a lone surrogate keeps its value, so that
    // AssignText gives back the units a file held.
    CString ToCString() const;

    // The count, then that many units. -1 (and the string unchanged) on short data or a negative count.
    [[nodiscard]] int Read(LstBuffer& buffer);
    // -1 when the buffer has no room left for the whole string.
    [[nodiscard]] int Write(LstBuffer& buffer) const;
    // 4 + 2 x count bytes.
    std::size_t StoredSize() const { return 4 + 2 * std::size_t(m_count); }

private:
    std::unique_ptr<char16_t[]> m_units;
    int m_count = 0;
};
