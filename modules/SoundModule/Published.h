// A value handed from the control side to the audio thread without a lock: the control side prepares a whole
// value (coefficients, a delay) and publishes it; the audio thread takes the newest one at the start of a
// block. Three slots, so that neither side ever waits or sees a value half written. One publishing thread at
// a time (the manager's lock) and one reading thread (the sound layer's).
#pragma once

#include <atomic>

namespace soundmodule {

template <typename T>
class Published {
public:
    explicit Published(const T& initial = T()) : m_slots{initial, initial, initial} {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    // Control side.
    void Publish(const T& value) {
        m_slots[m_back] = value;
        m_back = m_middle.exchange(m_back | kFresh, std::memory_order_acq_rel) & kIndexMask;
    }
    // Audio side: the newest value published. Never blocks or allocates.
    const T& Current() {
        if (m_middle.load(std::memory_order_acquire) & kFresh) {
            m_front = m_middle.exchange(m_front, std::memory_order_acq_rel) & kIndexMask;
        }
        return m_slots[m_front];
    }

private:
    static constexpr int kFresh = 4;
    static constexpr int kIndexMask = 3;
    T m_slots[3];
    int m_back = 0;
    std::atomic<int> m_middle{1};
    int m_front = 2;
};

}  // namespace soundmodule
