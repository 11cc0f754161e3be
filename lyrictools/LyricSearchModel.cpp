/*
 * Holds the logic of the lyric search that needs no window: it builds the lookup request, reads
 * the reply into result rows and names the file a chosen lyric is saved as. ReadLookupReply does
 * most of the work and derives each row's type from its address, then the format and source texts
 * from that type. The functions share no changing state, so they can be called in any order.
 */
#include "lyrictools/LyricSearchModel.h"

#include <cctype>
#include <cwchar>

#include "lyrics/LyricFileName.h"
#include "online/FormText.h"

namespace lyrictools {

namespace {

// The length test comes first, so a text shorter than the ending is never a match.
bool EndsWithNoCase(const CString& text, const wchar_t* end) {
    const int length = static_cast<int>(std::wcslen(end));
    return text.GetLength() >= length && text.Right(length).CompareNoCase(end) == 0;
}

constexpr wchar_t kServiceLibrary[] = L"QOVI乐库";
constexpr wchar_t kUnknown[] = L"未知";

}  // namespace

int LyricTypeCode(const CString& nameOrUrl) {
    if (nameOrUrl.IsEmpty()) return kLyricTypeEmpty;
    if (EndsWithNoCase(nameOrUrl, L"rar")) return kLyricTypeRar;
    // Has to be tested before "lrc": a name such as "song.yxlrc" ends with both and would
    // otherwise be taken for a plain LRC file.
    if (EndsWithNoCase(nameOrUrl, L"yxlrc")) return kLyricTypeTimedText;
    if (EndsWithNoCase(nameOrUrl, L"lrc")) return kLyricTypeLrc;
    if (EndsWithNoCase(nameOrUrl, L"ksc")) return kLyricTypeKsc;
    return kLyricTypeUnknown;
}

CString LyricFormatText(int type) {
    switch (type) {
        case kLyricTypeRar:
            return L"rar";
        case kLyricTypeKsc:
            return L"ksc";
        case kLyricTypeLrc:
            return L"lrc";
        case kLyricTypeTimedText:
            return L"yxlrc";
        default:
            return kUnknown;
    }
}

// The source is judged from the lyric's type alone, not from the host in its address.
CString LyricSourceText(int type) {
    switch (type) {
        case kLyricTypeRar:
        case kLyricTypeKsc:
        case kLyricTypeTimedText:
            return kServiceLibrary;
        case kLyricTypeLrc:
            return L"互联网";
        default:
            return kUnknown;
    }
}

// Expects "LrcPath=" followed by entries that each end with ';', either "address,name-singer" or
// just "address". For "LrcPath=a.lrc,Song-Ann;b.ksc;" the first row has the address a.lrc, the
// name Song and the singer Ann, and the second has b.ksc with the song and singer that were
// searched for. Text after the last ';' is not read as an entry.
LookupReading ReadLookupReply(int postResult, const CString& reply, const CString& song,
                              const CString& singer) {
    LookupReading reading;
    // A failed request is reported as such without looking at the reply, so that it stays distinct
    // from a search that found nothing.
    if (postResult == kSearchFailed) {
        reading.state = kSearchFailed;
        return reading;
    }
    reading.state = kSearchNothingFound;
    if (reply.IsEmpty() || reply.Find(L"LrcPath=") < 0) return reading;
    // Only the first '=' is a separator; later ones stay in the entries, so an address with "id=5"
    // in it is kept whole.
    CString rest = reply.Mid(reply.Find(L'=') + 1);
    rest.Trim();
    if (rest.IsEmpty()) return reading;
    // Every round removes at least the ';' itself from rest, so the loop ends even on empty
    // entries.
    for (int end = rest.Find(L';'); end >= 0; end = rest.Find(L';')) {
        CString entry = rest.Left(end);
        rest = rest.Mid(end + 1);
        entry.Trim();
        LyricSearchResult result;
        const int comma = entry.Find(L',');
        if (comma < 0) {
            result.url = entry;
            result.name = song;
            result.singer = singer;
        } else {
            result.url = entry.Left(comma);
            result.url.Trim();
            const CString who = entry.Mid(comma + 1);
            // The first '-' divides name and singer, so "A-B-C" gives the name A and the singer
            // B-C. Without a '-' the whole text is the singer and the name stays empty.
            const int dash = who.Find(L'-');
            if (dash < 0) {
                result.singer = who;
            } else {
                result.name = who.Left(dash);
                result.singer = who.Mid(dash + 1);
            }
        }
        result.type = LyricTypeCode(result.url);
        result.format = LyricFormatText(result.type);
        result.source = LyricSourceText(result.type);
        reading.results.push_back(result);
    }
    // Entries were read: the list shows them even when none can be downloaded.
    if (!reading.results.empty()) reading.state = kSearchAnswered;
    return reading;
}

CString LyricLookupForm(const CString& song, const CString& singer, const CString& fileName) {
    return BuildFormText({{L"SongName", song}, {L"SingName", singer}, {L"FileName", fileName}});
}

// Uses the same "name-singer" order as the reply's entries; without a singer there is no trailing
// '-'.
CString SearchBaseName(const CString& song, const CString& singer) {
    return singer.IsEmpty() ? song : song + L"-" + singer;
}

// An empty result means that no path can be formed: the folder is missing, or nothing is left of
// the name or the format once it is made into a file name component. Callers have to test for it
// before opening a file.
CString LyricTargetPath(const CString& folder, const CString& baseName, const CString& format) {
    if (folder.IsEmpty()) return CString();
    const CString base = MakeFileNameComponent(baseName);
    const CString ext = MakeFileNameComponent(format);
    if (base.IsEmpty() || ext.IsEmpty()) return CString();
    // Both parts are single components already, so the joined name cannot reach outside the folder.
    return JoinInsideFolder(folder, base + L"." + ext);
}

// Looks for "html" in any case anywhere in the bytes, so "<HTML>" matches at its second byte. The
// bytes need no ending zero, as count alone limits the search.
bool LooksLikeHtml(const char* bytes, size_t count) {
    static constexpr char kWord[] = "html";
    // Leaves out the literal's ending zero, giving 4.
    constexpr size_t kLength = sizeof(kWord) - 1;
    if (bytes == nullptr || count < kLength) return false;
    for (size_t i = 0; i + kLength <= count; ++i) {
        size_t k = 0;
        while (k < kLength && std::tolower(static_cast<unsigned char>(bytes[i + k])) == kWord[k]) ++k;
        if (k == kLength) return true;
    }
    return false;
}

}  // namespace lyrictools
