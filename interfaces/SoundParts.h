// The sound module's interfaces as the program holds them: process-wide pointers, null while a part is not
// available (every caller tests for null before each use and skips the call). Written at start-up and
// shut-down on the UI thread (CInitModules, and the right-hand panel for the scoring pair), read by any
// thread (the UI thread, the song-task worker): atomics, so that a reader sees a whole pointer. The program's
// own: modules never reach them.
#pragma once

#include <atomic>

#include "interfaces/IPartPlayerAdv.h"
#include "interfaces/IPartPlayerBase.h"

class ISoundModuleManager;
class IPartBase;
class IPartAudio;
class IPartMixer;
class IPartSoftMixOutput;
class IPartGrade;
class IGradeView;

inline std::atomic<ISoundModuleManager*> soundModuleManager{nullptr};
inline std::atomic<IPartBase*> partBase{nullptr};
inline std::atomic<IPartAudio*> partAudio{nullptr};
inline std::atomic<IPartMixer*> partMixer{nullptr};
inline std::atomic<IPartPlayerAdv*> partPlayerAdv{nullptr};
inline std::atomic<IPartPlayerBase*> partPlayerBase{nullptr};
inline std::atomic<IPartSoftMixOutput*> partSoftMixOutput{nullptr};
inline std::atomic<IPartGrade*> partGrade{nullptr};
// Created by the right-hand panel, released at shut-down; CInitModules::GradeViewLock guards its release
// against a score sent from the notice thread.
inline std::atomic<IGradeView*> gradeView{nullptr};
// 1 once the mixer started (never cleared).
inline std::atomic<int> mixerReady{0};
