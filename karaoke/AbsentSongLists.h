// CAbsentSongLists: the song lists the song drive plays from while no panel lends it its own: no row, no
// song and no playlist, in loop mode; nothing can be marked, counted or played, and no window hears the
// lyric lookups. The song session hands these to its drive between a panel's lists; a test's host derives
// from it and answers only what it watches. UI thread.
#pragma once

#include "karaoke/SongSessionLists.h"

class CAbsentSongLists : public ISongSessionLists {
public:
    int GetPlayMode() override;
    int GetShownRowCount() override { return 0; }
    int GetCurrentRow() override { return -1; }
    void SetCurrentRow(int) override {}
    const SongInfo* GetCurrentSong() override { return nullptr; }
    const SongInfo* SelectRowSong(int) override { return nullptr; }
    CString GetShownList() override { return CString(); }
    int CountPlaylistSongs(const CString&) override { return 0; }
    const SongInfo* SelectPlaylistSong(const CString&, int) override { return nullptr; }
    void MovePlayingMark(int, int) override {}
    bool PrepareSongForPlay(SongPlayItem&) override { return false; }
    void CountPlay() override {}
    HWND GetLyricReplyWindow() override { return nullptr; }
};
