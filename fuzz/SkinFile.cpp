// Skin files of any content: every section and key reads as a string, a number, a colour triple and an
// anchor or layout code without fault.
#include "skin/SkinFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/sys/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CString path(fuzz::WriteScratch("Skin.ini", data, size).c_str());
    profile::FlushCache();
    const wchar_t* file = path.GetString();
    for (const CString& section : profile::ReadSectionNames(path)) {
        for (const CString& key : profile::ReadKeys(path, section)) {
            const CString value = SkinReadString(file, section, key);
            (void)SkinReadInt(file, section, key, -1);
            (void)SkinReadColor(section, key, file, 0x00FF00FF);
            (void)ParseButtonAlign(value);
            (void)ParseLayoutAlign(value);
        }
    }
    (void)SkinIniFolder(file);
    return 0;
}
