// SongPlayItem: one song as it goes out to be played, resolved once from its record where the song is
// prepared: where its media and its lyric are, the song file the player opens, the names its downloaded
// files go by, and the record's vocal channel, track arrangement and source tag. The playback drive, the
// playback worker and the lyric manager read its fields as they stand, so a location that holds a ',' (a
// local file's path may) reaches each of them whole. A value type; one thread at a time.
#pragma once

#include "platform/base/CString.h"

struct SongPlayItem {
    // The media location: the download address of a library song, the path of a local file or a test file.
    CString media;
    // The lyric location: a download address, or the path of a lyric file; empty when the song has none.
    CString lyric;
    // The name the song's lyric is saved under in the lyric download folder (a library song's lyric to
    // fetch); empty when the lyric location is a file already.
    CString lyricName;
    // The file the player opens; empty when the song names none.
    CString songFile;
    // The song file's name without folder and extension: its scoring pitch file is "<baseName>.dat" in the
    // lyric download folder.
    CString baseName;
    int leftVocal =
        0;  // 1 when the singer's vocal is on the left channel; 0 for a file played as an MTV item
    int trackMode = 0;  // 1 a local media file; 2 and 3 special open modes; 0 a downloaded song
    CString tag;        // the source tag, such as "#VexaMTV" or "#roziVUV"
};
