// CShellKeyShift: the song player's key shift as the render panel sets it, through the sound module's song
// player part while the part is there. Holds nothing of its own. UI thread.
#pragma once

#include "renderpanel/KeyShiftHost.h"

class CShellKeyShift final : public IKeyShiftHost {
public:
    bool SongPlayerExists() override;
    bool IsKeyShiftOn() override;
    void SwitchKeyShift(bool on) override;
    void SetKeyShift(float semitones) override;
};
