// The source registry: one frame slot per video source id (0 camera, 1 still image, 2 slide show, 3 media
// file, 4 screen capture; 5 means none is active), the active id, and the active picture handed to the frame
// tick. Producers reach their slot directly and never take the registry's lock; the registry's lock is taken
// before a slot's. Any thread.
#pragma once

#include <map>
#include <memory>

#include "core/Singleton.h"
#include "interfaces/ISourceAgentCenter.h"
#include "platform/sys/CCriticalSection.h"
#include "video/SourceAgent.h"

constexpr int SOURCE_CAMERA = 0;
constexpr int SOURCE_IMAGE = 1;
constexpr int SOURCE_LANTERN = 2;
constexpr int SOURCE_MEDIA = 3;
constexpr int SOURCE_VSCAP = 4;
constexpr int SOURCE_NONE = 5;

class CSourceAgentCenter : public ISourceAgentCenter, public Singleton<CSourceAgentCenter> {
    friend class Singleton<CSourceAgentCenter>;

public:
    // An existing slot is re-sized and returned; otherwise a new slot of that size is made.
    CSourceAgent* CreateAgent(int id, int width, int height) override;
    void DestroyAgent(int id) override;
    // 0 when id is (now) active; -1 when id has no slot (the active id stays).
    int SetActive(int id) override;
    int GetActive() override;
    // The slot's GetFrame, or -1 when id has no slot.
    int GetFrame(int id, int width, int height, unsigned char* buffer, int length) override;
    // The slot's GetFrame for a buffer that may still hold its picture (see CSourceAgent::GetFrame); -1, and
    // held left alone, when id has no slot.
    int GetFrame(int id, int width, int height, unsigned char* buffer, int length, PictureStamp& held);

    // The slot of id, or null.
    CSourceAgent* FindAgent(int id);

    CSourceAgentCenter() = default;
    virtual ~CSourceAgentCenter();
    CSourceAgentCenter(const CSourceAgentCenter&) = delete;
    CSourceAgentCenter& operator=(const CSourceAgentCenter&) = delete;

private:
    class Guard;

    std::map<int, std::unique_ptr<CSourceAgent>> m_agents;
    CCriticalSection m_lock;
    int m_active = SOURCE_NONE;
};
