// The sound module's devices as the program drives them: which capture and playback device the mix uses,
// starting and stopping both streams, the microphone mode and the level monitor. A device change is Stop,
// OpenDevices, Start. Names are narrow text in the program's code page (UTF-8). Any thread. The slot order is
// the module's binary contract: the Reserved slots are never called.
#pragma once

class IPartBase {
public:
    // A name from IPartAudio's lists, or null for the server's default. 0 when both are known; an unknown
    // name gives non-zero and changes nothing.
    virtual int OpenDevices(const char* capture, const char* playback) = 0;
    virtual int Reserved1() = 0;
    virtual int Reserved2() = 0;
    virtual int Reserved3() = 0;
    // True while the streams run.
    virtual bool IsRunning() = 0;
    // True: software mixing (the processed voice joins the mix); false: hardware mixing (the voice is only
    // measured).
    virtual void SetMicMode(bool software) = 0;
    // Starts both streams (mode 1); 0 when the playback stream runs.
    virtual int Start(int mode) = 0;
    virtual void StartLevelMonitor() = 0;
    virtual int Reserved8() = 0;
    virtual void Stop() = 0;
    virtual void StopLevelMonitor() = 0;

protected:
    ~IPartBase() = default;
};
