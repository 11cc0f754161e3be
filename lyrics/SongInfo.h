// SongInfo: the song record the right-hand panel keeps for each row of its song lists, as far as the lyric
// parts read it. The panel hands a heap copy to the lyric manager's download command, which deletes it. A
// value type; one thread at a time.
#pragma once

#include "platform/base/CString.h"

// Song qualities that name a lyric file differently.
constexpr int SONG_QUALITY_LOCAL = 0;
constexpr int SONG_QUALITY_HD = 2;
constexpr int SONG_QUALITY_SCORING = 3;
constexpr int SONG_QUALITY_SUPER_A = 5;
constexpr int SONG_QUALITY_SUPER_B = 6;

// The longest texts a song takes from outside the program (a peer's copied song, a page's song link, a
// found or linked lyric), in characters: names, singers and the other short texts, and addresses and paths
// (a path on this system is at most 4096 bytes). Longer ones are refused where they enter, so that one song
// cannot make the list file larger than its loader takes.
constexpr int kMaxSongTextLength = 1024;
constexpr int kMaxSongAddressLength = 4096;

struct SongInfo {
    CString name;
    CString singer;
    CString media;  // the media address or path
    CString lyric;  // the song's lyric address or path
    int flag = 0;
    CString tag;  // the source tag, such as "#VexaMTV"
    CString extra;
    CString list;
    int state = 0;
    int quality = 0;
    CString spare;
    // The associated-lyric field: the saved lyric location while a local lyric is linked, a lyric the user
    // attached, "Second" after a failed automatic lookup, empty otherwise.
    CString localPath;
    // 1 when the singer's vocal is on the left channel; stored in the list file's first number.
    int leftVocal = 0;
    // Plays counted since start; never saved.
    int playCount = 0;
};
