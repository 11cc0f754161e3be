/*
 * One mutex covers the flag and both texts, so a reader gets the fields of one song, never a mix
 * of two.
 */
#include "karaoke/CurrentSongNote.h"

#include "lyrics/SongInfo.h"

namespace karaoke {

void CCurrentSongNote::Note(const SongInfo* song) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_has = song != nullptr;
    m_associatedLyric = song != nullptr ? song->localPath : CString();
    m_media = song != nullptr ? song->media : CString();
}

bool CCurrentSongNote::Read(CString& associatedLyric, CString& mediaPath) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without a song the caller's strings keep what they held.
    if (!m_has) return false;
    associatedLyric = m_associatedLyric;
    mediaPath = m_media;
    return true;
}

CCurrentSongNote& CurrentSongNote() {
    static CCurrentSongNote note;
    return note;
}

}  // namespace karaoke
