#include "effects/MediaConverter.h"

#include <atomic>
#include <mutex>
#include <set>

#include "interfaces/IConvertObject.h"

namespace {

std::atomic<MediaConverterFactory> g_factory{nullptr};
std::atomic<CreateConvertObjectFunc> g_creator{nullptr};

class ModuleConverter;

// Every converter that still holds a module object. Panels keep theirs for as long as they live, which may be
// longer than the module is loaded: when the creator is withdrawn, the objects go back to the module at once.
std::mutex g_liveLock;
std::set<ModuleConverter*> g_live;

class ModuleConverter final : public IMediaConverter {
public:
    explicit ModuleConverter(IConvertObject* object) : m_object(object) {
        std::lock_guard lock(g_liveLock);
        g_live.insert(this);
    }
    ~ModuleConverter() override {
        {
            std::lock_guard lock(g_liveLock);
            g_live.erase(this);
        }
        GiveBack();
    }
    ModuleConverter(const ModuleConverter&) = delete;
    ModuleConverter& operator=(const ModuleConverter&) = delete;

    // Releases the module object; from then on every call fails as a converter without a module would.
    // Waits for a conversion that runs on another thread.
    void GiveBack() {
        std::lock_guard lock(m_objectLock);
        if (m_object != nullptr) m_object->Release();
        m_object = nullptr;
    }

    int Convert(const std::string& source, const std::string& destination, int mode) override {
        std::lock_guard lock(m_objectLock);
        return m_object != nullptr ? m_object->Convert(source.c_str(), destination.c_str(), mode, 0) : -1;
    }
    void SetOutputSize(int width, int height) override {
        std::lock_guard lock(m_objectLock);
        if (m_object != nullptr) m_object->SetOutputSize(width, height);
    }
    void SetGrabPoint(float share) override {
        std::lock_guard lock(m_objectLock);
        if (m_object != nullptr) m_object->SetGrabPoint(share);
    }
    int IsFinished() override {
        std::lock_guard lock(m_objectLock);
        return m_object != nullptr ? m_object->IsFinished() : 1;
    }

private:
    std::mutex m_objectLock;
    IConvertObject* m_object;
};

std::unique_ptr<IMediaConverter> MakeModuleConverter() {
    const CreateConvertObjectFunc creator = g_creator.load();
    IConvertObject* object = creator != nullptr ? creator() : nullptr;
    if (object == nullptr) return nullptr;
    return std::make_unique<ModuleConverter>(object);
}

// Gives every live converter's object back to the module. The set's lock is held throughout, so a converter
// that goes meanwhile waits here and is not released twice.
void GiveBackLiveConverters() {
    std::lock_guard lock(g_liveLock);
    for (ModuleConverter* converter : g_live) converter->GiveBack();
}

}  // namespace

std::unique_ptr<IMediaConverter> CreateConvertObject() {
    const MediaConverterFactory factory = g_factory.load();
    return factory != nullptr ? factory() : nullptr;
}

void InstallMediaConverterFactory(MediaConverterFactory factory) {
    g_factory.store(factory);
}

void InstallConvertObjectCreator(CreateConvertObjectFunc creator) {
    const CreateConvertObjectFunc previous = g_creator.exchange(creator);
    InstallMediaConverterFactory(creator != nullptr ? &MakeModuleConverter : nullptr);
    if (previous != nullptr && previous != creator) GiveBackLiveConverters();
}
