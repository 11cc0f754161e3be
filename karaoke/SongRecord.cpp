#include "karaoke/SongRecord.h"

#include "core/UserSettings.h"
#include "lyrics/KtvLstEntry.h"
#include "lyrics/KtvLstFile.h"
#include "lyrics/LyricFileName.h"
#include "platform/sys/Files.h"

SongInfo MakeBlankSong() {
    SongInfo song;
    song.flag = SONG_TRACKS_LOCAL;
    return song;
}

std::unique_ptr<SongInfo> CloneSong(const SongInfo& song) {
    return std::make_unique<SongInfo>(song);
}

bool IsSameSong(const SongInfo* a, const SongInfo* b) {
    if (a == nullptr || b == nullptr) return false;
    if (a->leftVocal != b->leftVocal || a->flag != b->flag || a->state != b->state ||
        a->quality != b->quality) {
        return false;
    }
    const CString SongInfo::*texts[] = {&SongInfo::name,  &SongInfo::singer,    &SongInfo::media,
                                        &SongInfo::lyric, &SongInfo::tag,       &SongInfo::extra,
                                        &SongInfo::list,  &SongInfo::localPath, &SongInfo::spare};
    for (const auto field : texts) {
        if ((a->*field).CompareNoCase(b->*field) != 0) return false;
    }
    return true;
}

bool IsPendingDownload(int state) {
    return state == SONG_STATE_DOWNLOADING || state == SONG_STATE_WAITING || state == SONG_STATE_UNUSED ||
           state == SONG_STATE_INTERRUPTED;
}

void AddSongEntry(CKtvLstFile& file, SongInfo& song) {
    if (song.state == SONG_STATE_DOWNLOADING) song.state = SONG_STATE_INTERRUPTED;
    file.AddEntry(song.name, song.singer, song.media, song.lyric, song.leftVocal, song.flag, song.tag,
                  song.extra, song.list, song.state, song.quality, song.localPath, song.spare);
}

SongInfo SongFromEntry(const KtvLstEntry& entry) {
    SongInfo song = MakeBlankSong();
    song.name = entry.m_name.ToCString();
    song.singer = entry.m_singer.ToCString();
    song.media = entry.m_media.ToCString();
    song.lyric = entry.m_lyric.ToCString();
    song.tag = entry.m_tag.ToCString();
    song.extra = entry.m_extra.ToCString();
    song.list = entry.m_list.ToCString();
    song.leftVocal = entry.m_id;
    song.flag = entry.m_flag;
    song.state = entry.m_state;
    song.quality = entry.m_quality;
    song.localPath = entry.m_localPath.ToCString();
    song.spare = entry.m_spare.ToCString();
    return song;
}

void ApplyLoadedSongRules(SongInfo& song, const CString& currentList) {
    if (song.list.IsEmpty()) {
        song.list = currentList;
        song.state = SONG_STATE_LOCAL;
        song.quality = SONG_QUALITY_LOCAL;
    }
    if (song.tag == kSongTagScoring) {
        song.quality = SONG_QUALITY_SCORING;
        song.state = SONG_STATE_READY;
    }
    if (song.state == SONG_STATE_DOWNLOADING) song.state = SONG_STATE_INTERRUPTED;
}

bool MakeDownloadFilePath(const CString& /*tag*/, const CString& name, const CString& singer,
                          const CString& media, int /*trackMode*/, int quality, CString* out) {
    const CString ext = ExtensionFromUrl(media, kSongDefaultExtension);
    const CString path =
        MakeSongFileName(UserSettings::Instance()->GetDownloadSongPath(), name, singer, quality, ext);
    if (out != nullptr) *out = path;
    if (path.IsEmpty()) return false;
    return !PathFileExists(path + L".cfg") && PathFileExists(path);
}

bool GetSongFilePath(const SongInfo* song, CString* out) {
    if (song == nullptr) return false;
    if (song->state == SONG_STATE_LOCAL) {
        if (out != nullptr) *out = song->media;
        return !song->media.IsEmpty() && PathFileExists(song->media);
    }
    return MakeDownloadFilePath(song->tag, song->name, song->singer, song->media, song->flag, song->quality,
                                out);
}

CString MakeSongLyricFilePath(const SongInfo& song) {
    const CString ext = ExtensionFromUrl(song.lyric, LyricKindExtension(LyricKindFromPath(song.lyric)));
    return MakeSongFileName(UserSettings::Instance()->GetDownloadLyricPath(), song.name, song.singer,
                            song.quality, ext);
}
