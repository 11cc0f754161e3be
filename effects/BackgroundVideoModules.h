// The wrappers of the three effect modules that put the camera picture in front of a chosen background:
// double image, x-ray (the virtual background) and background replacement. They follow the scheme of
// EffectModuleWrappers.h and are also the listener of the background video: when the background is a video,
// the right panel's media route plays it and every decoded picture arrives in OnVideo on the player's thread,
// which passes it to the module (the modules accept it while the UI thread runs their frame call). Everything
// else runs on the UI thread. A wrapper must outlive the video it started: it stops it when it goes.
#pragma once

#include <atomic>
#include <vector>

#include "core/Singleton.h"
#include "effects/EffectModuleWrappers.h"
#include "interfaces/IPlayerVideoListener.h"
#include "platform/base/CString.h"
#include "video/ModuleLibrary.h"

// Whether a background path names a still picture (by its last characters, compared without case):
// "jpg", "bmp" or "gif", and with withJpeg also "jpeg". Any other non-empty path is a video.
bool IsPictureBackground(const CString& path, bool withJpeg);

// What the three wrappers share: the background video's size and the video started by this wrapper.
class CBackgroundVideoWrapper : public IPlayerVideoListener {
public:
    // The size of the background video's pictures ((0, 0) when none plays).
    void SetBkVideoSize(int width, int height);
    int GetBkVideoWidth() const { return m_bkWidth.load(); }
    int GetBkVideoHeight() const { return m_bkHeight.load(); }
    // Player thread: the checks of OnVideo, then the module's SetBkFrame.
    void OnVideo(int first, int second, const BYTE* pixels, int size) override;
    // PlayVideoFile of the media route with this wrapper as listener; the size it reports is stored.
    void PlayBackgroundVideo(const CString& path, bool mute);
    void StopBackgroundVideo();

protected:
    CBackgroundVideoWrapper() = default;
    ~CBackgroundVideoWrapper();
    virtual bool EffectEnabled() const = 0;
    virtual int WantsFrames() = 0;
    virtual void PassFrame(BYTE* pixels, int size, int width, int height) = 0;

    std::atomic<int> m_loaded{0};

private:
    std::atomic<int> m_bkWidth{0};
    std::atomic<int> m_bkHeight{0};
    bool m_videoStarted = false;
};

// The double-image module's exports (interfaces/DoubleImageExports.def).
struct DoubleImageExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/DoubleImageExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/DoubleImageExports.def"
        };
    }
};

class CMyDoubleImageDll final : public CBackgroundVideoWrapper, public Singleton<CMyDoubleImageDll> {
    friend class Singleton<CMyDoubleImageDll>;

public:
    ~CMyDoubleImageDll();
    int Load();
    int IsLoaded() const { return m_loaded.load(); }
    int Reinit(int width, int height);
    void Unload();
    // The DoubleImageMaskPath setting to the module; its answer (0 accepted), -1 while it is not loaded.
    int ApplyMaskFile();
    // The DoubleImageBGPath setting: a picture to the module, or a video played for it.
    void ApplyBackground();
    void GetFrame(BYTE* pixels);
    // The page's steps of a background: a picture to the module (0 accepted, -1 while it is not loaded), the
    // module's video flag, and a video played for the module through the media route (its size stored).
    // The page decides when a video plays.
    int SetBGFileName(const CString& path);
    void SetIsSetBKFrame(int on);
    void PlayBackground(const CString& path, bool mute) { PlayBackgroundVideo(path, mute); }
    // The page's setters.
    void SetMode(int mode);
    void SetHorizontalAddValue(int value);
    void SetVerticalAddValue(int value);
    void SetZoomValue(int value);
    void SetAlphaValue(int value);
    int GetIsSetBKFrame();

protected:
    bool EffectEnabled() const override;
    int WantsFrames() override;
    void PassFrame(BYTE* pixels, int size, int width, int height) override;

private:
    CMyDoubleImageDll();
    CModuleLibrary m_module;
    DoubleImageExports m_exports;
    int m_width = 480;
    int m_height = 360;
};

// The x-ray module's exports (interfaces/XRayExports.def).
struct XRayExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/XRayExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/XRayExports.def"
        };
    }
};

class CMyXRAYDll final : public CBackgroundVideoWrapper, public Singleton<CMyXRAYDll> {
    friend class Singleton<CMyXRAYDll>;

public:
    virtual ~CMyXRAYDll();
    int Load();
    int IsLoaded() const { return m_loaded.load(); }
    int Reinit(int width, int height);
    void Unload();
    // The EnableyBGPath setting: a picture to the module, or a video played for it; nothing when empty.
    void ApplyBackground();
    void GetFrame(BYTE* pixels);
    void Reverse(int on);
    void SetAlpha(int value);
    void SetModel(int model, int a, int b, int c);
    void SetProperty1(int value);
    void SetProperty2(int value);
    void SetProperty3(int value);
    int GetIsSetBKFrame();

protected:
    bool EffectEnabled() const override;
    int WantsFrames() override;
    void PassFrame(BYTE* pixels, int size, int width, int height) override;

private:
    CMyXRAYDll();
    CModuleLibrary m_module;
    XRayExports m_exports;
    int m_width = 480;
    int m_height = 360;
};

// The background-replacement module's exports (interfaces/DigImageExports.def).
struct DigImageExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/DigImageExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/DigImageExports.def"
        };
    }
};

class CMyDigImageDll final : public CBackgroundVideoWrapper, public Singleton<CMyDigImageDll> {
    friend class Singleton<CMyDigImageDll>;

public:
    ~CMyDigImageDll();
    int Load();
    int IsLoaded() const { return m_loaded.load(); }
    int Reinit(int width, int height);
    void Unload();
    // The captured empty scene and the DigImageBGPath setting to the module; nothing when the path is empty.
    void ApplyBackground();
    void GetFrame(BYTE* pixels);
    int IsBackgroundReady() const { return m_backgroundReady; }
    void SetBackgroundReady(int ready) { m_backgroundReady = ready; }
    int GetPanelFlag() const { return m_panelFlag; }
    void SetPanelFlag(int flag) { m_panelFlag = flag; }
    void SetThresholdValue(int value);
    void SetVirtualValue(int value);
    void SetAlphaValue(int value);
    void SetQuality(int value);
    void SetDelShadow(int value);
    int GetIsSetBKFrame();
    void SetIsSetBKFrame(int video);
    // The background picture: the module's answer, 0 when it took it; -1 without the module.
    int SetBGFileName(const CString& path);
    // The captured empty scene (RGB24, width x height x 3 bytes, bottom row first as the frames hold it):
    // handed to the module, whose export answers nothing; 0 when the module is loaded and size is exactly
    // width x height x 3, else -1 and nothing is handed on.
    int SetCapBG(const BYTE* pixels, std::size_t size, int width, int height);

protected:
    bool EffectEnabled() const override;
    int WantsFrames() override;
    void PassFrame(BYTE* pixels, int size, int width, int height) override;

private:
    CMyDigImageDll();
    CModuleLibrary m_module;
    DigImageExports m_exports;
    int m_width = 480;
    int m_height = 360;
    int m_backgroundReady = 0;
    int m_panelFlag = 0;
};
