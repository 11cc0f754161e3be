// What the recording tells the window that started it: the writer refused a picture during a tick, so the
// recording ended on its own (the file written so far stays). UI thread, from inside the frame tick.
#pragma once

class IRecordingListener {
public:
    virtual void OnRecordingAborted() = 0;

protected:
    ~IRecordingListener() = default;
};
