// The sound module's microphone controls: the capture device's volume and mute, a check that a microphone
// delivers, and software mixing on and off. Names are narrow text in the program's code page (UTF-8). Any
// thread but the module's own. The slot order is the module's binary contract: the Reserved slots are never
// called.
#pragma once

struct DeviceList;

class IPartMixer {
public:
    // 0.0 to 1.0: the capture device's own volume.
    virtual void GetMicVolume(float* volume) = 0;
    virtual void SetMicVolume(float volume) = 0;
    // True when the device answered.
    virtual bool GetMicMute(bool* mute) = 0;
    virtual bool SetMicMute(bool mute) = 0;
    virtual int Reserved4() = 0;
    virtual int Reserved5() = 0;
    // True when the named microphone (null: the current one) delivers sound within a second.
    virtual bool CheckMicrophone(const char* device) = 0;
    virtual int Reserved7() = 0;
    // Software mixing with the named microphone (null: the current one). Writes the capture list and the
    // chosen device's index in it; *on is set true. False when the device is unknown or cannot be opened.
    virtual bool StartSoftMixing(const char* device, DeviceList** list, int* index, bool* on) = 0;
    // *on is set false.
    virtual void StopSoftMixing(bool* on) = 0;
    virtual void Uninit() = 0;

protected:
    ~IPartMixer() = default;
};
