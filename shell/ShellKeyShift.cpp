#include "shell/ShellKeyShift.h"

#include "interfaces/IPartPlayerBase.h"
#include "interfaces/SoundParts.h"

bool CShellKeyShift::SongPlayerExists() {
    return partPlayerBase.load() != nullptr;
}

bool CShellKeyShift::IsKeyShiftOn() {
    IPartPlayerBase* player = partPlayerBase.load();
    return player != nullptr && player->IsKeyShiftOn();
}

void CShellKeyShift::SwitchKeyShift(bool on) {
    if (IPartPlayerBase* player = partPlayerBase.load()) player->EnableKeyShift(on);
}

void CShellKeyShift::SetKeyShift(float semitones) {
    if (IPartPlayerBase* player = partPlayerBase.load()) player->SetKeyShift(semitones);
}
