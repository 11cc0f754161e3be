// The commands of the lyric worker (CLyricMgr), by name and value, for every part that asks it for work:
// the lyric manager's posting helpers, the song player and the window that drives playback. Commands are
// posted at the tail of the worker's queue. Any thread.
#pragma once

// Commands 0 and 3 take the song about to play: 0 fetches its lyric address and saves it under its lyric
// name; 3 loads its lyric file, or looks one up online with its media file's tags when the file is not there.
constexpr int LYRIC_CMD_LOAD_SONG_LYRIC = 0;      // param: heap SongPlayItem; data: owner window
constexpr int LYRIC_CMD_CLEAR = 1;                // no payload
constexpr int LYRIC_CMD_DOWNLOAD_SONG_LYRIC = 2;  // param: heap SongInfo; data: owner window
constexpr int LYRIC_CMD_PROCESS_LOAD_LYRIC = 3;   // param: heap SongPlayItem; data: owner window
constexpr int LYRIC_CMD_LOAD_FILE = 4;            // param: heap LyricFileLoad; data: owner window
