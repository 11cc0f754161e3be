// What the face tracker module reads of the running face masks: the masks' pictures at a time, decoded to
// 32-bit blue-green-red-alpha, bottom-up rows. The program implements it over the mask pool and hands it to
// the module's track call; the module calls it during that call only, on the UI thread.
#pragma once

#include "platform/base/WinTypes.h"

struct FaceMaskPicture {
    const BYTE* pixels = nullptr;  // width x height x 4 bytes, valid until the next call on the source
    int width = 0;
    int height = 0;
};

class IFaceMaskSource {
public:
    virtual int GetMaskCount() = 0;
    // The picture of mask index at time t (ms); false when it has none now.
    virtual bool GetMask(int index, DWORD t, FaceMaskPicture& out) = 0;

protected:
    ~IFaceMaskSource() = default;
};
