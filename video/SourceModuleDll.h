// What the video-source module wrappers share: loading a closed module from its folder beside the executable
// (with the log line and the warning box when it is missing), resolving exports by name, connecting the
// module's object to the frame output and its registry slot, and unloading (stop, release, free). Each
// wrapper (CMySourceCameraDll and its twins) derives from it and adds its own exports and load steps. UI
// thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/sys/Module.h"

class ISourceModule;

// Loads "<executable folder>\<relativePath>". When that fails: logs logText at the Error level and shows the
// warning box (caption string 638) with warning; null then.
HMODULE LoadModuleBesideExe(const wchar_t* relativePath, const char* logText, const CString& warning);
// The warning box of the module wrappers: caption string 638, the given text.
void ShowModuleWarning(const CString& text);

class CSourceModuleDll {
public:
    CSourceModuleDll(const CSourceModuleDll&) = delete;
    CSourceModuleDll& operator=(const CSourceModuleDll&) = delete;

    HMODULE GetModule() const { return m_module; }
    // The module's object; null while unloaded.
    ISourceModule* GetSourceModule() const { return m_object; }
    // The module's panel where the wrapper keeps it.
    HWND GetPanel() const { return m_panel; }
    int IsLoaded() const { return m_loaded; }
    // The object's running query; 0 without an object.
    int IsRunning();

protected:
    CSourceModuleDll() = default;
    ~CSourceModuleDll() = default;

    // Resolves an export into fn (null when the module lacks it).
    template <typename F>
    void Resolve(F& fn, const char* name) {
        fn = reinterpret_cast<F>(GetProcAddress(m_module, name));
    }
    // Creates the registry slot of sourceId at 480 x 360 and connects the object to it and to the frame
    // output.
    void ConnectToSlot(int sourceId);
    // With stopFirst the object is stopped before it is released; then the module is freed. The frame output
    // forgets the object first when it is its source module, so the tick never calls into a freed module.
    void UnloadModule(bool stopFirst);

    HMODULE m_module = nullptr;
    ISourceModule* m_object = nullptr;
    HWND m_panel = nullptr;
    int m_loaded = 0;
    bool m_loadTried = false;
};
