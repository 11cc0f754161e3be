#include "effects/EffectPools.h"

#include "core/BasePlatform/ScopedLock.h"
#include "core/Logger.h"

CString GeneralEffectPool::Key(const CString& path) {
    return path;
}

int GeneralEffectPool::IsNotLoaded(const CString& path) {
    ScopedLock lock(&m_lock);
    return m_workers.count(Key(path)) == 0 ? 1 : 0;
}

int GeneralEffectPool::Add(const CString& path, int category, int width, int height) {
    {
        ScopedLock lock(&m_lock);
        const CString key = Key(path);
        if (m_workers.count(key) != 0) {
            LOG_AT(LOG_ERROR, "Effect <%s> is already running; not added again.", path.ToUtf8().c_str());
            return 0;
        }
        auto worker = std::make_unique<CGeneralEffectMgr>(category);
        if (worker->Create(THREAD_NO_WATCHDOG) == 0) {
            LOG_AT(LOG_ERROR, "Effect <%s>: its worker did not start.", path.ToUtf8().c_str());
        }
        // A refused post leaves the worker in the pool without frames.
        (void)worker->PostLoad(path, width, height);
        m_workers[key] = std::move(worker);
        m_order.push_back(path);
    }
    EffectNeighbours::Shell().MarkFeatureUsed(1);
    return 1;
}

int GeneralEffectPool::SetTransparent(const CString& path, int flag) {
    ScopedLock lock(&m_lock);
    auto it = m_workers.find(Key(path));
    if (it == m_workers.end()) return 0;
    return it->second->PostCommand(IMG_CMD_SET_TRANSPARENT, UINT_PTR(flag), nullptr, CMD_FLAG_TAIL) == 0 ? 1
                                                                                                         : 0;
}

void GeneralEffectPool::StopWorker(std::unique_ptr<CGeneralEffectMgr> worker) {
    if (!worker) return;
    worker->PostCloseFlash();
    worker->Stop();
}

int GeneralEffectPool::Remove(const CString& path) {
    std::unique_ptr<CGeneralEffectMgr> removed;
    {
        ScopedLock lock(&m_lock);
        for (auto it = m_order.begin(); it != m_order.end(); ++it) {
            if (*it == path) {
                m_order.erase(it);
                break;
            }
        }
        auto it = m_workers.find(Key(path));
        if (it == m_workers.end()) return 0;
        removed = std::move(it->second);
        m_workers.erase(it);
    }
    // Joined outside the pool's lock: the tick must not wait behind a worker finishing a render.
    StopWorker(std::move(removed));
    return 1;
}

void GeneralEffectPool::RemoveAll() {
    std::map<CString, std::unique_ptr<CGeneralEffectMgr>> workers;
    {
        ScopedLock lock(&m_lock);
        m_order.clear();
        workers.swap(m_workers);
    }
    // Every worker is asked to quit before any is waited for: they end side by side.
    std::vector<CThreadMgr*> managers;
    for (auto& [key, worker] : workers) {
        worker->PostCloseFlash();
        managers.push_back(worker.get());
    }
    CThreadMgr::StopAll(managers);
}

int GeneralEffectPool::GetCount() {
    ScopedLock lock(&m_lock);
    return int(m_workers.size());
}

CImgThreadMgr* GeneralEffectPool::GetWorker(int index) {
    ScopedLock lock(&m_lock);
    if (index < 0 || index >= int(m_order.size())) return nullptr;
    auto it = m_workers.find(Key(m_order[std::size_t(index)]));
    return it != m_workers.end() ? it->second.get() : nullptr;
}

int GeneralEffectPool::GetFrame(int index, VideoFrameRef& frame, DWORD tick, BYTE* picture, int width,
                                int height, int& copiedDirectly) {
    if (m_closing) return 0;
    copiedDirectly = 0;
    // Adding and removing run on this same thread, so the worker outlives this call.
    CImgThreadMgr* worker = GetWorker(index);
    if (worker == nullptr) return 0;
    if (worker->IsFlash()) {
        int w = 0, h = 0;
        worker->GetTargetSize(w, h);
        if (w != width || h != height) worker->RecreateFlash(width, height, 0);
        copiedDirectly = 1;
        return worker->CopyFlashFrame(picture, tick);
    }
    worker->RequestRerender(width, height);
    if (worker->GetFrameAtTime(frame, tick) == 0) return 0;
    // Frames of another size are from before a size change: nothing is blended until the new ones exist.
    const BITMAPINFOHEADER& h = frame->GetHeader()->bmiHeader;
    if (h.biWidth != width || h.biHeight != height) {
        frame.Release();
        return 0;
    }
    return 1;
}

int MaskEffectPool::IsNotLoaded(std::uint64_t id) {
    ScopedLock lock(&m_lock);
    return m_workers.count(id) == 0 ? 1 : 0;
}

int MaskEffectPool::Add(const EfcFileRef& package, const CString& path) {
    if (package.IsEmpty()) return 0;
    const EfcHeader header = package.Get()->Header();
    const std::uint64_t id = header.ItemId();
    {
        ScopedLock lock(&m_lock);
        if (m_workers.count(id) != 0) {
            LOG_AT(LOG_ERROR, "Mask <%s> is already running; not added again.", path.ToUtf8().c_str());
            return 0;
        }
        auto worker = std::make_unique<CMaskEfcMgr>();
        if (worker->Create(THREAD_NO_WATCHDOG) == 0) {
            LOG_AT(LOG_ERROR, "Mask <%s>: its worker did not start.", path.ToUtf8().c_str());
        }
        worker->SetParams(header);
        auto share = std::make_unique<EfcFileRef>(package);
        auto copy = std::make_unique<CString>(path);
        if (worker->PostCommand(IMG_CMD_LOAD_EFFECT_FILE, reinterpret_cast<UINT_PTR>(share.get()), copy.get(),
                                CMD_FLAG_TAIL) == 0) {
            (void)share.release();
            (void)copy.release();
        }
        m_workers[id] = std::move(worker);
        m_order.push_back(id);
    }
    EffectNeighbours::Shell().MarkFeatureUsed(9);
    return 1;
}

int MaskEffectPool::Remove(std::uint64_t id) {
    std::unique_ptr<CMaskEfcMgr> removed;
    {
        ScopedLock lock(&m_lock);
        auto it = m_workers.find(id);
        if (it == m_workers.end()) return 0;
        removed = std::move(it->second);
        m_workers.erase(it);
        for (auto o = m_order.begin(); o != m_order.end(); ++o) {
            if (*o == id) {
                m_order.erase(o);
                break;
            }
        }
    }
    removed->Stop();
    return 1;
}

void MaskEffectPool::RemoveAll() {
    std::map<std::uint64_t, std::unique_ptr<CMaskEfcMgr>> workers;
    {
        ScopedLock lock(&m_lock);
        m_order.clear();
        workers.swap(m_workers);
    }
    std::vector<CThreadMgr*> managers;
    for (auto& [id, worker] : workers) managers.push_back(worker.get());
    CThreadMgr::StopAll(managers);
}

CMaskEfcMgr* MaskEffectPool::GetWorker(std::uint64_t id) {
    ScopedLock lock(&m_lock);
    auto it = m_workers.find(id);
    return it != m_workers.end() ? it->second.get() : nullptr;
}

CString MaskEffectPool::GetPath(std::uint64_t id) {
    ScopedLock lock(&m_lock);
    auto it = m_workers.find(id);
    return it != m_workers.end() ? it->second->GetPathString() : CString();
}

int MaskEffectPool::SetDelay(std::uint64_t id, DWORD delay) {
    ScopedLock lock(&m_lock);
    auto it = m_workers.find(id);
    if (it == m_workers.end()) return 0;
    (void)it->second->PostCommand(IMG_CMD_SET_UNIFORM_DELAY, UINT_PTR(delay), nullptr, CMD_FLAG_TAIL);
    return 1;
}

std::vector<std::uint64_t> MaskEffectPool::GetIds() {
    ScopedLock lock(&m_lock);
    return m_order;
}

int MaskEffectPool::GetFrameAtTime(std::uint64_t id, VideoFrameRef& frame, DWORD t) {
    ScopedLock lock(&m_lock);
    auto it = m_workers.find(id);
    return it != m_workers.end() ? it->second->GetFrameAtTime(frame, t) : 0;
}

int MaskEffectPool::CopyFlashFrame(std::uint64_t id, BYTE* buffer, DWORD t) {
    ScopedLock lock(&m_lock);
    auto it = m_workers.find(id);
    return it != m_workers.end() ? it->second->CopyFlashFrame(buffer, t) : 0;
}

int MaskEffectPool::GetParams(std::uint64_t id, EfcHeader& out) {
    ScopedLock lock(&m_lock);
    auto it = m_workers.find(id);
    if (it == m_workers.end()) return 0;
    out = it->second->GetParams();
    return 1;
}

int MaskEffectPool::UpdateParams(const EfcHeader& header) {
    ScopedLock lock(&m_lock);
    auto it = m_workers.find(header.ItemId());
    if (it == m_workers.end()) return 0;
    it->second->SetParams(header);
    return 1;
}

int MaskEffectPool::GetCount() {
    ScopedLock lock(&m_lock);
    return int(m_order.size());
}

bool CSceneEffectHook::IsPlaying() {
    return CSceneEffectMgr::Exists() && CSceneEffectMgr::Instance()->IsFlarixPlaying() != 0;
}

void CSceneEffectHook::GetFlashFrame(DWORD tick, BYTE* picture, int width, int height) {
    if (CSceneEffectMgr::Exists())
        (void)CSceneEffectMgr::Instance()->GetFlashFrame(tick, picture, width, height);
}
