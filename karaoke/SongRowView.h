// What the download queue and the downloads need of the song list that shows the store's songs: the status
// column of a row, the state kept in a row's copy of its record, and the playing row. Each row of the list
// holds a copy of its store record, so a change of state reaches the row only through these calls. Every
// operation has a null default, so the queue and the downloads work, and are tested, without a list. UI
// thread.
#pragma once

#include "lyrics/SongInfo.h"
#include "platform/base/CString.h"

class ISongRowView {
public:
    virtual ~ISongRowView() = default;

    // The first row whose copy has exactly this media text shows text in its status column (column 2) and
    // redraws that cell; a state of 0 or more is stored in the row's copy as well. Nothing when no row
    // shows the song.
    virtual void SetRowStatus(const CString& /*media*/, const CString& /*text*/, int /*state*/) {}
    // The current row of the shown playlist shows text in its status column.
    virtual void SetCurrentRowStatus(const CString& /*text*/) {}
    // The first row with the same name and singer (without regard to case), track arrangement and quality
    // takes the record's state into its copy.
    virtual void SetRowState(const SongInfo& /*song*/) {}
    // True while the list rebuilds its rows; progress texts are dropped then.
    virtual bool IsListBusy() { return false; }
    // The row that plays (-1 none, -2 after a refused play request).
    virtual int GetPlayingRow() { return -1; }
    virtual void SetPlayingRow(int /*row*/) {}
    // The playing row's copy takes the record again (its lyric changed).
    virtual void UpdatePlayingRow(const SongInfo& /*song*/) {}
};
