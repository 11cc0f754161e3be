#include "webpages/SongAddGate.h"

SongAddGate::Verdict SongAddGate::Judge(bool byUser, bool shown, DWORD now) {
    if (!byUser) return Verdict::NotByUser;
    if (!shown) return Verdict::NotShown;
    while (!m_added.empty() && now - m_added.front() >= kWindowMs) m_added.pop_front();
    if (m_added.size() >= kMaxSongs) return Verdict::TooFast;
    m_added.push_back(now);
    return Verdict::Added;
}
