#include "core/LstBuffer.h"

#include <cstring>

LstBuffer::LstBuffer(std::size_t size) : m_data(new std::uint8_t[size]()), m_size(size), m_owns(true) {}

void LstBuffer::Attach(const std::uint8_t* data, std::size_t size) {
    Destroy();
    // Attached data is only read; the cast lets one cursor type serve both directions.
    m_data = const_cast<std::uint8_t*>(data);
    m_size = data != nullptr ? size : 0;
}

void LstBuffer::Destroy() {
    if (m_owns) delete[] m_data;
    m_data = nullptr;
    m_size = 0;
    m_position = 0;
    m_owns = false;
}

std::int32_t LstBuffer::ReadInt32(bool* ok) {
    if (Remaining() < 4) {
        if (ok != nullptr) *ok = false;
        return -1;
    }
    const std::uint8_t* p = m_data + m_position;
    const std::uint32_t value = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                std::uint32_t(p[3]) << 24;
    m_position += 4;
    if (ok != nullptr) *ok = true;
    return static_cast<std::int32_t>(value);
}

int LstBuffer::WriteInt32(std::int32_t value) {
    if (Remaining() < 4) return -1;
    const auto v = static_cast<std::uint32_t>(value);
    std::uint8_t* p = m_data + m_position;
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
    m_position += 4;
    return 0;
}

bool LstBuffer::ReadUnits(char16_t* out, std::size_t count) {
    if (count > Remaining() / 2) return false;
    const std::uint8_t* p = m_data + m_position;
    for (std::size_t i = 0; i < count; ++i) out[i] = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
    m_position += 2 * count;
    return true;
}

bool LstBuffer::WriteUnits(const char16_t* units, std::size_t count) {
    if (count > Remaining() / 2) return false;
    std::uint8_t* p = m_data + m_position;
    for (std::size_t i = 0; i < count; ++i) {
        p[2 * i] = std::uint8_t(units[i]);
        p[2 * i + 1] = std::uint8_t(units[i] >> 8);
    }
    m_position += 2 * count;
    return true;
}
