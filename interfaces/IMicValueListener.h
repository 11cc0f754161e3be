// The level of the microphone the sound module captures, for meters. Called on the module's delivery thread.
#pragma once

class IMicValueListener {
public:
    // 0 (silence) to 100 (full scale): the peak of the last 50 ms.
    virtual void OnMicValue(int level) = 0;

protected:
    ~IMicValueListener() = default;
};
