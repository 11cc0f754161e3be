// What the lyric toolbar and the lyric search need of parts built above them, beyond the desktop lyrics' own
// neighbours: the right-hand panel's lyric offset and the choice of a lyric file from disk. The windows they
// post to (the right-hand panel and the tab bar) are the lyric manager's neighbours'. The shell installs its
// implementation; before that Get() is the absent neighbours: no offset is kept, no file is chosen, and each
// call is logged at Error. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

class CWnd;

namespace lyrictools {

class ILyricToolNeighbours {
public:
    virtual ~ILyricToolNeighbours() = default;
    // Adds seconds to the right-hand panel's lyric offset (a positive offset makes the lyrics run earlier).
    virtual void ShiftLyricOffset(double seconds) = 0;
    // The open-file dialog "添加歌词" over parent for the lyric formats; true with the chosen path.
    virtual bool ChooseLyricFile(CWnd* parent, const wchar_t* filter, CString& path) = 0;
};

namespace LyricToolNeighbours {

// The installed implementation, or the absent one.
ILyricToolNeighbours& Get();
// Installs (null: back to the absent one). The caller keeps ownership and uninstalls before destroying it.
void Install(ILyricToolNeighbours* neighbours);

}  // namespace LyricToolNeighbours

}  // namespace lyrictools
