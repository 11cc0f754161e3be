// Where the current song's lyric file lies, for "browse lyric file" in the desktop lyrics' menu. A song of
// state 4 names its own lyric path; any other song's lyric is looked for in the lyric download folder under
// a name made from the song's name, singer and quality. Song texts are outside input: each becomes one
// file-name component, and a path that would leave the download folder is refused. Pure functions; any
// thread.
#pragma once

#include "lyrics/SongInfo.h"
#include "platform/base/CString.h"

namespace desklyrics {

// The song state whose lyric location is a path of its own.
constexpr int kSongStateOwnLyric = 4;

// The quality text a downloaded lyric's name carries: "评分" for a scoring song of the "#roziVUV" source,
// else "超清" for qualities 5 and 6, else "高清"; empty when the song's flag is neither 2 nor 3.
CString LyricQualityText(const SongInfo& song);

// The lyric file of the song: for state 4 the location itself; otherwise
// "<download folder>/<name>_<singer>(<quality>).<extension>" or without the bracket when there is no quality
// text, the extension being the text after the location's last ".". Empty when a component is refused or the
// result would lie outside the download folder.
CString BuildLyricFilePath(const SongInfo& song, const CString& lyricLocation, const CString& downloadFolder);

// Shows the file's folder through the desktop with the file picked out, when the file exists. False when it
// does not or the opener refused.
bool ShowLyricFile(const SongInfo& song, const CString& lyricLocation, const CString& downloadFolder);

}  // namespace desklyrics
