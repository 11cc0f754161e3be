#include "video/TickPacer.h"

void CTickPacer::Start(std::uint64_t nowMs) {
    m_startMs = nowMs;
    m_next = 1;
    m_lastLatenessMs = 0;
    m_ticks = 0;
    m_missed = 0;
}

bool CTickPacer::TakeTick(std::uint64_t nowMs) {
    if (m_periodMs == 0 || nowMs < NextDeadline()) return false;
    const std::uint64_t latest = (nowMs - m_startMs) / m_periodMs;
    m_missed += latest - m_next;
    m_next = latest + 1;
    m_lastLatenessMs = nowMs - LastDeadline();
    ++m_ticks;
    return true;
}

std::uint32_t CTickPacer::DelayToNext(std::uint64_t nowMs) const {
    const std::uint64_t next = NextDeadline();
    return nowMs >= next ? 0 : static_cast<std::uint32_t>(next - nowMs);
}
