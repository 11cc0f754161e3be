// The effect modules as the frame tick's module passes see them: one hook per row of the effect-module pass
// (snow, fire, x-ray, multi-channel, mirror, background replacement, double image, face masks) over its
// wrapper singleton, the host double-frame hook of host picture-in-picture, and the image-effects object.
// Install puts them into a CFramePasses; Uninstall takes them out and releases the wrappers. The face-mask
// hook hands the tracker the mask pool's pictures decoded to 32-bit pictures. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "interfaces/FramePassHooks.h"
#include "interfaces/IFaceMaskSource.h"

class CFramePasses;

// The running face masks of the mask pool, decoded once per mask picture.
class CMaskPoolFaceSource : public IFaceMaskSource {
public:
    int GetMaskCount() override;
    bool GetMask(int index, DWORD t, FaceMaskPicture& out) override;
    // Takes the pool's ids for one track call.
    void Refresh();

private:
    struct Decoded {
        const void* frame = nullptr;  // the pool frame this was decoded from
        std::vector<BYTE> pixels;
        int width = 0;
        int height = 0;
    };
    std::vector<std::uint64_t> m_ids;
    std::map<std::uint64_t, Decoded> m_decoded;
};

class CEffectModulePasses {
public:
    CEffectModulePasses();
    ~CEffectModulePasses();
    CEffectModulePasses(const CEffectModulePasses&) = delete;
    CEffectModulePasses& operator=(const CEffectModulePasses&) = delete;

    // Sets every module hook of passes, and the image-effects object when its module loads.
    void Install(CFramePasses& passes);
    // Clears the hooks of the passes given to Install and releases every wrapper.
    void Uninstall();
    IFrameEffectModule* Row(FrameEffectRow row) { return m_rows[std::size_t(row)].get(); }
    IHostDoubleFrameModule* HostFrame() { return m_hostFrame.get(); }

private:
    std::array<std::unique_ptr<IFrameEffectModule>, EFFECT_ROW_COUNT> m_rows;
    std::unique_ptr<IHostDoubleFrameModule> m_hostFrame;
    CFramePasses* m_passes = nullptr;
};
