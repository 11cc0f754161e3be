// A ring of interleaved 16-bit frames between one producer thread and one consumer thread, without locks: the
// audio thread reads or writes it without waiting. Capacity is a power of two in frames, fixed at
// construction.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace soundmodule {

class SampleRing {
public:
    SampleRing(int capacityFrames, int channels)
        : m_channels(channels),
          m_capacity(RoundUp(capacityFrames)),
          m_data(static_cast<std::size_t>(m_capacity) * channels) {}
    SampleRing(const SampleRing&) = delete;
    SampleRing& operator=(const SampleRing&) = delete;

    int Capacity() const { return static_cast<int>(m_capacity); }
    int Available() const {
        return static_cast<int>(m_write.load(std::memory_order_acquire) - m_read.load());
    }
    int Space() const { return Capacity() - Available(); }
    std::uint64_t WriteIndex() const { return m_write.load(std::memory_order_acquire); }
    std::uint64_t ReadIndex() const { return m_read.load(std::memory_order_acquire); }

    // Producer: the frames that fitted.
    int Write(const std::int16_t* samples, int frames) {
        const std::uint64_t write = m_write.load(std::memory_order_relaxed);
        const int take = std::min(frames, static_cast<int>(m_capacity - (write - m_read.load())));
        Copy(write, take, [&](std::int16_t* to, int offset, int count) {
            std::memcpy(to, samples + static_cast<std::size_t>(offset) * m_channels,
                        static_cast<std::size_t>(count) * m_channels * sizeof(std::int16_t));
        });
        m_write.store(write + take, std::memory_order_release);
        return take;
    }

    // Consumer: the frames read (null out discards them).
    int Read(std::int16_t* out, int frames) {
        const std::uint64_t read = m_read.load(std::memory_order_relaxed);
        const int take = std::min(frames, static_cast<int>(m_write.load(std::memory_order_acquire) - read));
        if (out) {
            Copy(read, take, [&](std::int16_t* from, int offset, int count) {
                std::memcpy(out + static_cast<std::size_t>(offset) * m_channels, from,
                            static_cast<std::size_t>(count) * m_channels * sizeof(std::int16_t));
            });
        }
        m_read.store(read + take, std::memory_order_release);
        return take;
    }

    // Consumer: drops what was written before index; the frames dropped.
    int DiscardTo(std::uint64_t index) {
        const std::uint64_t read = m_read.load(std::memory_order_relaxed);
        if (index <= read) return 0;
        return Read(nullptr, static_cast<int>(std::min<std::uint64_t>(index - read, m_capacity)));
    }

private:
    static std::uint32_t RoundUp(int frames) {
        std::uint32_t capacity = 1;
        while (capacity < static_cast<std::uint32_t>(frames)) capacity <<= 1;
        return capacity;
    }
    // Calls part(slot, offset into the caller's block, frames) for the one or two stretches from index.
    template <typename Part>
    void Copy(std::uint64_t index, int frames, Part part) {
        const std::uint32_t start = static_cast<std::uint32_t>(index) & (m_capacity - 1);
        const int first = std::min<int>(frames, static_cast<int>(m_capacity - start));
        if (first > 0) part(m_data.data() + static_cast<std::size_t>(start) * m_channels, 0, first);
        if (frames > first) part(m_data.data(), first, frames - first);
    }

    const int m_channels;
    const std::uint32_t m_capacity;
    std::vector<std::int16_t> m_data;
    alignas(64) std::atomic<std::uint64_t> m_write{0};
    alignas(64) std::atomic<std::uint64_t> m_read{0};
};

}  // namespace soundmodule
