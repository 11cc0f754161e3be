// Whether a song anchor that the song-library page navigated to may add a song: only the navigation of a
// link the user's own act in the page was on, once per act (the web view tells which), on a page that shows
// and takes input (not hidden, not under a modal box), and no more than kMaxSongs within kWindowMs, so that a
// page's script, a redirect or a page left loaded in the background never fills the user's list or starts
// downloads by itself. Pure state over the program's clock; UI thread.
#pragma once

#include <cstddef>
#include <deque>

#include "platform/base/WinTypes.h"

class SongAddGate {
public:
    static constexpr std::size_t kMaxSongs = 5;
    static constexpr DWORD kWindowMs = 10000;

    enum class Verdict { Added, NotByUser, NotShown, TooFast };

    // Judges one anchor at tick count now; Added counts it against the rate.
    Verdict Judge(bool byUser, bool shown, DWORD now);

private:
    std::deque<DWORD> m_added;  // tick counts of the songs added within the window
};
