#include "effects/BackgroundVideoModules.h"

#include <cwctype>

#include "core/Logger.h"
#include "core/UserSettings.h"
#include "video/FrameNeighbours.h"

namespace {

constexpr int kInitWidth = 480;
constexpr int kInitHeight = 360;

// Each wrapper's module and the texts of its missing-module path.
constexpr EffectModuleInfo kDoubleImageModule{L"DoubleImage/Twofal.dll", 870, nullptr, "MyDoubleImageDll"};
constexpr EffectModuleInfo kXRayModule{L"XRay/OsselDll.dll", 941, "LoadLibrary OsselDll.dll error.",
                                       "MyXRAYDll"};
constexpr EffectModuleInfo kDigImageModule{L"DigImage/Quibrel.dll", 869, nullptr, "MyDigImageDll"};

std::vector<wchar_t> WritableCopy(const CString& text) {
    const wchar_t* chars = text.GetString();
    std::vector<wchar_t> copy(chars, chars + text.GetLength());
    copy.push_back(L'\0');
    return copy;
}

bool EndsWithNoCase(const CString& path, const wchar_t* suffix) {
    const int n = int(std::wcslen(suffix));
    return path.GetLength() >= n && path.Right(n).CompareNoCase(suffix) == 0;
}

}  // namespace

bool IsPictureBackground(const CString& path, bool withJpeg) {
    return EndsWithNoCase(path, L"jpg") || EndsWithNoCase(path, L"bmp") || EndsWithNoCase(path, L"gif") ||
           (withJpeg && EndsWithNoCase(path, L"jpeg"));
}

// ---- shared part

CBackgroundVideoWrapper::~CBackgroundVideoWrapper() {
    // The player holds this wrapper as its listener: the video stops before the wrapper goes.
    StopBackgroundVideo();
}

void CBackgroundVideoWrapper::SetBkVideoSize(int width, int height) {
    m_bkWidth.store(width);
    m_bkHeight.store(height);
}

void CBackgroundVideoWrapper::OnVideo(int, int, const BYTE* pixels, int size) {
    if (pixels == nullptr || !m_loaded.load()) return;
    if (!EffectEnabled()) return;
    if (WantsFrames() == 0) return;
    // The modules only read the picture; their export takes a plain pointer.
    PassFrame(const_cast<BYTE*>(pixels), size, m_bkWidth.load(), m_bkHeight.load());
}

void CBackgroundVideoWrapper::PlayBackgroundVideo(const CString& path, bool mute) {
    int width = 0, height = 0;
    CString file = path;
    (void)FrameNeighbours::Media().PlayVideoFile(file, this, &width, &height, mute);
    m_videoStarted = true;
    SetBkVideoSize(width, height);
}

void CBackgroundVideoWrapper::StopBackgroundVideo() {
    if (m_videoStarted) FrameNeighbours::Media().StopVideoFile();
    m_videoStarted = false;
}

// ---- double image

CMyDoubleImageDll::CMyDoubleImageDll() {
    m_module.AddExport(m_init, "DoubleImageInit");
    m_module.AddExport(m_setMode, "DoubleImageSetMode");
    m_module.AddExport(m_getMode, "DoubleImageGetMode");
    m_module.AddExport(m_setHorizontal, "DoubleImageSetHorizontalAddValue");
    m_module.AddExport(m_getHorizontal, "DoubleImageGetHorizontalAddValue");
    m_module.AddExport(m_setVertical, "DoubleImageSetVerticalAddValue");
    m_module.AddExport(m_getVertical, "DoubleImageGetVerticalAddValue");
    m_module.AddExport(m_setZoom, "DoubleImageSetZoomValue");
    m_module.AddExport(m_getZoom, "DoubleImageGetZoomValue");
    m_module.AddExport(m_setAlpha, "DoubleImageSetAlphaValue");
    m_module.AddExport(m_getAlpha, "DoubleImageGetAlphaValue");
    m_module.AddExport(m_setMaskFileName, "DoubleImageSetMaskFileName");
    m_module.AddExport(m_startQueue, "DoubleImageStartQueue");
    m_module.AddExport(m_setBGFileName, "DoubleImageSetBGFileName");
    m_module.AddExport(m_stopQueue, "DoubleImageStopQueue");
    m_module.AddExport(m_getFrame, "DoubleImageGetFrame");
    m_module.AddExport(m_uninit, "DoubleImageUnInit");
    m_module.AddExport(m_setBkFrame, "DoubleImageSetBkFrame");
    m_module.AddExport(m_setIsSetBKFrame, "DoubleImageSetIsSetBKFrame");
    m_module.AddExport(m_getIsSetBKFrame, "DoubleImageGetIsSetBKFrame");
    if (Load() == 0) m_loaded = 1;
}

CMyDoubleImageDll::~CMyDoubleImageDll() {
    StopBackgroundVideo();
    if (m_loaded && m_uninit != nullptr) m_uninit();
    Unload();
}

int CMyDoubleImageDll::Load() {
    if (!OpenEffectModule(m_module, kDoubleImageModule)) return -1;
    if (m_init != nullptr) (void)m_init(kInitWidth, kInitHeight);
    return 0;
}

int CMyDoubleImageDll::Reinit(int width, int height) {
    if ((width != m_width || height != m_height) && m_loaded) {
        if (m_uninit != nullptr) m_uninit();
        if (m_init != nullptr) (void)m_init(width, height);
        (void)ApplyMaskFile();
        ApplyBackground();
        m_width = width;
        m_height = height;
    }
    return m_loaded;
}

void CMyDoubleImageDll::Unload() {
    m_module.Close();
    m_loaded = 0;
}

int CMyDoubleImageDll::ApplyMaskFile() {
    if (!m_loaded || m_setMaskFileName == nullptr) return -1;
    std::vector<wchar_t> path = WritableCopy(UserSettings::Instance()->GetDoubleImageMaskPathCopy());
    return m_setMaskFileName(path.data());
}

int CMyDoubleImageDll::SetBGFileName(const CString& path) {
    if (!m_loaded || m_setBGFileName == nullptr) return -1;
    std::vector<wchar_t> copy = WritableCopy(path);
    return m_setBGFileName(copy.data());
}

void CMyDoubleImageDll::SetIsSetBKFrame(int on) {
    if (m_loaded && m_setIsSetBKFrame != nullptr) m_setIsSetBKFrame(on);
}

void CMyDoubleImageDll::ApplyBackground() {
    if (!m_loaded) return;
    UserSettings* settings = UserSettings::Instance();
    const CString path = settings->GetDoubleImageBGPathCopy();
    // An empty path is neither a picture nor a video: nothing is played for it.
    if (path.IsEmpty()) return;
    if (IsPictureBackground(path, false)) {
        std::vector<wchar_t> copy = WritableCopy(path);
        const int result = m_setBGFileName != nullptr ? m_setBGFileName(copy.data()) : -1;
        if (m_setIsSetBKFrame != nullptr) m_setIsSetBKFrame(0);
        settings->SetDoubleImageIsSetBKFrame(0);
        if (result == 0) {
            FrameNeighbours::Media().StopVideoFile();
            SetBkVideoSize(0, 0);
        }
    } else {
        if (m_setIsSetBKFrame != nullptr) m_setIsSetBKFrame(1);
        settings->SetDoubleImageIsSetBKFrame(1);
        PlayBackgroundVideo(path, settings->GetBGMute() == 1);
    }
}

void CMyDoubleImageDll::GetFrame(BYTE* pixels) {
    if (m_loaded && m_getFrame != nullptr) m_getFrame(pixels);
}
void CMyDoubleImageDll::SetMode(int mode) {
    if (m_loaded && m_setMode != nullptr) m_setMode(mode);
}
void CMyDoubleImageDll::SetHorizontalAddValue(int value) {
    if (m_loaded && m_setHorizontal != nullptr) m_setHorizontal(value);
}
void CMyDoubleImageDll::SetVerticalAddValue(int value) {
    if (m_loaded && m_setVertical != nullptr) m_setVertical(value);
}
void CMyDoubleImageDll::SetZoomValue(int value) {
    if (m_loaded && m_setZoom != nullptr) m_setZoom(value);
}
void CMyDoubleImageDll::SetAlphaValue(int value) {
    if (m_loaded && m_setAlpha != nullptr) m_setAlpha(value);
}
int CMyDoubleImageDll::GetIsSetBKFrame() {
    return m_loaded && m_getIsSetBKFrame != nullptr ? m_getIsSetBKFrame() : 0;
}
bool CMyDoubleImageDll::EffectEnabled() const {
    return UserSettings::Instance()->GetEnableDoubleImage() != 0;
}
int CMyDoubleImageDll::WantsFrames() {
    return GetIsSetBKFrame();
}
void CMyDoubleImageDll::PassFrame(BYTE* pixels, int size, int width, int height) {
    if (m_setBkFrame != nullptr) m_setBkFrame(pixels, size, width, height);
}

// ---- x-ray

CMyXRAYDll::CMyXRAYDll() {
    m_module.AddExport(m_init, "XRay_Initialize");
    m_module.AddExport(m_uninit, "XRay_UnInitialize");
    m_module.AddExport(m_getFrame, "XRay_GetFrame");
    m_module.AddExport(m_reverse, "XRay_Reverse");
    m_module.AddExport(m_setAlpha, "XRay_SetAlpha");
    m_module.AddExport(m_setBackImage, "XRay_SetBackImage");
    m_module.AddExport(m_setModel, "XRay_SetModel");
    m_module.AddExport(m_setProperty1, "XRay_SetProperty1");
    m_module.AddExport(m_setProperty2, "XRay_SetProperty2");
    m_module.AddExport(m_setProperty3, "XRay_SetProperty3");
    m_module.AddExport(m_setBkFrame, "XRay_SetBkFrame");
    m_module.AddExport(m_setIsSetBKFrame, "XRay_SetIsSetBKFrame");
    m_module.AddExport(m_getIsSetBKFrame, "XRay_GetIsSetBKFrame");
    if (Load() == 0) m_loaded = 1;
}

CMyXRAYDll::~CMyXRAYDll() {
    StopBackgroundVideo();
    if (m_loaded && m_uninit != nullptr) m_uninit();
    Unload();
}

int CMyXRAYDll::Load() {
    if (!OpenEffectModule(m_module, kXRayModule)) return -1;
    if (m_init != nullptr) (void)m_init(kInitWidth, kInitHeight);
    return 0;
}

int CMyXRAYDll::Reinit(int width, int height) {
    if ((width != m_width || height != m_height) && m_loaded) {
        if (m_uninit != nullptr) m_uninit();
        if (m_init != nullptr) (void)m_init(width, height);
        ApplyBackground();
        m_width = width;
        m_height = height;
    }
    return m_loaded;
}

void CMyXRAYDll::Unload() {
    m_module.Close();
    m_loaded = 0;
}

void CMyXRAYDll::ApplyBackground() {
    if (!m_loaded) return;
    UserSettings* settings = UserSettings::Instance();
    const CString path = settings->GetEnableyBGPathCopy();
    if (path.IsEmpty()) return;
    if (IsPictureBackground(path, true)) {
        std::vector<wchar_t> copy = WritableCopy(path);
        if (m_setBackImage != nullptr) (void)m_setBackImage(copy.data());
        settings->SetEnableyBGPath(path);
        if (m_setIsSetBKFrame != nullptr) m_setIsSetBKFrame(0);
        settings->SetXRAYIsBkframe(0);
        FrameNeighbours::Media().StopVideoFile();
        SetBkVideoSize(0, 0);
    } else {
        if (m_setIsSetBKFrame != nullptr) m_setIsSetBKFrame(1);
        settings->SetXRAYIsBkframe(1);
        settings->SetEnableyBGPath(path);
        PlayBackgroundVideo(path, true);
    }
}

void CMyXRAYDll::GetFrame(BYTE* pixels) {
    if (m_loaded && m_getFrame != nullptr) m_getFrame(pixels);
}
void CMyXRAYDll::Reverse(int on) {
    if (m_loaded && m_reverse != nullptr) m_reverse(on);
}
void CMyXRAYDll::SetAlpha(int value) {
    if (m_loaded && m_setAlpha != nullptr) m_setAlpha(value);
}
void CMyXRAYDll::SetModel(int model, int a, int b, int c) {
    if (m_loaded && m_setModel != nullptr) m_setModel(model, a, b, c);
}
void CMyXRAYDll::SetProperty1(int value) {
    if (m_loaded && m_setProperty1 != nullptr) m_setProperty1(value);
}
void CMyXRAYDll::SetProperty2(int value) {
    if (m_loaded && m_setProperty2 != nullptr) m_setProperty2(value);
}
void CMyXRAYDll::SetProperty3(int value) {
    if (m_loaded && m_setProperty3 != nullptr) m_setProperty3(value);
}
int CMyXRAYDll::GetIsSetBKFrame() {
    return m_loaded && m_getIsSetBKFrame != nullptr ? m_getIsSetBKFrame() : 0;
}
bool CMyXRAYDll::EffectEnabled() const {
    return UserSettings::Instance()->GetEnableXRAY() != 0;
}
int CMyXRAYDll::WantsFrames() {
    return GetIsSetBKFrame();
}
void CMyXRAYDll::PassFrame(BYTE* pixels, int size, int width, int height) {
    if (m_setBkFrame != nullptr) m_setBkFrame(pixels, size, width, height);
}

// ---- background replacement

CMyDigImageDll::CMyDigImageDll() {
    m_module.AddExport(m_init, "DigImageInit");
    m_module.AddExport(m_setCapBG, "DigImageSetCapBG");
    m_module.AddExport(m_startQueue, "DigImageStartQueue");
    m_module.AddExport(m_setBGFileName, "DigImageSetBGFileName");
    m_module.AddExport(m_stopQueue, "DigImageStopQueue");
    m_module.AddExport(m_setThreshold, "DigImageSetThresholdValue");
    m_module.AddExport(m_getThreshold, "DigImageGetThresholdValue");
    m_module.AddExport(m_setDetect, "DigImageSetDetectValue");
    m_module.AddExport(m_getDetect, "DigImageGetDetectValue");
    m_module.AddExport(m_setVirtual, "DigImageSetVirtualValue");
    m_module.AddExport(m_getVirtual, "DigImageGetVirtualValue");
    m_module.AddExport(m_setAlpha, "DigImageSetAlphaValue");
    m_module.AddExport(m_getAlpha, "DigImageGetAlphaValue");
    m_module.AddExport(m_getFrame, "DigImageGetFrame");
    m_module.AddExport(m_setDelShadow, "DigImageSetDelShadow");
    m_module.AddExport(m_uninit, "DigImageUnInit");
    m_module.AddExport(m_setQuality, "DigImageSetQuality");
    m_module.AddExport(m_setBkFrame, "DigImageSetBkFrame");
    m_module.AddExport(m_setIsSetBKFrame, "DigImageSetIsSetBKFrame");
    m_module.AddExport(m_getIsSetBKFrame, "DigImageGetIsSetBKFrame");
    if (Load() == 0) m_loaded = 1;
}

CMyDigImageDll::~CMyDigImageDll() {
    StopBackgroundVideo();
    if (m_loaded && m_uninit != nullptr) m_uninit();
    Unload();
}

int CMyDigImageDll::Load() {
    if (!OpenEffectModule(m_module, kDigImageModule)) return -1;
    if (m_init != nullptr) (void)m_init(kInitWidth, kInitHeight);
    return 0;
}

int CMyDigImageDll::Reinit(int width, int height) {
    if ((width != m_width || height != m_height) && m_loaded) {
        if (m_uninit != nullptr) m_uninit();
        if (m_init != nullptr) (void)m_init(width, height);
        m_width = width;
        m_height = height;
        ApplyBackground();
    }
    return m_loaded;
}

void CMyDigImageDll::Unload() {
    m_module.Close();
    m_loaded = 0;
}

void CMyDigImageDll::ApplyBackground() {
    if (!m_loaded) return;
    UserSettings* settings = UserSettings::Instance();
    const CString path = settings->GetDigImageBGPathCopy();
    if (path.IsEmpty()) return;
    // The captured scene is handed on only when it holds a whole picture of the module's size: the module
    // reads width x height x 3 bytes from it.
    const BYTE* captured = settings->GetDigImageCapBG();
    const std::uint64_t needed = std::uint64_t(m_width) * std::uint64_t(m_height) * 3;
    if (captured != nullptr && m_setCapBG != nullptr) {
        if (std::uint64_t(settings->GetDigImageCapBGSize()) >= needed) {
            m_setCapBG(const_cast<BYTE*>(captured), m_width, m_height);
        } else {
            LOG_AT(LOG_ERROR, "MyDigImageDll: the captured scene (%zu bytes) is not a %d x %d picture.",
                   settings->GetDigImageCapBGSize(), m_width, m_height);
        }
    }
    if (IsPictureBackground(path, false)) {
        std::vector<wchar_t> copy = WritableCopy(path);
        const int result = m_setBGFileName != nullptr ? m_setBGFileName(copy.data()) : -1;
        if (result == 0) {
            if (m_setIsSetBKFrame != nullptr) m_setIsSetBKFrame(0);
            FrameNeighbours::Media().StopVideoFile();
            SetBkVideoSize(0, 0);
            m_backgroundReady = 1;
        }
    } else {
        if (m_setIsSetBKFrame != nullptr) m_setIsSetBKFrame(1);
        PlayBackgroundVideo(path, true);
    }
}

void CMyDigImageDll::GetFrame(BYTE* pixels) {
    if (m_loaded && m_getFrame != nullptr) m_getFrame(pixels);
}
void CMyDigImageDll::SetThresholdValue(int value) {
    if (m_loaded && m_setThreshold != nullptr) m_setThreshold(value);
}
void CMyDigImageDll::SetVirtualValue(int value) {
    if (m_loaded && m_setVirtual != nullptr) m_setVirtual(value);
}
void CMyDigImageDll::SetAlphaValue(int value) {
    if (m_loaded && m_setAlpha != nullptr) m_setAlpha(value);
}
void CMyDigImageDll::SetQuality(int value) {
    if (m_loaded && m_setQuality != nullptr) m_setQuality(value);
}
void CMyDigImageDll::SetDelShadow(int value) {
    if (m_loaded && m_setDelShadow != nullptr) m_setDelShadow(value);
}
int CMyDigImageDll::GetIsSetBKFrame() {
    return m_loaded && m_getIsSetBKFrame != nullptr ? m_getIsSetBKFrame() : 0;
}
void CMyDigImageDll::SetIsSetBKFrame(int video) {
    if (m_loaded && m_setIsSetBKFrame != nullptr) m_setIsSetBKFrame(video);
}
int CMyDigImageDll::SetBGFileName(const CString& path) {
    if (!m_loaded || m_setBGFileName == nullptr) return -1;
    std::vector<wchar_t> copy = WritableCopy(path);
    return m_setBGFileName(copy.data());
}
int CMyDigImageDll::SetCapBG(const BYTE* pixels, std::size_t size, int width, int height) {
    if (!m_loaded || m_setCapBG == nullptr || pixels == nullptr || width <= 0 || height <= 0) return -1;
    if (std::uint64_t(size) != std::uint64_t(width) * std::uint64_t(height) * 3) return -1;
    m_setCapBG(const_cast<BYTE*>(pixels), width, height);
    return 0;
}
bool CMyDigImageDll::EffectEnabled() const {
    return UserSettings::Instance()->GetEnableDigImage() != 0;
}
int CMyDigImageDll::WantsFrames() {
    return GetIsSetBKFrame();
}
void CMyDigImageDll::PassFrame(BYTE* pixels, int size, int width, int height) {
    if (m_setBkFrame != nullptr) m_setBkFrame(pixels, size, width, height);
}
