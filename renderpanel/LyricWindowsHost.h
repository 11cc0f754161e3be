// ILyricWindowsHost: the lyric windows as the render panel's lyric button and player buttons drive them: the
// desktop lyrics window (there or not, made, destroyed) and the right-hand panel's lyrics-hidden flag; the
// lyric toolbar, when it exists: its play button's state, its track button's state and whether its record
// button is enabled. UI thread.
#pragma once

class ILyricWindowsHost {
public:
    virtual ~ILyricWindowsHost() = default;

    virtual bool DesktopLyricsExists() = 0;
    virtual void CreateDesktopLyrics() = 0;
    virtual void DestroyDesktopLyrics() = 0;
    virtual void SetLyricsHidden(bool hidden) = 0;
    virtual void SetToolbarPlayButton(int state) = 0;
    virtual void SetToolbarTrackButton(int state) = 0;
    virtual void EnableToolbarRecordButton(bool enable) = 0;
};
