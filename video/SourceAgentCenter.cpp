#include "video/SourceAgentCenter.h"

#include "video/SourceLockOrder.h"

class CSourceAgentCenter::Guard {
public:
    explicit Guard(CCriticalSection& lock) : m_lock(lock) {
        source_lock_order::EnterRegistry();
        m_lock.Lock();
    }
    ~Guard() {
        m_lock.Unlock();
        source_lock_order::LeaveRegistry();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    CCriticalSection& m_lock;
};

CSourceAgentCenter::~CSourceAgentCenter() {
    Guard lock(m_lock);
    m_agents.clear();
}

CSourceAgent* CSourceAgentCenter::CreateAgent(int id, int width, int height) {
    Guard lock(m_lock);
    auto found = m_agents.find(id);
    if (found != m_agents.end()) {
        (void)found->second->Resize(width, height);
        return found->second.get();
    }
    auto agent = std::make_unique<CSourceAgent>(width, height, id);
    CSourceAgent* result = agent.get();
    m_agents.emplace(id, std::move(agent));
    return result;
}

void CSourceAgentCenter::DestroyAgent(int id) {
    Guard lock(m_lock);
    m_agents.erase(id);
}

int CSourceAgentCenter::SetActive(int id) {
    Guard lock(m_lock);
    if (id == m_active) return 0;
    auto found = m_agents.find(id);
    if (found == m_agents.end()) return -1;
    found->second->SetActive(1);
    auto previous = m_agents.find(m_active);
    if (previous != m_agents.end()) previous->second->SetActive(0);
    m_active = id;
    return 0;
}

int CSourceAgentCenter::GetActive() {
    Guard lock(m_lock);
    return m_active;
}

int CSourceAgentCenter::GetFrame(int id, int width, int height, unsigned char* buffer, int length) {
    PictureStamp unknown;
    return GetFrame(id, width, height, buffer, length, unknown);
}

int CSourceAgentCenter::GetFrame(int id, int width, int height, unsigned char* buffer, int length,
                                 PictureStamp& held) {
    Guard lock(m_lock);
    auto found = m_agents.find(id);
    if (found == m_agents.end()) return -1;
    return found->second->GetFrame(width, height, buffer, length, held);
}

CSourceAgent* CSourceAgentCenter::FindAgent(int id) {
    Guard lock(m_lock);
    auto found = m_agents.find(id);
    return found == m_agents.end() ? nullptr : found->second.get();
}
