// The scoring side of the sound module and the grade-view module as the start-up code holds them. Their
// operations belong to the scoring work; here they are only handles that start-up clears and releases.
#pragma once

class IAvGradeListener;
class IPartGrade;

class IGradeView {
public:
    virtual int Reserved0() = 0;
    virtual int Reserved1() = 0;
    virtual int Reserved2() = 0;
    virtual int Reserved3() = 0;
    virtual int Reserved4() = 0;
    virtual int Reserved5() = 0;
    virtual int Reserved6() = 0;
    virtual int Reserved7() = 0;
    virtual int Reserved8() = 0;
    virtual void SetScoreFactor(int owner, float score) = 0;
    virtual int Reserved10() = 0;
    virtual void Release() = 0;

protected:
    ~IGradeView() = default;
};

// The grade-view module's exports.
using InitGradeViewDllFunc = void (*)();
using UnInitGradeViewDllFunc = void (*)();
