// One video source's frame slot: the newest picture its producer delivered (packed 24-bit rows, bottom-up),
// fetched by the frame tick at the output size, scaled when the sizes differ. Producers call PutFrame and
// SetState on their own threads; the registry calls the rest (its lock is always taken before the slot's).
#pragma once

#include <memory>

#include "interfaces/ISourceAgent.h"
#include "platform/sys/CCriticalSection.h"
#include "video/PictureStamp.h"

class CSourceAgent : public ISourceAgent {
public:
    // The slot starts with the default picture at width x height (no buffer when the size is not positive).
    CSourceAgent(int width, int height, int id = -1);
    virtual ~CSourceAgent() = default;
    CSourceAgent(const CSourceAgent&) = delete;
    CSourceAgent& operator=(const CSourceAgent&) = delete;

    // Re-sizes the slot to the default picture at width x height when its size changes. -1 when no buffer
    // could be obtained, else 0.
    int Resize(int width, int height);

    // Stores the picture. A length other than width x height x 3 (or a missing buffer or a size that is not
    // positive) is refused: the slot keeps its picture and the fault is logged once until a good frame comes.
    int PutFrame(int width, int height, const unsigned char* data, int length) override;
    int SetState(int state) override;
    int RepeatFrame(int width, int height) override;

    // Hook told 1 when the source becomes active and 0 when it stops; no effect.
    int SetActive(int active);

    // Copies the picture into destination at width x height, scaling when the sizes differ. Returns the
    // bytes written (width x height x 3), or -1 for a null destination, a length other than width x height x
    // 3 or a slot without a picture.
    int GetFrame(int width, int height, unsigned char* destination, int length);
    // The same, for a destination that may still hold the slot's picture: held names what destination holds
    // (an empty stamp when unknown). When it names the slot's picture at width x height nothing is copied;
    // otherwise the picture is copied and held names it. held is left alone when nothing was written.
    int GetFrame(int width, int height, unsigned char* destination, int length, PictureStamp& held);

    int GetState();
    void GetSize(int& width, int& height);

private:
    CCriticalSection m_lock;
    std::unique_ptr<unsigned char[]> m_buffer;
    int m_bufferSize = 0;
    int m_state = 0;
    int m_width = 0;
    int m_height = 0;
    int m_id;
    // Names the picture in the buffer; a new serial whenever the buffer gets another picture.
    std::uint64_t m_serial = 0;
    // The buffer holds what the producer last stored (no re-size put the default picture there since).
    bool m_holdsPut = false;
    bool m_badFrameLogged = false;
};
