// How songs enter the my-songs page: the record a tagged library text describes, the record of a local
// audio file with the lyric file found for it, the audio files a drop accepts and the duplicate test. Pure
// functions apart from the file-existence checks; any thread.
#pragma once

#include <optional>

#include "lyrics/SongInfo.h"
#include "platform/base/CString.h"

class CSongStore;

// A playlist takes no song while it shows this many.
constexpr int kMaxSongsPerPlaylist = 200;

// The record of a tagged text "tag;media;lyric;name;singer;vocal word[;digest...];quality" for the playlist;
// nothing for fewer than six parts, or when a text of the record would pass its bound (SongTextsFit). With
// six parts the quality is part 5 (a vocal word, so 0). The quality is the leading decimal digits of the last
// part, 0 without any and when they do not fit an int; "/" in the singer becomes "／"; the digest is kept
// only for the scoring tag (exact case). The song waits for its download (state 2).
std::optional<SongInfo> ParseTaggedSong(const CString& text, const CString& playlist);
// True when every text of the record is within its bound: kMaxSongAddressLength for the media, lyric,
// linked-lyric and spare fields, kMaxSongTextLength for the others.
bool SongTextsFit(const SongInfo& song);
// The media key of an address: its last folder name, "/" and its file name.
CString MakeMediaKey(const CString& url);

// The record of a local audio file for the playlist; its lyric is FindLyricFile with the lyric download
// folder and the file's title.
SongInfo MakeLocalSong(const CString& path, const CString& playlist);
// The lyric file of a local song, the first that exists (exactly; names may hold '*' and '?') of: the media
// path with ".ksc" in place of its extension; lyricBase + ".ksc", ".rar", ".yxlrc", ".lrc"; the media path
// with ".yxlrc", then ".lrc". None: lyricBase + ".ksc".
CString FindLyricFile(const CString& mediaPath, const CString& lyricBase);
// The audio files a drop adds: "mp3", "sta", "wma", "st4", "aac", "ape", "flac", "m4a", "ogg", "wav" without
// regard to case.
bool IsAcceptedAudioFile(const CString& path);

// The key of a store record with the same name and singer (without case) and the same quality, in any
// playlist; -1 when there is none.
int FindDuplicateSong(const CSongStore& store, const SongInfo& song);
