// The effect pools own the running effect workers. GeneralEffectPool holds one worker per selected general
// effect, keyed by its file path, in the order added (the order the tick blends them in); it is the pool the
// frame tick's general-effect pass reads. MaskEffectPool holds one mask worker per face mask, keyed by its
// package's 64-bit item id, in the order added; the face tracker walks it each tick.
//
// Threads: adding and removing run on the UI thread, and so does the tick; each pool's lock guards its map
// and order list. A worker is stopped (its thread joined) before it is deleted. A size change never
// re-renders on the caller's thread: the worker is asked to render again and the tick blends nothing for that
// effect until frames of the new size exist.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "effects/EfcFile.h"
#include "effects/ImgThreadMgr.h"
#include "interfaces/FramePassHooks.h"
#include "platform/base/CString.h"
#include "platform/sys/CCriticalSection.h"

class GeneralEffectPool : public IGeneralEffectPool, public Singleton<GeneralEffectPool> {
    friend class Singleton<GeneralEffectPool>;

public:
    ~GeneralEffectPool() override { Clear(); }

    // 1 when no worker runs under exactly that path.
    int IsNotLoaded(const CString& path);
    // Starts a worker for the effect at the output size; 0 (and nothing started) when the path already runs.
    int Add(const CString& path, int category, int width, int height);
    int SetTransparent(const CString& path, int flag);
    // 1 when a worker was removed.
    int Remove(const CString& path);
    void RemoveAll();
    void Clear() { RemoveAll(); }
    void SetClosing() { m_closing = 1; }

    // IGeneralEffectPool (UI thread, inside the tick).
    int GetCount() override;
    int GetFrame(int index, VideoFrameRef& frame, DWORD tick, BYTE* picture, int width, int height,
                 int& copiedDirectly) override;

    // The worker at a position of the order list (for inspection); null when none.
    CImgThreadMgr* GetWorker(int index);

private:
    GeneralEffectPool() = default;
    // The map key: the exact path (file names differ by case on this system), so the map and the order list
    // always agree.
    static CString Key(const CString& path);
    void StopWorker(std::unique_ptr<CGeneralEffectMgr> worker);

    CCriticalSection m_lock;
    std::map<CString, std::unique_ptr<CGeneralEffectMgr>> m_workers;
    std::vector<CString> m_order;
    int m_closing = 0;
};

class MaskEffectPool : public Singleton<MaskEffectPool> {
    friend class Singleton<MaskEffectPool>;

public:
    ~MaskEffectPool() { Clear(); }

    int IsNotLoaded(std::uint64_t id);
    // Starts a mask worker for the package (read by the caller: header, extension and image); the worker
    // takes its own share of the package. 0 when the id already runs.
    int Add(const EfcFileRef& package, const CString& path);
    int Remove(std::uint64_t id);
    void RemoveAll();
    void Clear() { RemoveAll(); }
    CString GetPath(std::uint64_t id);
    int SetDelay(std::uint64_t id, DWORD delay);
    std::vector<std::uint64_t> GetIds();
    int GetFrameAtTime(std::uint64_t id, VideoFrameRef& frame, DWORD t);
    int CopyFlashFrame(std::uint64_t id, BYTE* buffer, DWORD t);
    int GetParams(std::uint64_t id, EfcHeader& out);
    int UpdateParams(const EfcHeader& header);
    int GetCount();
    CMaskEfcMgr* GetWorker(std::uint64_t id);

private:
    MaskEffectPool() = default;

    CCriticalSection m_lock;
    std::map<std::uint64_t, std::unique_ptr<CMaskEfcMgr>> m_workers;
    std::vector<std::uint64_t> m_order;
};

// The scene-effect worker as the frame tick's scene pass reads it; answers "not playing" while the worker
// does not exist.
class CSceneEffectHook : public IFrameSceneEffect {
public:
    bool IsPlaying() override;
    void GetFlashFrame(DWORD tick, BYTE* picture, int width, int height) override;
};
