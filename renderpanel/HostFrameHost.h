// IHostFrameHost: the host double-frame module's wrapper as the render panel drives the host
// picture-in-picture: whether the wrapper exists, its making (true when its module is loaded), its deletion,
// and the picture-in-picture's rectangle (output pixels) handed to the module. UI thread.
#pragma once

#include "platform/base/WinTypes.h"

class IHostFrameHost {
public:
    virtual ~IHostFrameHost() = default;

    virtual bool HostFrameExists() = 0;
    virtual bool CreateHostFrame() = 0;
    virtual void DeleteHostFrame() = 0;
    virtual void SetHostPipRect(const RECT& rect) = 0;
};
