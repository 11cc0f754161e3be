// Brings up the sound module and the grade-view module at the start of the main window and takes them down at
// its end: the module's manager is made with the module's creator, initialised, and its parts kept in the
// globals of interfaces/SoundParts.h; the teardown stops what may still run, uninitialises the parts in a
// fixed order, releases the manager and the score display, and clears every global (the scoring part
// included, which would otherwise point into a released module).
//
// The modules are loaded from the program folder (bin/VexaSoundModule.so, bin/VexaGradeView.so); a missing
// module or export counts as a creator that answers null, so the program runs without sound features. Init
// and the teardown run on the UI thread; SetGradeViewScore on the notice thread.
#pragma once

#include <mutex>

#include "core/Singleton.h"
#include "interfaces/IGradeModule.h"
#include "interfaces/ISoundModuleManager.h"
#include "platform/base/WinTypes.h"

// The modules' exports that start-up calls; a null entry stands for a missing module or export.
struct SoundModuleEntries {
    CreateSoundModuleManagerObjectFunc createManager = nullptr;
    InitGradeViewDllFunc initGradeView = nullptr;
    UnInitGradeViewDllFunc uninitGradeView = nullptr;
    CreateConvertObjectFunc createConverter = nullptr;
    CreateGradeViewObjectFunc createGradeView = nullptr;
};

class CInitModules : public Singleton<CInitModules> {
    friend class Singleton<CInitModules>;

public:
    // 0 when the manager exists and its Init returned 0 (even when some parts are missing); -1 otherwise.
    // Loads the modules beside the executable on first use.
    int Init();
    // The same with the given entries (the modules are not loaded); for tests and other hosts.
    int Init(const SoundModuleEntries& entries);

    // Whether the last Init answered 0.
    bool Started() const { return m_started; }

    // The module's converter creator (null without the module), valid until Release.
    CreateConvertObjectFunc ConvertCreator() const { return m_entries.createConverter; }
    // The grade-view module's creator (null without the module or its export), valid until Release.
    CreateGradeViewObjectFunc GradeViewCreator() const { return m_entries.createGradeView; }

    // -1 when there is no score display; otherwise forwards the factor and answers 0.
    int SetGradeViewScore(int owner, float score);

    // Taken by whoever releases or uses gradeView from another thread.
    static std::mutex& GradeViewLock();

private:
    CInitModules() = default;
    ~CInitModules();
    CInitModules(const CInitModules&) = delete;
    CInitModules& operator=(const CInitModules&) = delete;

    void LoadModules();
    static void ClearParts();

    SoundModuleEntries m_entries;
    HMODULE m_soundModule = nullptr;
    HMODULE m_gradeModule = nullptr;
    bool m_loaded = false;
    bool m_started = false;
};
