// The frame slot as a video-source producer sees it: the producer writes its newest picture into the slot on
// its own threads. Operations keep this order (modules are built against it).
#pragma once

class ISourceAgent {
public:
    // A picture of width x height in packed 24-bit rows, bottom-up; length must be width x height x 3.
    // 0 when stored, -1 when refused.
    virtual int PutFrame(int width, int height, const unsigned char* data, int length) = 0;
    virtual int SetState(int state) = 0;
    // The producer's newest picture is the one it last stored, still at width x height: 0 when the slot still
    // holds that picture (nothing is copied), -1 when it does not (a re-size put another picture there, or
    // nothing was stored yet) and the producer must PutFrame it again. A slot has one producer.
    virtual int RepeatFrame(int width, int height) = 0;

protected:
    ~ISourceAgent() = default;
};
