/*
 * Rebuilds the name a song's lyric file should have from the song's fields, then checks the disk
 * and asks the shell to show the file. An empty path stands for failure through the steps:
 * BuildLyricFilePath returns it, and FileExists turns it into false before ShowLyricFile reaches
 * the shell.
 */
#include "desklyrics/LyricFileLocation.h"

#include <filesystem>
#include <system_error>

#include "core/StringTable.h"
#include "lyrics/LyricFileName.h"
#include "platform/base/TextConv.h"
#include "platform/sys/ShellOpen.h"

namespace desklyrics {

namespace {

constexpr UINT IDS_QUALITY_SCORING = 937;
constexpr UINT IDS_QUALITY_SUPER = 730;
constexpr UINT IDS_QUALITY_HD = 868;

// The error_code overload makes a disk error read as false instead of throwing; a folder gives
// false too.
bool FileExists(const CString& path) {
    std::error_code ec;
    return !path.IsEmpty() && std::filesystem::is_regular_file(std::filesystem::path(std::wstring(path)), ec);
}

}  // namespace

CString LyricQualityText(const SongInfo& song) {
    if (song.flag != 2 && song.flag != 3) return CString();
    // The tag is tested before the quality, so a tagged song of super quality still gets the
    // scoring text.
    if (song.tag == L"#roziVUV") return LoadResString(IDS_QUALITY_SCORING);
    if (song.quality == SONG_QUALITY_SUPER_A || song.quality == SONG_QUALITY_SUPER_B)
        return LoadResString(IDS_QUALITY_SUPER);
    return LoadResString(IDS_QUALITY_HD);
}

CString BuildLyricFilePath(const SongInfo& song, const CString& lyricLocation,
                           const CString& downloadFolder) {
    if (song.state == kSongStateOwnLyric) return lyricLocation;
    const int dot = lyricLocation.ReverseFind(L'.');
    const CString extension = dot >= 0 ? lyricLocation.Mid(dot + 1) : CString();
    const CString quality = LyricQualityText(song);
    // Name "A", singer "B", no quality text and location "x/y.lrc" give "A_B.lrc".
    CString name = song.name + L"_" + song.singer;
    if (!quality.IsEmpty()) name += L"(" + quality + L")";
    name += L"." + extension;
    // The whole name is one component: a "/" in the song's texts becomes the full-width slash.
    const CString component = MakeFileNameComponent(name);
    if (component.IsEmpty() || downloadFolder.IsEmpty()) return CString();
    return JoinInsideFolder(downloadFolder, component);
}

bool ShowLyricFile(const SongInfo& song, const CString& lyricLocation, const CString& downloadFolder) {
    const CString path = BuildLyricFilePath(song, lyricLocation, downloadFolder);
    if (!FileExists(path)) return false;
    return sys::ShellOpen(path, sys::OpenKind::ShowInFolder);
}

}  // namespace desklyrics
