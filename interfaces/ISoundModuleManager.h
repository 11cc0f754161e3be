// The sound module's manager: the one object the module's creator gives, which starts the sound layer and
// hands out the parts. Its parts live as long as it does. The slot order is the module's binary contract:
// the Reserved slots are never called. UI thread.
#pragma once

class IAvGradeListener;
class IPartAudio;
class IPartBase;
class IPartGrade;
class IPartMixer;
class IPartPlayerAdv;
class IPartPlayerBase;
class IPartSoftMixOutput;

class ISoundModuleManager {
public:
    // 0 when the module can run (also silent, without a server).
    virtual int Init() = 0;
    // Stops everything, then frees the manager and its parts.
    virtual void Release() = 0;
    virtual int Reserved2() = 0;
    virtual IPartBase* GetIPartBaseFunc() = 0;
    virtual IPartAudio* GetIPartAudio() = 0;
    virtual IPartPlayerBase* GetIPartPlayerBase() = 0;
    virtual IPartPlayerAdv* GetIPartPlayerAdv() = 0;
    virtual int Reserved7() = 0;
    virtual int Reserved8() = 0;
    virtual int Reserved9() = 0;
    virtual int Reserved10() = 0;
    virtual int Reserved11() = 0;
    virtual int Reserved12() = 0;
    virtual int Reserved13() = 0;
    virtual int Reserved14() = 0;
    virtual int Reserved15() = 0;
    virtual int Reserved16() = 0;
    virtual int Reserved17() = 0;
    virtual int Reserved18() = 0;
    // programFolder ends in "/". 0 when scoring can run.
    virtual int InitGradeModule(IAvGradeListener* listener, const char* programFolder) = 0;
    virtual void UninitGradeModule() = 0;
    virtual IPartGrade* GetIPartGrade() = 0;
    virtual int InitSoftMixOutput() = 0;
    virtual void UninitSoftMixOutput() = 0;
    virtual IPartSoftMixOutput* GetIPartSoftMixOutput() = 0;
    // 0 when a sound server answers.
    virtual int InitMixer() = 0;
    virtual void UninitMixer() = 0;
    virtual IPartMixer* GetIPartMixer() = 0;

protected:
    ~ISoundModuleManager() = default;
};

// The module's exports.
using CreateSoundModuleManagerObjectFunc = ISoundModuleManager* (*)();
class IConvertObject;
using CreateConvertObjectFunc = IConvertObject* (*)();
