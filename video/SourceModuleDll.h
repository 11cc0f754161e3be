// What the video-source module wrappers share: loading a closed module from its folder beside the executable
// (with the log line and the warning box when it is missing), resolving the wrapper's export table,
// connecting the module's object to the frame output and its registry slot, and unloading (stop, release,
// clear the exports, free). Each wrapper (CMySourceCameraDll and its twins) derives from it, adds its exports
// to the table and its own load steps. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "video/ModuleLibrary.h"

class ISourceModule;

// Opens "<executable folder>\<relativePath>" into library and resolves its export table. When the module
// cannot be loaded: logs logText at the Error level and shows the warning box (caption string 638) with
// warning; false then, with the loader's last error kept.
[[nodiscard]] bool OpenModuleBesideExe(CModuleLibrary& library, const wchar_t* relativePath,
                                       const char* logText, const CString& warning);
// The warning box of the module wrappers: caption string 638, the given text.
void ShowModuleWarning(const CString& text);

class CSourceModuleDll {
public:
    CSourceModuleDll(const CSourceModuleDll&) = delete;
    CSourceModuleDll& operator=(const CSourceModuleDll&) = delete;

    HMODULE GetModule() const { return m_library.Handle(); }
    // The module's object; null while unloaded.
    ISourceModule* GetSourceModule() const { return m_object; }
    // The module's panel where the wrapper keeps it.
    HWND GetPanel() const { return m_panel; }
    // The right panel let the module's panel go (the module closed it); the wrapper no longer offers it.
    void ForgetPanel() { m_panel = nullptr; }
    int IsLoaded() const { return m_loaded; }
    // The object's running query; 0 without an object.
    int IsRunning();
    // The registry's slots are about to go (the registry is released while the module stays loaded): the
    // object lets go of its slot. Reconnect gives it the slot of the registry now in use.
    void Disconnect();
    void Reconnect();

protected:
    CSourceModuleDll() = default;
    ~CSourceModuleDll() = default;

    // Creates the registry slot of sourceId at 480 x 360 and connects the object to it and to the frame
    // output.
    void ConnectToSlot(int sourceId);
    // With stopFirst the object is stopped before it is released; then the module is freed. The frame output
    // forgets the object first, waiting for a tick that holds it, so the tick never calls into a freed
    // module. Every export of the table is null afterwards.
    void UnloadModule(bool stopFirst);

    CModuleLibrary m_library;
    ISourceModule* m_object = nullptr;
    HWND m_panel = nullptr;
    int m_slotId = -1;  // the source whose slot the object is connected to, -1 before it is
    int m_loaded = 0;
    bool m_loadTried = false;
};
