// Paces the frame tick to absolute deadlines: deadline n is the start plus n periods, so neither the time a
// tick takes nor a timer that fires late moves the ticks after it. A late tick serves the latest deadline
// that has passed; the deadlines it missed are counted, never made up with extra ticks. The thread that runs
// the tick owns it.
#pragma once

#include <cstdint>

class CTickPacer {
public:
    explicit CTickPacer(std::uint32_t periodMs) : m_periodMs(periodMs) {}

    // The first deadline comes one period after nowMs.
    void Start(std::uint64_t nowMs);
    // The timer fired at nowMs: true when a deadline has come. The tick serves the latest deadline up to
    // nowMs; earlier ones not yet served count as missed.
    bool TakeTick(std::uint64_t nowMs);
    // Milliseconds from nowMs to the next deadline; 0 when it has passed.
    std::uint32_t DelayToNext(std::uint64_t nowMs) const;

    std::uint64_t NextDeadline() const { return m_startMs + m_next * m_periodMs; }
    // The deadline the last tick served (the start before the first tick), and how many periods after the
    // start it lies.
    std::uint64_t LastDeadline() const { return m_startMs + (m_next - 1) * m_periodMs; }
    std::uint64_t LastDeadlineIndex() const { return m_next - 1; }
    // How late the last tick came after its deadline.
    std::uint64_t LastLatenessMs() const { return m_lastLatenessMs; }
    std::uint64_t Ticks() const { return m_ticks; }
    std::uint64_t MissedDeadlines() const { return m_missed; }

private:
    std::uint64_t m_periodMs;
    std::uint64_t m_startMs = 0;
    std::uint64_t m_next = 1;  // the index of the next deadline
    std::uint64_t m_lastLatenessMs = 0;
    std::uint64_t m_ticks = 0;
    std::uint64_t m_missed = 0;
};
