// ICaptureStateHost: what records the picture, as the render panel asks before it starts something of its
// own: the recording (running, and its stop) and the screen capture (running, and its stop as its button's
// second press). UI thread.
#pragma once

class ICaptureStateHost {
public:
    virtual ~ICaptureStateHost() = default;

    virtual bool IsRecording() = 0;
    virtual void StopRecording() = 0;
    virtual bool IsScreenCaptureRecording() = 0;
    virtual void StopScreenCapture() = 0;
};
