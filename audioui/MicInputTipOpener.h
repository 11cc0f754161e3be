// How the mixer page opens the tip that explains the two mixing modes (dialog 309) without knowing the
// dialog's class: MicInputTipOpener() runs CSetMicInputTip modally over the given parent and answers its
// result (IDOK or IDCANCEL). UI thread.
#pragma once

#include "platform/base/WinTypes.h"

class CWnd;

class IMicInputTipOpener {
public:
    virtual INT_PTR OpenMicInputTip(CWnd* parent) = 0;

protected:
    ~IMicInputTipOpener() = default;
};

// The opener of CSetMicInputTip; it lives for the whole process.
IMicInputTipOpener& MicInputTipOpener();
