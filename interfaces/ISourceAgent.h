// The frame slot as a video-source producer sees it: the producer writes its newest picture into the slot on
// its own threads. Operations keep this order (modules are built against it).
#pragma once

class ISourceAgent {
public:
    // A picture of width x height in packed 24-bit rows, bottom-up; length must be width x height x 3.
    // 0 when stored, -1 when refused.
    virtual int PutFrame(int width, int height, const unsigned char* data, int length) = 0;
    virtual int SetState(int state) = 0;

protected:
    ~ISourceAgent() = default;
};
