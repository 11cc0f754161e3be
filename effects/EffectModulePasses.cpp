#include "effects/EffectModulePasses.h"

#include <algorithm>
#include <cstring>

#include "core/UserSettings.h"
#include "effects/BackgroundVideoModules.h"
#include "effects/EffectModuleWrappers.h"
#include "effects/EffectPools.h"
#include "platform/image/ImageLoader.h"
#include "video/FrameNeighbours.h"
#include "video/FramePasses.h"

namespace {

// The parts every row shares: the wrapper singleton and its settings page.
template <typename Wrapper>
class CWrapperRow : public IFrameEffectModule {
public:
    explicit CWrapperRow(FrameEffectRow row) : m_row(row) {}
    bool Exists() override { return Wrapper::Exists() != 0; }
    void Release() override { Wrapper::Release(); }
    bool PageExists() override { return FrameNeighbours::EffectPageExists(m_row); }

private:
    FrameEffectRow m_row;
};

class CSnowRow : public CWrapperRow<CMySnowDll> {
public:
    CSnowRow() : CWrapperRow(EFFECT_ROW_SNOW) {}
    bool Ready(int w, int h) override { return CMySnowDll::Instance()->Reinit(w, h) != 0; }
    void GetFrame(BYTE* picture, int, int, VideoFrameRef&, DWORD) override {
        CMySnowDll::Instance()->GetFrame(picture);
    }
};

class CFireRow : public CWrapperRow<CMyFireDll> {
public:
    CFireRow() : CWrapperRow(EFFECT_ROW_FIRE) {}
    bool Ready(int w, int h) override { return CMyFireDll::Instance()->Reinit(w, h) != 0; }
    void GetFrame(BYTE* picture, int, int, VideoFrameRef&, DWORD) override {
        CMyFireDll::Instance()->Fire(picture, UserSettings::Instance()->GetFireColor());
    }
};

class CXRayRow : public CWrapperRow<CMyXRAYDll> {
public:
    CXRayRow() : CWrapperRow(EFFECT_ROW_XRAY) {}
    bool Ready(int w, int h) override { return CMyXRAYDll::Instance()->Reinit(w, h) != 0; }
    void GetFrame(BYTE* picture, int, int, VideoFrameRef&, DWORD) override {
        CMyXRAYDll::Instance()->GetFrame(picture);
    }
};

class CMultiChannelRow : public CWrapperRow<CMyMutliChannelDll> {
public:
    CMultiChannelRow() : CWrapperRow(EFFECT_ROW_MULTI_CHANNEL) {}
    bool Ready(int w, int h) override { return CMyMutliChannelDll::Instance()->Reinit(w, h) != 0; }
    void GetFrame(BYTE* picture, int, int, VideoFrameRef&, DWORD) override {
        CMyMutliChannelDll::Instance()->GetFrame(picture);
    }
};

class CMirrorRow : public CWrapperRow<CMyMirrorDll> {
public:
    CMirrorRow() : CWrapperRow(EFFECT_ROW_MIRROR) {}
    bool Ready(int, int) override { return CMyMirrorDll::Instance()->IsLoaded() != 0; }
    void GetFrame(BYTE* picture, int w, int h, VideoFrameRef&, DWORD) override {
        CMyMirrorDll::Instance()->GetFrame(picture, w, h);
    }
};

class CDigImageRow : public CWrapperRow<CMyDigImageDll> {
public:
    CDigImageRow() : CWrapperRow(EFFECT_ROW_DIG_IMAGE) {}
    bool Ready(int w, int h) override {
        CMyDigImageDll* wrapper = CMyDigImageDll::Instance();
        return wrapper->Reinit(w, h) != 0 && wrapper->IsBackgroundReady() != 0;
    }
    void GetFrame(BYTE* picture, int, int, VideoFrameRef&, DWORD) override {
        CMyDigImageDll::Instance()->GetFrame(picture);
    }
};

class CDoubleImageRow : public CWrapperRow<CMyDoubleImageDll> {
public:
    CDoubleImageRow() : CWrapperRow(EFFECT_ROW_DOUBLE_IMAGE) {}
    bool Ready(int w, int h) override { return CMyDoubleImageDll::Instance()->Reinit(w, h) != 0; }
    void GetFrame(BYTE* picture, int, int, VideoFrameRef&, DWORD) override {
        CMyDoubleImageDll::Instance()->GetFrame(picture);
    }
};

class CFaceMaskRow : public CWrapperRow<CMyFaceTracker> {
public:
    CFaceMaskRow() : CWrapperRow(EFFECT_ROW_FACE_MASKS) {}
    bool Ready(int, int) override { return CMyFaceTracker::Instance()->IsLoaded() != 0; }
    void GetFrame(BYTE* picture, int w, int h, VideoFrameRef&, DWORD tick) override {
        m_source.Refresh();
        (void)CMyFaceTracker::Instance()->TrackEntry(&m_source, picture, w, h, tick);
    }
    bool HasMasks() override {
        return MaskEffectPool::Exists() && MaskEffectPool::Instance()->GetCount() > 0;
    }

private:
    CMaskPoolFaceSource m_source;
};

class CHostFrameHook : public IHostDoubleFrameModule {
public:
    bool IsLoaded() override {
        return CMyHostDoubleFrameDll::Exists() && CMyHostDoubleFrameDll::Instance()->IsLoaded() != 0;
    }
    bool Ready(int w, int h) override { return CMyHostDoubleFrameDll::Instance()->Reinit(w, h) != 0; }
    void SetBkFrame(BYTE* picture, int size, int w, int h) override {
        CMyHostDoubleFrameDll::Instance()->SetBkFrame(picture, size, w, h);
    }
    void GetFrame(BYTE* picture) override { CMyHostDoubleFrameDll::Instance()->GetFrame(picture); }
};

}  // namespace

// ---- the mask pool as the face tracker reads it

void CMaskPoolFaceSource::Refresh() {
    m_ids = MaskEffectPool::Exists() ? MaskEffectPool::Instance()->GetIds() : std::vector<std::uint64_t>();
    // Pictures of masks that were taken off are dropped.
    for (auto it = m_decoded.begin(); it != m_decoded.end();) {
        it = std::find(m_ids.begin(), m_ids.end(), it->first) == m_ids.end() ? m_decoded.erase(it)
                                                                             : std::next(it);
    }
}

int CMaskPoolFaceSource::GetMaskCount() {
    return int(m_ids.size());
}

bool CMaskPoolFaceSource::GetMask(int index, DWORD t, FaceMaskPicture& out) {
    if (index < 0 || index >= int(m_ids.size()) || !MaskEffectPool::Exists()) return false;
    const std::uint64_t id = m_ids[std::size_t(index)];
    VideoFrameRef frame;
    if (MaskEffectPool::Instance()->GetFrameAtTime(id, frame, t) == 0 || frame.IsEmpty() ||
        frame->GetData() == nullptr) {
        return false;
    }
    Decoded& decoded = m_decoded[id];
    if (decoded.frame != frame.Get()) {
        const BITMAPINFOHEADER& h = frame->GetHeader()->bmiHeader;
        const std::uint64_t raw =
            std::uint64_t(h.biWidth > 0 ? h.biWidth : 0) * std::uint64_t(h.biHeight > 0 ? h.biHeight : 0) * 4;
        decoded.pixels.clear();
        decoded.width = decoded.height = 0;
        if (h.biBitCount == 32 && raw > 0 && std::uint64_t(frame->GetDataSize()) == raw) {
            // Already a decoded bottom-up picture.
            decoded.pixels.assign(frame->GetData(), frame->GetData() + raw);
            decoded.width = h.biWidth;
            decoded.height = h.biHeight;
        } else if (h.biBitCount == 24 && raw > 0 && std::uint64_t(frame->GetDataSize()) == raw / 4 * 3) {
            // A rendered 24-bit picture: its colour key (when it uses one) becomes transparent.
            const bool keyed = frame->GetUseColorKey();
            const COLORREF key = frame->GetColorKey();
            const BYTE kb = GetBValue(key), kg = GetGValue(key), kr = GetRValue(key);
            decoded.pixels.resize(std::size_t(raw));
            const BYTE* src = frame->GetData();
            for (std::size_t i = 0, j = 0; j < decoded.pixels.size(); i += 3, j += 4) {
                decoded.pixels[j] = src[i];
                decoded.pixels[j + 1] = src[i + 1];
                decoded.pixels[j + 2] = src[i + 2];
                const bool clear = keyed && src[i] == kb && src[i + 1] == kg && src[i + 2] == kr;
                decoded.pixels[j + 3] = clear ? 0 : 255;
            }
            decoded.width = h.biWidth;
            decoded.height = h.biHeight;
        } else {
            // An encoded picture (PNG sequences keep their pictures encoded): decode and turn bottom-up.
            image::Picture picture;
            if (image::LoadFromMemory(frame->GetData(), frame->GetDataSize(), picture) && !picture.Empty()) {
                const std::size_t row = std::size_t(picture.width) * 4;
                decoded.pixels.resize(row * std::size_t(picture.height));
                const std::uint8_t* top = picture.frames[0].pixels.data();
                for (int y = 0; y < picture.height; ++y) {
                    std::memcpy(&decoded.pixels[std::size_t(picture.height - 1 - y) * row],
                                top + std::size_t(y) * row, row);
                }
                decoded.width = picture.width;
                decoded.height = picture.height;
            }
        }
        decoded.frame = frame.Get();
    }
    if (decoded.pixels.empty()) return false;
    out.pixels = decoded.pixels.data();
    out.width = decoded.width;
    out.height = decoded.height;
    return true;
}

// ---- installation

CEffectModulePasses::CEffectModulePasses() {
    m_rows[EFFECT_ROW_SNOW] = std::make_unique<CSnowRow>();
    m_rows[EFFECT_ROW_FIRE] = std::make_unique<CFireRow>();
    m_rows[EFFECT_ROW_XRAY] = std::make_unique<CXRayRow>();
    m_rows[EFFECT_ROW_MULTI_CHANNEL] = std::make_unique<CMultiChannelRow>();
    m_rows[EFFECT_ROW_MIRROR] = std::make_unique<CMirrorRow>();
    m_rows[EFFECT_ROW_DIG_IMAGE] = std::make_unique<CDigImageRow>();
    m_rows[EFFECT_ROW_DOUBLE_IMAGE] = std::make_unique<CDoubleImageRow>();
    m_rows[EFFECT_ROW_FACE_MASKS] = std::make_unique<CFaceMaskRow>();
    m_hostFrame = std::make_unique<CHostFrameHook>();
}

CEffectModulePasses::~CEffectModulePasses() {
    Uninstall();
}

void CEffectModulePasses::Install(CFramePasses& passes) {
    m_passes = &passes;
    for (int r = 0; r < EFFECT_ROW_COUNT; ++r)
        passes.SetEffectModule(FrameEffectRow(r), m_rows[std::size_t(r)].get());
    passes.SetHostDoubleFrame(m_hostFrame.get());
    CMyImageEffectsDll* imageEffects = CMyImageEffectsDll::Instance();
    passes.SetImageEffects(imageEffects->Load() ? imageEffects->CreateObject() : nullptr);
}

void CEffectModulePasses::Uninstall() {
    if (m_passes != nullptr) {
        for (int r = 0; r < EFFECT_ROW_COUNT; ++r) m_passes->SetEffectModule(FrameEffectRow(r), nullptr);
        m_passes->SetHostDoubleFrame(nullptr);
        m_passes->SetImageEffects(nullptr);
        m_passes = nullptr;
    }
    CMySnowDll::Release();
    CMyFireDll::Release();
    CMyXRAYDll::Release();
    CMyMutliChannelDll::Release();
    CMyMirrorDll::Release();
    CMyDigImageDll::Release();
    CMyDoubleImageDll::Release();
    CMyFaceTracker::Release();
    CMyHostDoubleFrameDll::Release();
    CMyImageEffectsDll::Release();
}
