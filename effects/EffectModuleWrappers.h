// The wrappers of the effect modules that work on whole frames: each loads its module (one shared library in
// its own folder under the program folder), resolves the exports of its table by name, initialises the module
// for the output size, re-initialises it when the size changes and frees it when the wrapper goes. A missing
// module leaves the wrapper unloaded after one warning; a missing export leaves its pointer null and calls
// through it are skipped; unloading clears every pointer with the module. Each wrapper is a singleton
// (Instance, Release, Exists). UI thread only.
#pragma once

#include <vector>

#include "core/Singleton.h"
#include "interfaces/FramePassHooks.h"
#include "interfaces/IFaceMaskSource.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "video/ModuleLibrary.h"

// What a wrapper's module is called below the program folder and what is said when it cannot be loaded.
struct EffectModuleInfo {
    const wchar_t* path;
    // The warning's string id; 0 for a wrapper that gives no warning.
    UINT missingTextId;
    // The Error log line, or null for the wrappers that write none.
    const char* missingLog;
    // The wrapper's name at the front of the log line.
    const char* logSource;
};

// The common failure path: the log line (when the wrapper has one, at Error level with its source name) and
// the warning with the wrapper's string id (when it has one).
void ReportEffectModuleMissing(UINT textId, const char* logText, const char* logSource);

// Opens the wrapper's module and resolves its export table (a missing export stays null); when the module
// cannot be loaded, reports it as ReportEffectModuleMissing does and returns false.
[[nodiscard]] bool OpenEffectModule(CModuleLibrary& module, const EffectModuleInfo& info);

// The people setting of the multi-channel page to the module's number of copies.
int MultiChannelCount(int people);

// The snow module's exports (interfaces/SnowExports.def).
struct SnowExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/SnowExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/SnowExports.def"
        };
    }
};

class CMySnowDll : public Singleton<CMySnowDll> {
    friend class Singleton<CMySnowDll>;

public:
    ~CMySnowDll();
    int Load();
    int IsLoaded() const { return m_loaded; }
    int Reinit(int width, int height);
    void Unload();
    void GetFrame(BYTE* pixels);
    void SetThreshold(int threshold);

private:
    CMySnowDll();
    CModuleLibrary m_module;
    SnowExports m_exports;
    int m_loaded = 0;
    int m_width = 480;
    int m_height = 360;
};

// The fire module's exports (interfaces/FireExports.def).
struct FireExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/FireExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/FireExports.def"
        };
    }
};

class CMyFireDll : public Singleton<CMyFireDll> {
    friend class Singleton<CMyFireDll>;

public:
    virtual ~CMyFireDll();
    int Load();
    int IsLoaded() const { return m_loaded; }
    int Reinit(int width, int height);
    void Unload();
    void Fire(BYTE* pixels, int color);

private:
    CMyFireDll();
    CModuleLibrary m_module;
    FireExports m_exports;
    int m_loaded = 0;
    int m_width = 480;
    int m_height = 360;
};

// The mirror module's export (interfaces/MirrorExports.def).
struct MirrorExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/MirrorExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/MirrorExports.def"
        };
    }
};

class CMyMirrorDll : public Singleton<CMyMirrorDll> {
    friend class Singleton<CMyMirrorDll>;

public:
    ~CMyMirrorDll();
    int Load();
    int IsLoaded() const { return m_loaded; }
    void Unload();
    void GetFrame(BYTE* pixels, int width, int height);

private:
    CMyMirrorDll();
    CModuleLibrary m_module;
    MirrorExports m_exports;
    int m_loaded = 0;
};

// The multi-channel module's exports (interfaces/MultiChannelExports.def).
struct MultiChannelExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/MultiChannelExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/MultiChannelExports.def"
        };
    }
};

class CMyMutliChannelDll : public Singleton<CMyMutliChannelDll> {
    friend class Singleton<CMyMutliChannelDll>;

public:
    virtual ~CMyMutliChannelDll();
    static int ChannelCount(int people) { return MultiChannelCount(people); }
    int Load();
    int IsLoaded() const { return m_loaded; }
    int Reinit(int width, int height);
    void Unload();
    void GetFrame(BYTE* pixels);
    // The page's setters.
    void SetChannels(int channels);
    void SetOffset(int value);
    void SetAlpha(int value);
    void SetMainImageSize(int value);
    void SetSubImageSize(int value);
    int SetBackImage(const CString& path);
    int SetMask(const CString& path);
    // The seven settings, in the order Reinit sends them.
    void ApplySettings();

private:
    CMyMutliChannelDll();
    CModuleLibrary m_module;
    MultiChannelExports m_exports;
    int m_loaded = 0;
    int m_width = 480;
    int m_height = 360;
};

// The host double-frame module's exports (interfaces/HostDoubleFrameExports.def).
struct HostDoubleFrameExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/HostDoubleFrameExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/HostDoubleFrameExports.def"
        };
    }
};

class CMyHostDoubleFrameDll : public Singleton<CMyHostDoubleFrameDll> {
    friend class Singleton<CMyHostDoubleFrameDll>;

public:
    ~CMyHostDoubleFrameDll();
    int Load();
    int IsLoaded() const { return m_loaded; }
    int Reinit(int width, int height);
    void Unload();
    void GetFrame(BYTE* pixels);
    void SetBkFrame(BYTE* pixels, int size, int width, int height);
    // left, bottom distance, right, top distance; the last two measured from the frame's bottom edge.
    void SetRect(int left, int bottom, int right, int top);

private:
    CMyHostDoubleFrameDll();
    // The mask file to the module; its result (0 accepted).
    int ApplyMaskFile();
    CModuleLibrary m_module;
    HostDoubleFrameExports m_exports;
    int m_loaded = 0;
    int m_width = 480;
    int m_height = 360;
    // The writable copy of the mask path the module is given; one buffer reused by every call.
    std::vector<wchar_t> m_maskPath;
};

// The image-effects module's exports (interfaces/ImageEffectsExports.def).
struct ImageEffectsExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/ImageEffectsExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/ImageEffectsExports.def"
        };
    }
};

class CMyImageEffectsDll : public Singleton<CMyImageEffectsDll> {
    friend class Singleton<CMyImageEffectsDll>;

public:
    ~CMyImageEffectsDll();
    // Loads the module while it is not loaded; loaded means both exports resolved. Returns the loaded flag.
    int Load();
    int IsLoaded() const { return m_loaded; }
    void Unload();
    // The module's image-effects object; null when the module or its object is missing.
    IImageEffects* CreateObject();
    // The colour panel's choice, handed on to the object made by CreateObject.
    void SetColorTemplate(const ColorTemplateBlock& block);
    const ColorTemplateBlock& GetColorTemplate() const { return m_colorTemplate; }
    // The object CreateObject made exists (the colour panel's clicks do nothing without it).
    bool HasObject() const { return m_object != nullptr; }

    // The parameter state of the tick's image-effects pass.
    ImageShapeBlock m_shape;
    ImageSlimBlock m_slim;

private:
    CMyImageEffectsDll();
    CModuleLibrary m_module;
    ImageEffectsExports m_exports;
    int m_loaded = 0;
    IImageEffects* m_object = nullptr;
    ColorTemplateBlock m_colorTemplate;
};

// The face tracker's exports (interfaces/FaceTrackerExports.def).
struct FaceTrackerExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/FaceTrackerExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/FaceTrackerExports.def"
        };
    }
};

class CMyFaceTracker : public Singleton<CMyFaceTracker> {
    friend class Singleton<CMyFaceTracker>;

public:
    ~CMyFaceTracker();
    int IsLoaded() const { return m_loaded; }
    void Unload();
    // The masks of source drawn over the face in pixels; 0 when nothing was drawn.
    int TrackEntry(IFaceMaskSource* source, BYTE* pixels, int width, int height, DWORD tick);
    int MergeMaskEffect(BYTE* pixels, int width, int height, DWORD tick);
    void SetDetectFace(int on);

private:
    CMyFaceTracker();
    CModuleLibrary m_module;
    FaceTrackerExports m_exports;
    int m_loaded = 0;
};
