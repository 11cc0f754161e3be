// LstBuffer: a bounded byte cursor over one memory block, the reader and writer of the program's small list
// files (little-endian 32-bit numbers and counted UTF-16 strings, see LstString.h). A reader attaches to the
// caller's bytes without owning them; a writer owns a new block of a fixed size. Every read and write checks
// the bytes that remain, so a short or crafted file can never move the cursor past the block. One thread per
// object.
#pragma once

#include <cstddef>
#include <cstdint>

class LstBuffer {
public:
    LstBuffer() = default;
    // A writer over a new zero-filled block of size bytes that the buffer owns.
    explicit LstBuffer(std::size_t size);
    ~LstBuffer() { Destroy(); }
    LstBuffer(const LstBuffer&) = delete;
    LstBuffer& operator=(const LstBuffer&) = delete;

    // Reads the caller's bytes from position 0; the caller keeps them alive while the buffer is used.
    void Attach(const std::uint8_t* data, std::size_t size);
    // Frees the block when owned and leaves an empty buffer.
    void Destroy();

    std::uint8_t* GetData() const { return m_data; }
    std::size_t GetSize() const { return m_size; }
    std::size_t GetPosition() const { return m_position; }
    std::size_t Remaining() const { return m_size - m_position; }

    // A little-endian int32, or -1 (cursor unchanged) when fewer than 4 bytes remain; ok tells the two apart.
    std::int32_t ReadInt32(bool* ok = nullptr);
    // -1 (nothing written) when fewer than 4 bytes remain, else 0.
    int WriteInt32(std::int32_t value);
    // count little-endian 16-bit units; false (cursor unchanged) when fewer than 2 x count bytes remain.
    bool ReadUnits(char16_t* out, std::size_t count);
    bool WriteUnits(const char16_t* units, std::size_t count);

private:
    std::size_t m_position = 0;
    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_owns = false;
};
