/*
 * Turns a tagged library text or the path of a local audio file into a song record, and answers
 * the questions asked around adding one: whether a file is accepted, whether the texts fit and
 * whether the store already holds the song. Both record builders start from a blank record and
 * overwrite the fields they know. The tagged path can refuse its input, while the local path
 * returns a record in every case and takes its lyric from a search on disk. No state is kept
 * between calls, and the store is only read.
 */
#include "karaoke/SongAdding.h"

#include <climits>

#include "core/Logger.h"
#include "core/StringTable.h"
#include "core/TextFunctions.h"
#include "core/UserSettings.h"
#include "karaoke/SongRecord.h"
#include "karaoke/SongStore.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Files.h"

namespace {

constexpr UINT IDS_LOCAL = 864;
constexpr UINT IDS_VOCAL_LEFT = 898;
constexpr UINT IDS_VOCAL_MIDDLE = 899;
constexpr UINT IDS_VOCAL_ENGLISH = 900;
constexpr int kTaggedMinParts = 6;

// Stops at the first character that is not a digit, so "320kbps" gives 320 and "-5" gives 0. The
// bound is tested after each digit, which keeps the long long far from overflow however long the
// text is; "2147483648" gives 0.
int ParseQuality(const CString& text) {
    long long value = 0;
    for (int i = 0; i < text.GetLength() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > INT_MAX) return 0;
    }
    return int(value);
}

// A dot counts only behind the last slash: "/a.b/song" comes back unchanged, while "/a.b/song.mp3"
// loses ".mp3".
CString WithoutExtension(const CString& path) {
    const int dot = path.ReverseFind(L'.');
    const int slash = path.ReverseFind(L'/');
    return dot > slash ? path.Left(dot) : path;
}

}  // namespace

bool SongTextsFit(const SongInfo& song) {
    for (const CString* text : {&song.name, &song.singer, &song.tag, &song.extra, &song.list}) {
        if (text->GetLength() > kMaxSongTextLength) return false;
    }
    for (const CString* text : {&song.media, &song.lyric, &song.localPath, &song.spare}) {
        if (text->GetLength() > kMaxSongAddressLength) return false;
    }
    return true;
}

CString MakeMediaKey(const CString& url) {
    const int last = url.ReverseFind(L'/');
    if (last < 0) return url;
    const CString file = url.Mid(last + 1);
    const CString before = url.Left(last);
    return before.Mid(before.ReverseFind(L'/') + 1) + L"/" + file;
}

std::optional<SongInfo> ParseTaggedSong(const CString& text, const CString& playlist) {
    CStringArray parts;
    SplitString(text, L';', parts);
    const int count = int(parts.GetSize());
    if (count < kTaggedMinParts) return std::nullopt;
    SongInfo song = MakeBlankSong();
    song.tag = parts[0];
    song.media = parts[1];
    song.spare = MakeMediaKey(parts[1]);
    song.lyric = parts[2];
    song.name = parts[3];
    song.singer = parts[4];
    song.singer.Replace(L'/', L'\xFF0F');
    const CString& vocal = parts[5];
    song.flag = SONG_TRACKS_DEFAULT;
    // The vocal word is compared exactly with the texts of the string table. The left word sets
    // only leftVocal and keeps the default flag; a word that matches none of the three changes
    // nothing.
    if (vocal == LoadResString(IDS_VOCAL_LEFT)) {
        song.leftVocal = 1;
    } else if (vocal == LoadResString(IDS_VOCAL_MIDDLE)) {
        song.flag = 2;
    } else if (vocal == LoadResString(IDS_VOCAL_ENGLISH)) {
        song.flag = 3;
    }
    if (count > kTaggedMinParts && song.tag == kSongTagScoring) song.extra = parts[6];
    song.list = playlist;
    song.state = SONG_STATE_WAITING;
    song.quality = ParseQuality(parts[count - 1]);
    // Tested once the record is complete, so the derived media key and the playlist name are
    // measured too.
    if (!SongTextsFit(song)) {
        LOG_AT(LOG_WARNING,
               "A song text of %d characters is refused: a name or singer takes at most %d, an "
               "address %d.",
               text.GetLength(), kMaxSongTextLength, kMaxSongAddressLength);
        return std::nullopt;
    }
    return song;
}

SongInfo MakeLocalSong(const CString& path, const CString& playlist) {
    SongInfo song = MakeBlankSong();
    song.name = path.Mid(path.ReverseFind(L'/') + 1);
    song.singer = LoadResString(IDS_LOCAL);
    song.media = path;
    // The name keeps its extension and only the lyric search uses the bare title: "/m/Song.mp3" is
    // named "Song.mp3" and looks for "Song" in the lyric download folder.
    const CString title = WithoutExtension(song.name);
    song.lyric = FindLyricFile(path, UserSettings::Instance()->GetDownloadLyricPath() + L"/" + title);
    song.flag = SONG_TRACKS_LOCAL;
    song.tag = kSongTagLocal;
    song.list = playlist;
    song.state = SONG_STATE_LOCAL;
    return song;
}

CString FindLyricFile(const CString& mediaPath, const CString& lyricBase) {
    const CString media = WithoutExtension(mediaPath);
    const CString candidates[] = {media + L".ksc",       lyricBase + L".ksc", lyricBase + L".rar",
                                  lyricBase + L".yxlrc", lyricBase + L".lrc", media + L".yxlrc",
                                  media + L".lrc"};
    for (const CString& candidate : candidates) {
        // A folder can bear a candidate's name and also exists as a path, so folders are passed
        // over.
        if (PathFileExists(candidate) && !PathIsDirectory(candidate)) return candidate;
    }
    return lyricBase + L".ksc";
}

bool IsAcceptedAudioFile(const CString& path) {
    const int dot = path.ReverseFind(L'.');
    if (dot < 0 || dot < path.ReverseFind(L'/')) return false;
    const CString ext = path.Mid(dot + 1);
    for (const wchar_t* accepted :
         {L"mp3", L"sta", L"wma", L"st4", L"aac", L"ape", L"flac", L"m4a", L"ogg", L"wav"}) {
        if (ext.CompareNoCase(accepted) == 0) return true;
    }
    return false;
}

// Returns the first match in the store's order.
int FindDuplicateSong(const CSongStore& store, const SongInfo& song) {
    for (const auto& [key, stored] : store.GetSongs()) {
        if (stored->quality == song.quality && stored->name.CompareNoCase(song.name) == 0 &&
            stored->singer.CompareNoCase(song.singer) == 0) {
            return key;
        }
    }
    return -1;
}
