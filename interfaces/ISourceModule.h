// The object a video-source module returns from its interface export. The slot order is the modules' binary
// contract: the wrappers and the frame output call the 1st to 4th, 6th, 7th and 10th operations; the right
// panel also starts and closes a source (8th and 9th); nothing calls the 5th.
#pragma once

#include "platform/base/WinTypes.h"

class IRenderWndOperate;
class ISourceAgent;

class ISourceModule {
public:
    virtual HWND CreatePanel(HWND parent) = 0;
    virtual int Stop() = 0;
    // From then on the module writes its pictures into agent on its own threads.
    virtual int Connect(IRenderWndOperate* render, ISourceAgent* agent, int width, int height) = 0;
    virtual void Release() = 0;
    virtual int Reserved5() = 0;
    // The size the module will really deliver.
    virtual int GetFrameSize(int* width, int* height) = 0;
    // A proposed output size; non-zero when accepted.
    virtual int SetFrameSize(int width, int height) = 0;
    // The source starts delivering pictures.
    virtual int Start() = 0;
    // Stops the source and hides its panel.
    virtual int Close() = 0;
    virtual int IsRunning() = 0;

protected:
    ~ISourceModule() = default;
};
