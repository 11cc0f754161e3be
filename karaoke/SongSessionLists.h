// ISongSessionLists: the song lists the song session plays from, lent by the panel that shows them (the
// right-hand panel's my-songs page) from the moment its lists are ready until its window goes. Rows are the
// rows of the list shown; the songs are the song store's. UI thread.
#pragma once

#include "lyrics/SongPlayItem.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

struct SongInfo;

class ISongSessionLists {
public:
    virtual ~ISongSessionLists() = default;

    // The play mode (the play-mode menu's command, SONG_MODE_*).
    virtual int GetPlayMode() = 0;
    // Rows of the song list shown.
    virtual int GetShownRowCount() = 0;
    // The current (playing) row of the list; -1 for none. The list keeps it across deletes and moves.
    virtual int GetCurrentRow() = 0;
    virtual void SetCurrentRow(int row) = 0;
    // The record of the current song; null for none.
    virtual const SongInfo* GetCurrentSong() = 0;
    // The song of a row of the list shown becomes the current song; its record, null for a bad row.
    virtual const SongInfo* SelectRowSong(int row) = 0;
    // The name of the playlist shown.
    virtual CString GetShownList() = 0;
    // The songs of a playlist by its name, and its index-th song made the current song (null when none).
    virtual int CountPlaylistSongs(const CString& list) = 0;
    virtual const SongInfo* SelectPlaylistSong(const CString& list, int index) = 0;
    // The playing mark moves from old (when >= 0) to row (when >= 0), with the selection, and row is shown.
    virtual void MovePlayingMark(int oldRow, int row) = 0;
    // Resolves the current song into the song a play request carries; false when it must first be
    // downloaded.
    virtual bool PrepareSongForPlay(SongPlayItem& out) = 0;
    // One more play of the current song in the store.
    virtual void CountPlay() = 0;
    // The window that hears the lyric manager's failure notices for the lists' songs (found lyrics go to the
    // session's own window).
    virtual HWND GetLyricReplyWindow() = 0;
};
