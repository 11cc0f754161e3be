// Deliberately incomplete modules for the wrapper tests, one shared library per case (the case is chosen by a
// compile definition): a camera module without SetRenderWnd, a screen-capture module without SetVip, a
// video writer without VideoWriterResume, a still-image module without its interface export, and a slide-show
// module that remembers the user folder it was sent.
#include <string>

#include "interfaces/ISourceModule.h"
#include "modules/common/ModuleExport.h"
#include "platform/base/WinTypes.h"

namespace {

class CFakeSource final : public ISourceModule {
public:
    HWND CreatePanel(HWND /*parent*/) override { return nullptr; }
    int Stop() override { return 0; }
    int Connect(IRenderWndOperate*, ISourceAgent*, int, int) override { return 0; }
    void Release() override { delete this; }
    int Reserved5() override { return 0; }
    int GetFrameSize(int* width, int* height) override {
        *width = 480;
        *height = 360;
        return 0;
    }
    int SetFrameSize(int, int) override { return 0; }
    int Start() override { return 0; }
    int Close() override { return 0; }
    int IsRunning() override { return 0; }

private:
    ~CFakeSource() = default;
};

[[maybe_unused]] void IgnoreText(const wchar_t*) {}
[[maybe_unused]] void IgnoreInt(int) {}
[[maybe_unused]] void IgnoreWindow(HWND) {}
[[maybe_unused]] int Zero() {
    return 0;
}

}  // namespace

#if defined(FAKE_CAMERA_NO_RENDERWND)
VEXA_MODULE_EXPORT ISourceModule* GetSourceCameraInterface() {
    return new CFakeSource();
}
VEXA_MODULE_EXPORT int DeviceNumber() {
    return 0;
}
VEXA_MODULE_EXPORT void SetExcludeDevices(const wchar_t* text) {
    IgnoreText(text);
}
VEXA_MODULE_EXPORT void SetVexaVirtualCameraName(const wchar_t* text) {
    IgnoreText(text);
}
VEXA_MODULE_EXPORT void SetUserName(const wchar_t* text) {
    IgnoreText(text);
}
#elif defined(FAKE_VSCAP_NO_SETVIP)
VEXA_MODULE_EXPORT ISourceModule* GetSourceVSCapInterface() {
    return new CFakeSource();
}
VEXA_MODULE_EXPORT void SetUserName(const wchar_t* text) {
    IgnoreText(text);
}
VEXA_MODULE_EXPORT int IsRecording() {
    return 0;
}
VEXA_MODULE_EXPORT int StartCapture() {
    return 0;
}
VEXA_MODULE_EXPORT int FastCapture() {
    return 0;
}
VEXA_MODULE_EXPORT int StopCapture() {
    return 0;
}
VEXA_MODULE_EXPORT void OnKeyStart(const wchar_t* text, int) {
    IgnoreText(text);
}
VEXA_MODULE_EXPORT void SetRightWnd(HWND window) {
    IgnoreWindow(window);
}
#elif defined(FAKE_WRITER_NO_RESUME)
VEXA_MODULE_EXPORT int VideoWriterInitialize() {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterUnInitialize() {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterSetFileName(const wchar_t*) {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterSetInputFormat(int, int) {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterSetOutputFormat(int, int, int, int) {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterOpen() {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterClose() {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterStart() {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterStop() {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterPause() {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterPutVideoData(const unsigned char*, int) {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterSetAudioInputFormat(int, int, int) {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterPutAudioData(const unsigned char*, int) {
    return 0;
}
#elif defined(FAKE_IMAGE_NO_INTERFACE)
VEXA_MODULE_EXPORT int SetDefaultImage(const wchar_t* text) {
    IgnoreText(text);
    return 0;
}
#elif defined(FAKE_LANTERN_RECORDER)
namespace {
std::wstring g_sentFolder;
}
VEXA_MODULE_EXPORT ISourceModule* GetSourceLanternInterface() {
    return new CFakeSource();
}
VEXA_MODULE_EXPORT void SetUserName(const wchar_t* text) {
    IgnoreText(text);
}
VEXA_MODULE_EXPORT void SendCurrentUserName(const wchar_t* folder) {
    g_sentFolder = folder;
}
VEXA_MODULE_EXPORT void SetMyPhotoPath(const wchar_t* text) {
    IgnoreText(text);
}
VEXA_MODULE_EXPORT void VisiblePicList(int value) {
    IgnoreInt(value);
}
VEXA_MODULE_EXPORT void AdjustScrollBar(int value) {
    IgnoreInt(value);
}
VEXA_MODULE_EXPORT void SetUpdateThumbFlag(int value) {
    IgnoreInt(value);
}
// What SendCurrentUserName was given, for the test.
VEXA_MODULE_EXPORT const wchar_t* FakeSentUserFolder() {
    return g_sentFolder.c_str();
}
#endif
