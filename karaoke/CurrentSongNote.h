// What the lyric manager's worker asks of the song session's current song: whether there is one, its
// associated-lyric field and its media path. The song store is the UI thread's alone, so the session copies
// these here (on the UI thread) whenever it posts a lyric command and whenever a lookup changes the current
// song's lyric fields; the worker reads the copy. Any thread.
#pragma once

#include <mutex>

#include "platform/base/CString.h"

struct SongInfo;

namespace karaoke {

class CCurrentSongNote {
public:
    // Copies song's fields; null: no current song.
    void Note(const SongInfo* song);
    // True when a current song was noted; then its associated-lyric field and media path.
    bool Read(CString& associatedLyric, CString& mediaPath) const;

private:
    mutable std::mutex m_mutex;
    bool m_has = false;
    CString m_associatedLyric;
    CString m_media;
};

// The note of the session's current song, one for the process (the lyric worker may still read it while the
// session stops).
CCurrentSongNote& CurrentSongNote();

}  // namespace karaoke
