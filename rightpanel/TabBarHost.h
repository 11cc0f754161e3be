// ITabBarHost: what the right-hand panel asks of the tab bar window around it: its song-library button
// pressed (the bar's count of songs waiting to download hears the song session instead). Each call does
// nothing while the bar has no window. Handed to the panel by its owner (CRightDlgHosts); the program's
// answers are the shell's. UI thread.
#pragma once

class ITabBarHost {
public:
    virtual ~ITabBarHost() = default;

    // As the bar's song-library button does: the library page shown.
    virtual void OpenSongLibrary() = 0;
};
