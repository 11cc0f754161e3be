// A sound-module manager that answers every call with nothing: no parts, 0 from every start. The tests' fakes
// derive from it and override only what their test reads.
#pragma once

#include "interfaces/ISoundModuleManager.h"

namespace testing_support {

// Keeps no state, so calls may come in any order and a zero from an Init call brings no part with
// it: after InitGradeModule, GetIPartGrade still answers null, and the same holds for the mixer
// and the soft-mix output. Code handed this manager therefore meets a null part from every getter
// that its fake leaves alone.
class NullSoundModuleManager : public ISoundModuleManager {
public:
    int Init() override { return 0; }
    void Release() override {}
    int Reserved2() override { return 0; }
    IPartBase* GetIPartBaseFunc() override { return nullptr; }
    IPartAudio* GetIPartAudio() override { return nullptr; }
    IPartPlayerBase* GetIPartPlayerBase() override { return nullptr; }
    IPartPlayerAdv* GetIPartPlayerAdv() override { return nullptr; }
    int Reserved7() override { return 0; }
    int Reserved8() override { return 0; }
    int Reserved9() override { return 0; }
    int Reserved10() override { return 0; }
    int Reserved11() override { return 0; }
    int Reserved12() override { return 0; }
    int Reserved13() override { return 0; }
    int Reserved14() override { return 0; }
    int Reserved15() override { return 0; }
    int Reserved16() override { return 0; }
    int Reserved17() override { return 0; }
    int Reserved18() override { return 0; }
    int InitGradeModule(IAvGradeListener*, const char*) override { return 0; }
    void UninitGradeModule() override {}
    IPartGrade* GetIPartGrade() override { return nullptr; }
    int InitSoftMixOutput() override { return 0; }
    void UninitSoftMixOutput() override {}
    IPartSoftMixOutput* GetIPartSoftMixOutput() override { return nullptr; }
    int InitMixer() override { return 0; }
    void UninitMixer() override {}
    IPartMixer* GetIPartMixer() override { return nullptr; }

protected:
    // Protected, so that this class can be neither declared as a plain variable nor deleted
    // through a pointer to it; a test makes a derived fake instead.
    ~NullSoundModuleManager() = default;
};

}  // namespace testing_support
