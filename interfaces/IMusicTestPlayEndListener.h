// Told when the sound module's test play (a short file played to try the sound) has reached its end. Called
// on the player's thread.
#pragma once

class IMusicTestPlayEndListener {
public:
    virtual void OnTestPlayEnd() = 0;

protected:
    ~IMusicTestPlayEndListener() = default;
};
