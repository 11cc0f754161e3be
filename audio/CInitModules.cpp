#include "audio/CInitModules.h"

#include "core/Logger.h"
#include "core/ModuleExports.h"
#include "core/Paths.h"
#include "interfaces/IConvertObject.h"
#include "interfaces/IPartBase.h"
#include "interfaces/IPartMixer.h"
#include "interfaces/ModuleExportTable.h"
#include "interfaces/SoundParts.h"
#include "platform/base/CString.h"
#include "platform/sys/Module.h"

namespace {

// The sound module's creators (interfaces/SoundModuleExports.def).
struct SoundModuleExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/SoundModuleExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/SoundModuleExports.def"
        };
    }
};

// The grade view's set-up, tear-down and creator (interfaces/GradeViewExports.def).
struct GradeViewExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/GradeViewExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/GradeViewExports.def"
        };
    }
};

void LogFailure(const char* text) {
    LOG_AT(LOG_ERROR, "InitModules: %s", text);
}

}  // namespace

std::mutex& CInitModules::GradeViewLock() {
    static std::mutex lock;
    return lock;
}

void CInitModules::ClearParts() {
    partPlayerAdv = nullptr;
    partPlayerBase = nullptr;
    partMixer = nullptr;
    partAudio = nullptr;
    partGrade = nullptr;
    partBase = nullptr;
    partSoftMixOutput = nullptr;
}

void CInitModules::LoadModules() {
    if (m_loaded) return;
    m_loaded = true;
    const CString folder = GetModuleDir();
    m_soundModule = LoadLibrary((folder + L"/VexaSoundModule.so").GetString());
    if (m_soundModule) {
        // Each export on its own: a missing one counts as a creator that answers null.
        SoundModuleExports sound;
        (void)ResolveEachExport(m_soundModule, sound.Table());
        m_entries.createManager = sound.CreateSoundModuleManagerObject;
        m_entries.createConverter = sound.CreateConvertObject;
    } else {
        LOG_AT(LOG_ERROR, "InitModules: the sound module cannot be loaded: %s",
               sys::GetLastLoaderError().ToUtf8().c_str());
    }
    m_gradeModule = LoadLibrary((folder + L"/VexaGradeView.so").GetString());
    if (m_gradeModule) {
        GradeViewExports grade;
        (void)ResolveEachExport(m_gradeModule, grade.Table());
        m_entries.initGradeView = grade.InitGradeViewDll;
        m_entries.uninitGradeView = grade.UnInitGradeViewDll;
        m_entries.createGradeView = grade.CreateGradeViewObject;
    }
}

int CInitModules::Init() {
    LoadModules();
    return Init(m_entries);
}

int CInitModules::Init(const SoundModuleEntries& entries) {
    m_started = false;
    m_entries = entries;
    if (ISoundModuleManager* old = soundModuleManager.exchange(nullptr)) old->Release();
    ClearParts();

    ISoundModuleManager* manager = m_entries.createManager ? m_entries.createManager() : nullptr;
    soundModuleManager = manager;
    if (!manager) return -1;
    if (manager->Init() != 0) return -1;

    if (IPartBase* base = manager->GetIPartBaseFunc()) {
        partBase = base;
        (void)base->OpenDevices(nullptr, nullptr);
    } else {
        LogFailure("GetIPartBaseFunc 初始化失败.");
    }
    partPlayerAdv = manager->GetIPartPlayerAdv();
    if (!partPlayerAdv) LogFailure("GetIPartPlayerAdv 初始化失败.");
    if (manager->InitMixer() != 0) {
        LogFailure("Mixer init error.");
    } else {
        mixerReady = 1;
        partMixer = manager->GetIPartMixer();
        if (!partMixer) LogFailure("GetIPartMixer 初始化失败.");
    }
    partAudio = manager->GetIPartAudio();
    if (!partAudio) LogFailure("GetIPartAudio 初始化失败.");
    partPlayerBase = manager->GetIPartPlayerBase();
    if (!partPlayerBase) LogFailure("GetIPartPlayerBase 初始化失败.");
    if (manager->InitSoftMixOutput() != 0) {
        LogFailure("SoftwareMixOutputModule init error.");
    } else {
        partSoftMixOutput = manager->GetIPartSoftMixOutput();
        if (!partSoftMixOutput) LogFailure("GetIPartSoftMixOutput 初始化失败.");
    }
    if (m_entries.initGradeView) m_entries.initGradeView();
    m_started = true;
    return 0;
}

int CInitModules::SetGradeViewScore(int owner, float score) {
    std::lock_guard<std::mutex> lock(GradeViewLock());
    IGradeView* view = gradeView;
    if (!view) return -1;
    view->SetScoreFactor(owner, score);
    return 0;
}

CInitModules::~CInitModules() {
    if (IPartMixer* mixer = partMixer) mixer->Uninit();
    if (ISoundModuleManager* manager = soundModuleManager) {
        if (IPartPlayerAdv* advanced = partPlayerAdv) {
            advanced->SetSongStatusListener(nullptr);
            advanced->SetStatusListener(nullptr);
            advanced->SetVideoListener(nullptr);
            advanced->StopMedia();
            advanced->StopVideo();
        }
        if (IPartPlayerBase* song = partPlayerBase) song->Stop();
        // Readers see null before the parts go.
        soundModuleManager = nullptr;
        ClearParts();
        manager->UninitMixer();
        manager->UninitGradeModule();
        manager->UninitSoftMixOutput();
        manager->Release();
    }
    {
        std::lock_guard<std::mutex> lock(GradeViewLock());
        if (IGradeView* view = gradeView.exchange(nullptr)) view->Release();
    }
    if (m_entries.uninitGradeView) m_entries.uninitGradeView();
    m_entries = SoundModuleEntries{};
    if (m_gradeModule) FreeLibrary(m_gradeModule);
    if (m_soundModule) FreeLibrary(m_soundModule);
}
