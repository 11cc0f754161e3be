// CShellCaptureModule: the screen-capture module as the render panel drives it, through the module's
// wrapper: made on request (released with the panel, by the shell's parts), each of its exports called only
// when the module has it. Holds nothing of its own. UI thread.
#pragma once

#include "renderpanel/CaptureModuleHost.h"

class CShellCaptureModule final : public ICaptureModuleHost {
public:
    bool Exists() override;
    void Create() override;
    void SendUserFolder() override;
    void OnKeyStart(const CString& keyText, int packedCode) override;
    void Start() override;
    void FastStart() override;
    void Stop() override;
};
