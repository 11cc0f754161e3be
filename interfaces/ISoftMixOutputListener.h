// The sound module's mixed output as blocks of PCM (the format IPartSoftMixOutput::GetFormat gives), for the
// client channel. Called on the module's delivery thread; the block is valid for the call only.
#pragma once

#include "platform/base/WinTypes.h"

class ISoftMixOutputListener {
public:
    // first: the block's sequence number; second: its flags (SOFTMIX_FLAG_ of IPartSoftMixOutput.h).
    virtual void OnSoftMixOutput(int first, int second, const BYTE* data, int size) = 0;

protected:
    ~ISoftMixOutputListener() = default;
};
