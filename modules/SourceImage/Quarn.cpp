// The still-image source module: shows one picture (any format the picture layer reads), scaled to the size
// the program asks for, delivered once per frame tick while the source runs. The right panel names the
// picture with SetDefaultImage.
#include <mutex>

#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleExport.h"
#include "modules/common/PackedPicture.h"
#include "modules/common/SourceModuleBase.h"

namespace {

class CStillImageSource : public modules::CSourceModuleBase {
public:
    CStillImageSource() : CSourceModuleBase(L"QuarnPanel", nullptr) {}

    void Release() override;

    // False (the old picture stays) when the file cannot be read.
    bool SetPicture(const std::string& path) {
        modules::PackedPicture picture;
        if (!modules::LoadPackedPicture(path, picture)) return false;
        std::lock_guard<std::mutex> lock(m_lock);
        m_picture = std::move(picture);
        m_scaled.clear();
        m_given = false;
        return true;
    }

protected:
    bool DeliversAtStart() const override { return true; }
    bool ProduceFrame(std::vector<std::uint8_t>& out, int width, int height) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_given = false;
        if (m_picture.Empty()) return false;
        // The picture is scaled once per size, not per tick.
        if (m_scaled.size() != out.size() || m_scaledWidth != width || m_scaledHeight != height) {
            m_scaled.resize(out.size());
            if (!modules::ScalePackedPicture(m_picture, width, height, m_scaled.data())) {
                m_scaled.clear();
                return false;
            }
            m_scaledWidth = width;
            m_scaledHeight = height;
        }
        out = m_scaled;
        m_given = true;
        return true;
    }
    // The same picture goes out until another one is set or the size changes.
    bool PictureUnchanged(int width, int height) override {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_given && m_scaledWidth == width && m_scaledHeight == height;
    }

private:
    std::mutex m_lock;
    modules::PackedPicture m_picture;
    std::vector<std::uint8_t> m_scaled;
    int m_scaledWidth = 0;
    int m_scaledHeight = 0;
    // m_scaled went out by the last ProduceFrame and nothing changed it since.
    bool m_given = false;
};

// The module keeps one object; the program releases it before it frees the module.
std::mutex g_objectLock;
CStillImageSource* g_object = nullptr;
std::string g_pendingPicture;

void CStillImageSource::Release() {
    {
        std::lock_guard<std::mutex> lock(g_objectLock);
        g_object = nullptr;
    }
    CSourceModuleBase::Release();
}

}  // namespace

VEXA_MODULE_EXPORT ISourceModule* GetSourceImageInterface() {
    std::lock_guard<std::mutex> lock(g_objectLock);
    if (g_object == nullptr) {
        g_object = new CStillImageSource();
        if (!g_pendingPicture.empty()) (void)g_object->SetPicture(g_pendingPicture);
    }
    return g_object;
}

// 0 when the picture was taken; -1 when the file cannot be read as a picture.
VEXA_MODULE_EXPORT int SetDefaultImage(const wchar_t* path) {
    const std::string file = modules::ModulePathText(path);
    std::lock_guard<std::mutex> lock(g_objectLock);
    if (g_object == nullptr) {
        g_pendingPicture = file;
        return 0;
    }
    return g_object->SetPicture(file) ? 0 : -1;
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/SourceImageExports.def"
