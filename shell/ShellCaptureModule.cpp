#include "shell/ShellCaptureModule.h"

#include "core/UserSettings.h"
#include "platform/base/CString.h"
#include "video/MySourceVSCapDll.h"

bool CShellCaptureModule::Exists() {
    return CMySourceVSCapDll::Exists() != 0;
}

void CShellCaptureModule::Create() {
    // The wrapper loads the module as it is made; a missing module was reported there.
    (void)CMySourceVSCapDll::Instance();
}

void CShellCaptureModule::SendUserFolder() {
    // Only a logged-in user has a folder of their own for the captures.
    UserSettings* settings = UserSettings::Instance();
    if (!Exists() || !settings->IsLoggedIn()) return;
    CMySourceVSCapDll::Instance()->SetUserName(CString(L"Users\\") + settings->GetUserNameCopy());
}

void CShellCaptureModule::OnKeyStart(const CString& keyText, int packedCode) {
    if (!Exists()) return;
    const auto onKeyStart = CMySourceVSCapDll::Instance()->GetExports().OnKeyStart;
    if (onKeyStart != nullptr) onKeyStart(keyText.GetString(), packedCode);
}

void CShellCaptureModule::Start() {
    if (!Exists()) return;
    const auto start = CMySourceVSCapDll::Instance()->GetExports().StartCapture;
    if (start != nullptr) start();
}

void CShellCaptureModule::FastStart() {
    if (!Exists()) return;
    const auto fast = CMySourceVSCapDll::Instance()->GetExports().FastCapture;
    if (fast != nullptr) fast();
}

void CShellCaptureModule::Stop() {
    if (!Exists()) return;
    // A module that cannot start has nothing to stop.
    const CMySourceVSCapDll::Exports& exports = CMySourceVSCapDll::Instance()->GetExports();
    if (exports.StopCapture != nullptr && exports.StartCapture != nullptr) exports.StopCapture();
}
