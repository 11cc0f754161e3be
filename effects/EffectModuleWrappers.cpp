#include "effects/EffectModuleWrappers.h"

#include <algorithm>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/UserSettings.h"
#include "effects/ModuleWarning.h"
#include "platform/sys/Files.h"
#include "platform/sys/Module.h"
#include "video/FrameNeighbours.h"

namespace {

constexpr int kInitWidth = 480;
constexpr int kInitHeight = 360;

// Each wrapper's module and the texts of its missing-module path.
constexpr EffectModuleInfo kSnowModule{L"Snow/Nivo.dll", 875, "LoadLibrary Nivo.dll error.", "MySnowDll"};
constexpr EffectModuleInfo kFireModule{L"Fire/Pyrel.dll", 939, "LoadLibrary  Pyrel.dll error.", "MyFireDll"};
constexpr EffectModuleInfo kMirrorModule{L"Mirror/Vitro.dll", 873, "LoadLibray Vitro.dll error.",
                                         "MyMirrorDll"};
constexpr EffectModuleInfo kMultiChannelModule{L"MutliChannel/Polkan.dll", 940,
                                               "LoadLibrary Polkan.dll error.", "MyMutilChannelDll"};
constexpr EffectModuleInfo kHostDoubleFrameModule{L"HostDoubleframe/Dorvan.dll", 954, nullptr,
                                                  "MyHostDoubleFrameDll"};
// Loaded on demand: a missing module is logged without a warning.
constexpr EffectModuleInfo kImageEffectsModule{L"ImageEffects/Graval.dll", 0, "LoadLibray Graval.dll error.",
                                               "MyImageEffectsDll"};
constexpr EffectModuleInfo kFaceTrackerModule{L"MagicFace/TrelaDll.dll", 871, nullptr, "MyFaceTracker"};

// A writable, zero-terminated copy of a text for the exports that take a non-const wide string.
std::vector<wchar_t> WritableCopy(const CString& text) {
    const wchar_t* chars = text.GetString();
    std::vector<wchar_t> copy(chars, chars + text.GetLength());
    copy.push_back(L'\0');
    return copy;
}

}  // namespace

void ReportEffectModuleMissing(UINT textId, const char* logText, const char* logSource) {
    if (logText != nullptr) {
        LOG_AT(LOG_ERROR, "%s: %s (%s)", logSource, logText, sys::GetLastLoaderError().ToUtf8().c_str());
    }
    if (textId != 0) (void)ShowModuleWarning(textId, 638, 64);
}

bool OpenEffectModule(CModuleLibrary& module, const EffectModuleInfo& info) {
    if (!module.Open(info.path)) {
        ReportEffectModuleMissing(info.missingTextId, info.missingLog, info.logSource);
        return false;
    }
    (void)module.ResolveExports();
    return true;
}

int MultiChannelCount(int people) {
    switch (people) {
        case 1:
            return 5;
        case 2:
            return 7;
        case 3:
            return 9;
        default:
            return 3;
    }
}

// ---- snow

CMySnowDll::CMySnowDll() {
    m_module.AddTable(m_exports.Table());
    if (Load() == 0) m_loaded = 1;
}

CMySnowDll::~CMySnowDll() {
    if (m_loaded && m_exports.SnowingUnInit != nullptr) m_exports.SnowingUnInit();
    Unload();
}

int CMySnowDll::Load() {
    if (!OpenEffectModule(m_module, kSnowModule)) return -1;
    if (m_exports.SnowingInit != nullptr) m_exports.SnowingInit(kInitWidth, kInitHeight);
    return 0;
}

int CMySnowDll::Reinit(int width, int height) {
    if ((width != m_width || height != m_height) && m_loaded) {
        if (m_exports.SnowingUnInit != nullptr) m_exports.SnowingUnInit();
        if (m_exports.SnowingInit != nullptr) m_exports.SnowingInit(width, height);
        m_width = width;
        m_height = height;
    }
    return m_loaded;
}

void CMySnowDll::Unload() {
    m_module.Close();
    m_loaded = 0;
}

void CMySnowDll::GetFrame(BYTE* pixels) {
    if (m_loaded && m_exports.SnowingGetFrame != nullptr) m_exports.SnowingGetFrame(pixels);
}

void CMySnowDll::SetThreshold(int threshold) {
    if (m_loaded && m_exports.SnowingSetThreshold != nullptr) m_exports.SnowingSetThreshold(threshold);
}

// ---- fire

CMyFireDll::CMyFireDll() {
    m_module.AddTable(m_exports.Table());
    if (Load() == 0) m_loaded = 1;
}

CMyFireDll::~CMyFireDll() {
    if (m_loaded && m_exports.UnInitialize != nullptr) m_exports.UnInitialize();
    Unload();
}

int CMyFireDll::Load() {
    if (!OpenEffectModule(m_module, kFireModule)) return -1;
    if (m_exports.Initialize != nullptr) (void)m_exports.Initialize(kInitWidth, kInitHeight);
    return 0;
}

int CMyFireDll::Reinit(int width, int height) {
    if ((width != m_width || height != m_height) && m_loaded) {
        if (m_exports.UnInitialize != nullptr) m_exports.UnInitialize();
        if (m_exports.Initialize != nullptr) (void)m_exports.Initialize(width, height);
        m_width = width;
        m_height = height;
    }
    return m_loaded;
}

void CMyFireDll::Unload() {
    m_module.Close();
    m_loaded = 0;
}

void CMyFireDll::Fire(BYTE* pixels, int color) {
    if (m_loaded && m_exports.Fire != nullptr) m_exports.Fire(pixels, color);
}

// ---- mirror

CMyMirrorDll::CMyMirrorDll() {
    m_module.AddTable(m_exports.Table());
    if (Load() == 0) m_loaded = 1;
}

CMyMirrorDll::~CMyMirrorDll() {
    Unload();
}

int CMyMirrorDll::Load() {
    if (!OpenEffectModule(m_module, kMirrorModule)) return -1;
    return 0;
}

void CMyMirrorDll::Unload() {
    m_module.Close();
    m_loaded = 0;
}

void CMyMirrorDll::GetFrame(BYTE* pixels, int width, int height) {
    if (m_loaded && m_exports.MirrorGetFrame != nullptr) m_exports.MirrorGetFrame(pixels, width, height);
}

// ---- multi-channel

CMyMutliChannelDll::CMyMutliChannelDll() {
    m_module.AddTable(m_exports.Table());
    if (Load() == 0) m_loaded = 1;
}

CMyMutliChannelDll::~CMyMutliChannelDll() {
    if (m_loaded && m_exports.MultChannel_UnInitialize != nullptr) m_exports.MultChannel_UnInitialize();
    Unload();
}

int CMyMutliChannelDll::Load() {
    if (!OpenEffectModule(m_module, kMultiChannelModule)) return -1;
    if (m_exports.MultChannel_Initialize != nullptr)
        (void)m_exports.MultChannel_Initialize(kInitWidth, kInitHeight);
    return 0;
}

int CMyMutliChannelDll::Reinit(int width, int height) {
    if ((width != m_width || height != m_height) && m_loaded) {
        if (m_exports.MultChannel_UnInitialize != nullptr) m_exports.MultChannel_UnInitialize();
        if (m_exports.MultChannel_Initialize != nullptr)
            (void)m_exports.MultChannel_Initialize(width, height);
        ApplySettings();
        m_width = width;
        m_height = height;
    }
    return m_loaded;
}

void CMyMutliChannelDll::ApplySettings() {
    const UserSettings* settings = UserSettings::Instance();
    (void)SetBackImage(settings->GetMutliChannelBGPathCopy());
    CString mask;
    mask.Format(L"%s/MutliChannel/mask.jpg", GetModulePath());
    (void)SetMask(mask);
    SetChannels(ChannelCount(settings->GetMutliChannelNumber()));
    SetOffset(settings->GetMutliChannelHorizontal());
    SetAlpha(settings->GetMutliChannelAlpha());
    SetMainImageSize(settings->GetMutliChannelMasterSize());
    SetSubImageSize(settings->GetMutliChannelMinSize());
}

void CMyMutliChannelDll::Unload() {
    m_module.Close();
    m_loaded = 0;
}

void CMyMutliChannelDll::GetFrame(BYTE* pixels) {
    if (m_loaded && m_exports.MultChannel_GetFrame != nullptr) m_exports.MultChannel_GetFrame(pixels);
}
void CMyMutliChannelDll::SetChannels(int channels) {
    if (m_loaded && m_exports.MultChannel_SetChannels != nullptr) m_exports.MultChannel_SetChannels(channels);
}
void CMyMutliChannelDll::SetOffset(int value) {
    if (m_loaded && m_exports.MultChannel_SetOffset != nullptr) m_exports.MultChannel_SetOffset(value);
}
void CMyMutliChannelDll::SetAlpha(int value) {
    if (m_loaded && m_exports.MultChannel_SetAlpha != nullptr) m_exports.MultChannel_SetAlpha(value);
}
void CMyMutliChannelDll::SetMainImageSize(int value) {
    if (m_loaded && m_exports.MultChannel_SetMainImageSize != nullptr)
        m_exports.MultChannel_SetMainImageSize(value);
}
void CMyMutliChannelDll::SetSubImageSize(int value) {
    if (m_loaded && m_exports.MultChannel_SetSubImageSize != nullptr)
        m_exports.MultChannel_SetSubImageSize(value);
}
int CMyMutliChannelDll::SetBackImage(const CString& path) {
    if (!m_loaded || m_exports.MultChannel_SetBackImage == nullptr) return -1;
    std::vector<wchar_t> copy = WritableCopy(path);
    return m_exports.MultChannel_SetBackImage(copy.data());
}
int CMyMutliChannelDll::SetMask(const CString& path) {
    if (!m_loaded || m_exports.MultChannel_SetMask == nullptr) return -1;
    std::vector<wchar_t> copy = WritableCopy(path);
    return m_exports.MultChannel_SetMask(copy.data());
}

// ---- host double frame

CMyHostDoubleFrameDll::CMyHostDoubleFrameDll() {
    m_module.AddTable(m_exports.Table());
    if (Load() == 0) m_loaded = 1;
}

CMyHostDoubleFrameDll::~CMyHostDoubleFrameDll() {
    if (m_loaded && m_exports.DoubleFrameUnInit != nullptr) m_exports.DoubleFrameUnInit();
    Unload();
}

int CMyHostDoubleFrameDll::ApplyMaskFile() {
    if (m_exports.DoubleFrameSetMaskFileName == nullptr) return 0;
    CString path;
    path.Format(L"%s/%s", GetModulePath(), L"HostDoubleFrame/mask.jpg");
    // The module's folder is spelled "HostDoubleframe"; the mask beside it is found without case.
    path = sys::ResolvePathNoCase(path);
    // The module is handed a writable copy; the one buffer is refilled on every call, never leaked.
    m_maskPath = WritableCopy(path);
    return m_exports.DoubleFrameSetMaskFileName(m_maskPath.data());
}

int CMyHostDoubleFrameDll::Load() {
    if (!OpenEffectModule(m_module, kHostDoubleFrameModule)) return -1;
    if (m_exports.DoubleFrameInit != nullptr && m_exports.DoubleFrameInit(kInitWidth, kInitHeight) != 0)
        return -1;
    if (ApplyMaskFile() != 0) {
        // The module was initialised: undo it, since an unloaded wrapper never uninitialises.
        if (m_exports.DoubleFrameUnInit != nullptr) m_exports.DoubleFrameUnInit();
        return -1;
    }
    return 0;
}

int CMyHostDoubleFrameDll::Reinit(int width, int height) {
    if ((width != m_width || height != m_height) && m_loaded) {
        if (m_exports.DoubleFrameUnInit != nullptr) m_exports.DoubleFrameUnInit();
        if (m_exports.DoubleFrameInit != nullptr && m_exports.DoubleFrameInit(width, height) != 0) return 0;
        if (ApplyMaskFile() != 0) return 0;
        FrameNeighbours::RenderPanel().LayoutHostPip(width, height);
        m_width = width;
        m_height = height;
    }
    return m_loaded;
}

void CMyHostDoubleFrameDll::Unload() {
    m_module.Close();
    m_loaded = 0;
}

void CMyHostDoubleFrameDll::GetFrame(BYTE* pixels) {
    if (m_loaded && m_exports.DoubleFrameGetFrame != nullptr) m_exports.DoubleFrameGetFrame(pixels);
}
void CMyHostDoubleFrameDll::SetBkFrame(BYTE* pixels, int size, int width, int height) {
    if (m_loaded && m_exports.DoubleFrameSetBkFrame != nullptr)
        m_exports.DoubleFrameSetBkFrame(pixels, size, width, height);
}
void CMyHostDoubleFrameDll::SetRect(int left, int bottom, int right, int top) {
    if (m_loaded && m_exports.DoubleFrameSetRect != nullptr)
        m_exports.DoubleFrameSetRect(left, bottom, right, top);
}

// ---- image effects

CMyImageEffectsDll::CMyImageEffectsDll() {
    m_module.AddTable(m_exports.Table());
}

CMyImageEffectsDll::~CMyImageEffectsDll() {
    if (m_loaded && m_exports.UnInitImageEffectsDll != nullptr) m_exports.UnInitImageEffectsDll();
    m_object = nullptr;
    Unload();
}

int CMyImageEffectsDll::Load() {
    if (m_loaded) return m_loaded;
    if (!OpenEffectModule(m_module, kImageEffectsModule)) return m_loaded;
    // Loaded only when both exports are there: an object that could never be freed is not made.
    if (m_exports.CreateImageEffectsObject != nullptr && m_exports.UnInitImageEffectsDll != nullptr) {
        m_loaded = 1;
    } else {
        LOG_AT(LOG_ERROR, "MyImageEffectsDll: Graval.dll lacks an export.");
        m_module.Close();
    }
    return m_loaded;
}

void CMyImageEffectsDll::Unload() {
    // The object lives in the module's code: it is not to be called once the module is closed.
    m_object = nullptr;
    m_module.Close();
    m_loaded = 0;
}

IImageEffects* CMyImageEffectsDll::CreateObject() {
    if (m_exports.CreateImageEffectsObject == nullptr || !m_loaded) return nullptr;
    m_object = m_exports.CreateImageEffectsObject();
    if (m_object == nullptr) {
        LOG_AT(LOG_ERROR, "MyImageEffectsDll: Graval.dll CreateImageEffectsObject error.");
        return nullptr;
    }
    m_object->SetColorTemplate(m_colorTemplate);
    return m_object;
}

void CMyImageEffectsDll::SetColorTemplate(const ColorTemplateBlock& block) {
    m_colorTemplate = block;
    if (m_object != nullptr) m_object->SetColorTemplate(block);
}

// ---- face tracker

CMyFaceTracker::CMyFaceTracker() {
    m_module.AddTable(m_exports.Table());
    if (!OpenEffectModule(m_module, kFaceTrackerModule)) return;
    const UserSettings* settings = UserSettings::Instance();
    std::vector<wchar_t> face = WritableCopy(settings->GetFaceXmlPath());
    std::vector<wchar_t> eye = WritableCopy(settings->GetEyeXmlPath());
    if (m_exports.FT_Instance != nullptr) (void)m_exports.FT_Instance(face.data(), eye.data());
    m_loaded = 1;
}

CMyFaceTracker::~CMyFaceTracker() {
    if (m_loaded && m_exports.FT_Release != nullptr) m_exports.FT_Release();
    Unload();
}

void CMyFaceTracker::Unload() {
    m_module.Close();
    m_loaded = 0;
}

int CMyFaceTracker::TrackEntry(IFaceMaskSource* source, BYTE* pixels, int width, int height, DWORD tick) {
    if (!m_loaded || m_exports.FT_TrackEntry == nullptr) return 0;
    return m_exports.FT_TrackEntry(source, pixels, width, height, tick);
}

int CMyFaceTracker::MergeMaskEffect(BYTE* pixels, int width, int height, DWORD tick) {
    if (!m_loaded || m_exports.FT_MergeMaskEffect == nullptr) return 0;
    return m_exports.FT_MergeMaskEffect(pixels, width, height, tick);
}

void CMyFaceTracker::SetDetectFace(int on) {
    if (m_loaded && m_exports.FT_SetDetectFace != nullptr) m_exports.FT_SetDetectFace(on);
}
