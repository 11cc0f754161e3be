// IKeyShiftHost: the key shift of the song player, as the render panel's key-shift menu sets it: whether the
// sound module's song player part is there, whether its key shift is on, its switch and the shift in
// semitones. Each call does nothing while the part is not there. UI thread.
#pragma once

class IKeyShiftHost {
public:
    virtual ~IKeyShiftHost() = default;

    virtual bool SongPlayerExists() = 0;
    virtual bool IsKeyShiftOn() = 0;
    virtual void SwitchKeyShift(bool on) = 0;
    virtual void SetKeyShift(float semitones) = 0;
};
