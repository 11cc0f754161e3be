// ISongQueueListener: hears the count of songs waiting for or in download (the records in states 1, 2, 5
// and 6) change, as the song session's download queue counts them; the menu bar's badge is one. Subscribed
// to the song session (CSongSession::AddQueueListener) and told on the UI thread. A listener overrides the
// events it hears; the others do nothing.
#pragma once

class ISongQueueListener {
public:
    virtual ~ISongQueueListener() = default;

    // The count is 0 again.
    virtual void OnPendingSongsReset() {}
    // One song more, one song fewer.
    virtual void OnPendingSongAdded() {}
    virtual void OnPendingSongRemoved() {}
    // The count is known whole (the library's songs added at once): count songs.
    virtual void OnPendingSongsCounted(int /*count*/) {}
};
