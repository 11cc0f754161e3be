// An output of the frame loop that takes each tick's finished picture at the preview's size (480 x 360,
// 24-bit rows bottom-up, packed), as the recording does. It subscribes with the frame output
// (CFrameOutput::AddOutput) and is called on the UI thread once per tick, after the effects and the photo;
// the picture is valid for the call only. An output may unsubscribe itself, or be unsubscribed, from inside
// its call.
#pragma once

#include "platform/base/WinTypes.h"

class IFrameLoopOutput {
public:
    virtual void TakeFrame(const BYTE* picture, int length) = 0;

protected:
    ~IFrameLoopOutput() = default;
};
