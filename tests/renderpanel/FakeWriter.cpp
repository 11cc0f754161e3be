// A video writer for the recording failure tests, placed as the program folder's writer module. The test
// opens the same library first and sets what its open and picture calls answer (FakeWriterSetResults); the
// library stays mapped, so the program's wrapper loads this very copy. An open that succeeds creates the
// file, so that the prompt finds what was "written".
#include <cstdio>
#include <string>

#include "modules/common/ModuleExport.h"
#include "modules/common/PackedPicture.h"

namespace {

int g_openResult = 0;
int g_putResult = 0;
int g_pictures = 0;
std::string g_path;

}  // namespace

VEXA_MODULE_EXPORT void FakeWriterSetResults(int openResult, int putResult) {
    g_openResult = openResult;
    g_putResult = putResult;
    g_pictures = 0;
}
VEXA_MODULE_EXPORT int FakeWriterPictures() {
    return g_pictures;
}
VEXA_MODULE_EXPORT int VideoWriterInitialize() {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterUnInitialize() {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterSetFileName(const wchar_t* path) {
    g_path = modules::ModulePathText(path);
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterSetInputFormat(int, int) {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterSetOutputFormat(int, int, int, int) {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterSetAudioInputFormat(int, int, int) {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterOpen() {
    if (g_openResult >= 0 && !g_path.empty()) {
        if (std::FILE* file = std::fopen(g_path.c_str(), "wb")) {
            std::fputs("partial recording", file);
            std::fclose(file);
        }
    }
    return g_openResult;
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
VEXA_MODULE_EXPORT int VideoWriterResume() {
    return 0;
}
VEXA_MODULE_EXPORT int VideoWriterPutVideoData(const unsigned char*, int) {
    ++g_pictures;
    return g_putResult;
}
VEXA_MODULE_EXPORT int VideoWriterPutAudioData(const unsigned char*, int) {
    return 0;
}
