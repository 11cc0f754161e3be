/*
 * Defined out of line, so the header does not need SONG_MODE_LOOP's declaration.
 */
#include "karaoke/AbsentSongLists.h"

#include "karaoke/SongPlayback.h"

int CAbsentSongLists::GetPlayMode() {
    return SONG_MODE_LOOP;
}
