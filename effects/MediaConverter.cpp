#include "effects/MediaConverter.h"

#include <atomic>

#include "interfaces/IConvertObject.h"

namespace {

std::atomic<MediaConverterFactory> g_factory{nullptr};
std::atomic<CreateConvertObjectFunc> g_creator{nullptr};

class ModuleConverter final : public IMediaConverter {
public:
    explicit ModuleConverter(IConvertObject* object) : m_object(object) {}
    ~ModuleConverter() override { m_object->Release(); }
    ModuleConverter(const ModuleConverter&) = delete;
    ModuleConverter& operator=(const ModuleConverter&) = delete;

    int Convert(const std::string& source, const std::string& destination, int mode) override {
        return m_object->Convert(source.c_str(), destination.c_str(), mode, 0);
    }
    void SetOutputSize(int width, int height) override { m_object->SetOutputSize(width, height); }
    void SetGrabPoint(float share) override { m_object->SetGrabPoint(share); }
    int IsFinished() override { return m_object->IsFinished(); }

private:
    IConvertObject* m_object;
};

std::unique_ptr<IMediaConverter> MakeModuleConverter() {
    const CreateConvertObjectFunc creator = g_creator.load();
    IConvertObject* object = creator != nullptr ? creator() : nullptr;
    if (object == nullptr) return nullptr;
    return std::make_unique<ModuleConverter>(object);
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
    g_creator.store(creator);
    InstallMediaConverterFactory(creator != nullptr ? &MakeModuleConverter : nullptr);
}
