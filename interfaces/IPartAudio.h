// The sound module's device lists, microphone meter, listen-through and voice processing as the audio
// settings page uses them. Names are narrow text in the program's code page (UTF-8). Any thread. The slot
// order is the module's binary contract: the Reserved slots are never called.
#pragma once

class IMicValueListener;

// A list of device names, owned by the module and valid until the next call of the getter that gave it.
struct DeviceList {
    char** names;
    int count;
};

class IPartAudio {
public:
    // 0 with the list (empty without a server); the list pointer is written in every case.
    virtual int GetCaptureDevices(DeviceList** list) = 0;
    virtual int GetPlaybackDevices(DeviceList** list) = 0;
    virtual int Reserved2() = 0;
    // Null removes the listener; no call reaches a removed listener once this returns.
    virtual void SetMicValueListener(IMicValueListener* listener) = 0;
    // Listen-through: the microphone is heard on the playback device. -1 without a capture stream.
    virtual int EnableLevelMonitor(bool on) = 0;
    virtual int Reserved5() = 0;
    virtual void EnableEffects(bool on) = 0;
    virtual int Reserved7() = 0;
    // A "LINE_" parameter of the voice processing; 0 when the name is one.
    virtual int SetParameter(const char* name, float value) = 0;
    virtual int SetStringParameter(const char* name, const char* value) = 0;

protected:
    ~IPartAudio() = default;
};
