// The rules of the lyric search kept apart from its window: the lyric type code of a file name or address,
// the texts the result list shows for it, the reading of a lookup reply into offers, the lookup's form and
// the file a chosen offer is saved as. Pure functions; any thread.
#pragma once

#include <vector>

#include "platform/base/CString.h"

namespace lyrictools {

// Lyric type codes, compared without regard to case on the name's end.
constexpr int kLyricTypeEmpty = 10;
constexpr int kLyricTypeRar = 11;
constexpr int kLyricTypeKsc = 12;
constexpr int kLyricTypeLrc = 13;
constexpr int kLyricTypeTimedText = 14;
constexpr int kLyricTypeUnknown = 15;

// 10 for an empty text; else "rar" 11, "yxlrc" 14 (tested before "lrc"), "lrc" 13, "ksc" 12, anything
// else 15.
int LyricTypeCode(const CString& nameOrUrl);
// 10 and 15 cannot be played.
inline bool IsPlayableLyricType(int type) {
    return type >= kLyricTypeRar && type <= kLyricTypeTimedText;
}
// The format column's text ("rar", "ksc", "lrc", "yxlrc", else "未知").
CString LyricFormatText(int type);
// The source column's text: the service's own library for rar, ksc and yxlrc, "互联网" for lrc, else "未知".
CString LyricSourceText(int type);

// One offer of a lookup reply.
struct LyricSearchResult {
    CString name;
    CString singer;
    CString url;
    CString format;
    int type = kLyricTypeEmpty;
    CString source;
};

// The search states: the lookup ran or answered, it found nothing, the post failed.
constexpr int kSearchAnswered = 1;
constexpr int kSearchNothingFound = 2;
constexpr int kSearchFailed = 3;

struct LookupReading {
    int state = kSearchAnswered;
    std::vector<LyricSearchResult> results;
};

// Reads "LrcPath=" (URL [ "," NAME "-" SINGER ] ";")*: text after the last ";" is dropped; an entry without
// "," takes the searched song and singer; with "," and no "-" the name is empty and the singer the rest. A
// failed post stays failed; a reply without "LrcPath=" or without any entry is "nothing found".
LookupReading ReadLookupReply(int postResult, const CString& reply, const CString& song,
                              const CString& singer);

// The lookup's form: SongName, SingName and FileName, in this order.
CString LyricLookupForm(const CString& song, const CString& singer, const CString& fileName);

// The base name of a search: "song-singer", or the song alone without a singer.
CString SearchBaseName(const CString& song, const CString& singer);

// "<folder>/<base name>.<format>", where the base name is one file-name component ("/" and "\" kept inside
// it) and the result must lie directly in folder; empty when it cannot.
CString LyricTargetPath(const CString& folder, const CString& baseName, const CString& format);

// A download that is an error page: the bytes, read as text in lower case, contain "html".
bool LooksLikeHtml(const char* bytes, size_t count);

}  // namespace lyrictools
