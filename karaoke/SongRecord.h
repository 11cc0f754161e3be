// What the my-songs page does with one song record (SongInfo, lyrics/SongInfo.h): the blank record and the
// copy, the same-song test, the record's round trip through an entry of the song-list file, and the names of
// the song's files in the download folders. The record's fields map to the file as: name, singer, media,
// lyric, tag, extra (the media digest of scoring songs), list (the playlist), leftVocal, flag (the
// vocal-track arrangement), state, quality, localPath (the linked lyric) and spare (the media key). UI
// thread, except the pure name functions.
#pragma once

#include <memory>

#include "lyrics/SongInfo.h"
#include "platform/base/CString.h"

class CKtvLstFile;
struct KtvLstEntry;

// Download states of a song.
constexpr int SONG_STATE_READY = 0;
constexpr int SONG_STATE_DOWNLOADING = 1;
constexpr int SONG_STATE_WAITING = 2;
constexpr int SONG_STATE_FAILED = 3;
constexpr int SONG_STATE_LOCAL = 4;
constexpr int SONG_STATE_UNUSED = 5;
constexpr int SONG_STATE_INTERRUPTED = 6;  // was downloading when the list was saved

// Vocal-track arrangements (the record's flag).
constexpr int SONG_TRACKS_DEFAULT = 0;
constexpr int SONG_TRACKS_LOCAL = 1;

// Source tags.
inline constexpr wchar_t kSongTagLibrary[] = L"#VexaMTV";
inline constexpr wchar_t kSongTagScoring[] = L"#roziVUV";
inline constexpr wchar_t kSongTagLocal[] = L"VexaMTV";

// The extension a downloaded song gets when its address names none.
inline constexpr wchar_t kSongDefaultExtension[] = L"mp4";

// A scratch record: every text empty, the local track arrangement, every other number 0.
SongInfo MakeBlankSong();
// A full copy on the heap, play count included; what the lyric manager's download command receives.
std::unique_ptr<SongInfo> CloneSong(const SongInfo& song);

// False when either is null. Otherwise the numbers (leftVocal, flag, state, quality) must be equal and the
// texts equal without regard to case; the play count does not count.
bool IsSameSong(const SongInfo* a, const SongInfo* b);

// States 1, 2, 5 and 6: the song still waits for its file.
bool IsPendingDownload(int state);

// Appends the record to the list file; a record in state 1 is set to 6 first, in the record too, since a
// download in progress does not survive the program.
void AddSongEntry(CKtvLstFile& file, SongInfo& song);
// The record an entry holds, as stored (no rule applied).
SongInfo SongFromEntry(const KtvLstEntry& entry);
// The rules of a record read back from the file: without a playlist it is a local song of currentList
// (state 4, quality 0); a scoring song ("#roziVUV", exact case) is complete with quality 3; state 1
// becomes 6.
void ApplyLoadedSongRules(SongInfo& song, const CString& currentList);

// The download file of a library song in the song download folder (MakeSongFileName): the extension is the
// media address's, or kSongDefaultExtension when it names none. Tag and track arrangement do not take part.
// out (may be null) receives the name, empty when none can be made. True only when the file exists and its
// partial-download side file ("<file>.cfg") does not.
bool MakeDownloadFilePath(const CString& tag, const CString& name, const CString& singer,
                          const CString& media, int trackMode, int quality, CString* out);
// The song's file: a local song's own path (true when it exists), else the download file as above. False for
// a null record.
bool GetSongFilePath(const SongInfo* song, CString* out);
// The lyric file of a downloaded song in the lyric download folder, named as the lyric manager names it.
CString MakeSongLyricFilePath(const SongInfo& song);
