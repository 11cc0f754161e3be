// Turning names that come from songs, lookups and addresses into file paths: one file-name component from an
// outside text, an extension from an address, a lyric kind from a path, and the check that a built path stays
// in its folder. The texts may be hostile ("../x", "a\b", control characters); nothing built here leaves the
// folder it was built in. Pure functions; any thread.
#pragma once

#include <vector>

// IsPathInsideFolder, which the callers of this header use beside it.
#include "core/Paths.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Lyric kinds of a file or address.
constexpr int LYRIC_KIND_LRC = 5;
constexpr int LYRIC_KIND_TIMED_TEXT = 6;
constexpr int LYRIC_KIND_KSC = 7;
constexpr int LYRIC_KIND_RSLYRIC = 8;
constexpr int LYRIC_KIND_OTHER = 9;  // parsed as RsLyric XML

// The kind of a local path: its last three characters "ksc", else its last five "yxlrc", else its last three
// "lrc", without regard to case; anything else is LYRIC_KIND_OTHER.
int LyricKindFromPath(const CString& path);
// The extension a kind is saved under ("lrc", "yxlrc", "ksc", "rar"; "rar" for LYRIC_KIND_OTHER).
const wchar_t* LyricKindExtension(int kind);

// One file-name component from an outside text: "/" becomes the full-width "／" and "\" the full-width "＼",
// control characters are dropped, and a result that is empty, "." or ".." is refused (empty result).
CString MakeFileNameComponent(const CString& text);

// The extension of an address: the text after the last '.' of the last segment of its path (query and
// fragment left out), when it is 1 to 8 ASCII letters and digits; otherwise fallback.
CString ExtensionFromUrl(const CString& url, const CString& fallback);

// True for "http://" and "https://" addresses (without regard to case) with something after the scheme.
bool IsFetchableUrl(const CString& url);

// folder + "/" + component; empty when the component is refused or the result would lie outside folder.
CString JoinInsideFolder(const CString& folder, const CString& component);

// The file-name word of a song quality: "高清" for 2, "评分" for 3, "超清" for 5 and 6 (from the string
// table); empty for every other quality, which puts no word into a file name.
CString SongQualityWord(int quality);

// The one file, directly in folder, that holds a song's media or lyric: "<name>_<singer>.<ext>", or
// "<name>_<singer>(<quality word>).<ext>" for the qualities that have a word. Name, singer and extension each
// go through MakeFileNameComponent, so "/" and "\" in them stay inside the name, except that a name or
// singer of "." or ".." is written in full-width dots (it names a file of its own). A name and singer whose
// file name would pass 242 bytes of UTF-8 before the extension (leaving room for an extension of 8 and a
// side file's ".cfg" within the 255 bytes of a file name) are cut on a character and marked "~<8 hex
// digits>" from the whole text, keeping the quality word and the extension. The folder is taken as it is.
// Empty when the result would not lie directly in folder.
CString MakeSongFileName(const CString& folder, const CString& name, const CString& singer, int quality,
                         const CString& ext);

// Writes bytes to path by way of "<path>.tmp" renamed over the target, so that a failure leaves the old file
// as it was and no partial one. False (after an Error log line) on failure.
[[nodiscard]] bool WriteFileReplacing(const CString& path, const std::vector<BYTE>& bytes);
