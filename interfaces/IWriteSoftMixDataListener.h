// The sound module's mixed output for writers: each block of PCM with a second block that describes it
// (SoftMixBlockInfo of IPartSoftMixOutput.h). Called on the module's delivery thread; both blocks are valid
// for the call only.
#pragma once

#include "platform/base/WinTypes.h"

class IWriteSoftMixDataListener {
public:
    // tag: the block's sequence number.
    virtual void OnWriteSoftMixData(const BYTE* data, int size, const BYTE* second, int secondSize,
                                    int tag) = 0;

protected:
    ~IWriteSoftMixDataListener() = default;
};
