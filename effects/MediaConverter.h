// The media converter the thumbnail loader runs on downloaded media (a picture of a video file saved as the
// item's thumbnail): the sound module's converter (CreateConvertObject), reached through a factory that the
// part owning the module installs. Without one, creating a converter fails and a conversion counts as failed.
// The factory is installed at start, before the thumbnail worker runs, and removed before the module is
// unloaded, after the worker stopped; a converter is used on one thread, and may outlive the module.
#pragma once

#include <memory>
#include <string>

#include "interfaces/ISoundModuleManager.h"

class IMediaConverter {
public:
    virtual ~IMediaConverter() = default;
    // Converts source into destination (paths in the system code page); 0 on success.
    virtual int Convert(const std::string& source, const std::string& destination, int mode) = 0;
    // The module object's size, grab point and finished test (slots 2 to 4); a converter without them keeps
    // its own size and point and is finished when Convert returns.
    virtual void SetOutputSize(int /*width*/, int /*height*/) {}
    virtual void SetGrabPoint(float /*share*/) {}
    virtual int IsFinished() { return 1; }
};

using MediaConverterFactory = std::unique_ptr<IMediaConverter> (*)();

// Makes a converter with the installed factory; null when none is installed or it failed.
std::unique_ptr<IMediaConverter> CreateConvertObject();
// Null restores the stand-in that always fails.
void InstallMediaConverterFactory(MediaConverterFactory factory);
// Installs a factory whose converters each wrap one object of the module's creator (and release it when
// they go); null restores the stand-in. Replacing or removing a creator gives the objects of the converters
// still alive back to its module at once (a running conversion is waited for); those converters then fail
// like ones without a module, so the module may be unloaded while panels still hold them.
void InstallConvertObjectCreator(CreateConvertObjectFunc creator);
