// The sound module's player parts (`IPartPlayerAdv`, `IPartPlayerBase`) over the program's media player,
// until the sound module's own stand-in takes their place: a background-video player, a media-file player, a
// song player, a clip player and a test-play player, each a media::MediaPlayer with the program's listeners
// attached. There is no sound device yet: the sound is decoded, measured for the music-value listeners and
// dropped, and the clock paces playback. Key shift and the vocal-track switch are kept as settings and change
// nothing. Install and Uninstall run on the UI thread at start-up and shut-down; the parts may be called from
// any thread.
#pragma once

class CMediaPlayerParts {
public:
    // Makes the parts and points partPlayerAdv and partPlayerBase at them; nothing when they are installed.
    static void Install();
    // Clears the two pointers, stops every player (no listener is called after this returns) and frees the
    // parts.
    static void Uninstall();
};
