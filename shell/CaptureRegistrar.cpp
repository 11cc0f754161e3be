#include "shell/CaptureRegistrar.h"

#include <string>

#include "core/Logger.h"
#include "core/RegistryFunctions.h"
#include "core/Version.h"
#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Registry.h"

namespace {

constexpr wchar_t kCategoryEntry[] = L"CLSID\\{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\Instance\\ZAQOVI";
constexpr wchar_t kFilterInstance[] =
    L"CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\{47B2178B-6E4A-49b4-9860-9B1836990CA9}";
constexpr wchar_t kFilterClass[] = L"CLSID\\{47B2178B-6E4A-49b4-9860-9B1836990CA9}";
constexpr wchar_t kMachineClasses[] = L"SOFTWARE\\Classes\\";

bool KeyExists(HKEY root, const wchar_t* subKey) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool CreateKey(HKEY root, const std::wstring& subKey) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                       &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

}  // namespace

bool RegisterCaptureFilterIfMissing() {
    if (KeyExists(HKEY_CLASSES_ROOT, kCategoryEntry)) return false;
    for (const wchar_t* subKey : {kFilterInstance, kFilterClass, kCategoryEntry}) {
        if (!CreateKey(HKEY_CLASSES_ROOT, subKey) ||
            !CreateKey(HKEY_LOCAL_MACHINE, std::wstring(kMachineClasses) + subKey)) {
            LOG_AT(LOG_ERROR, "The capture filter's keys cannot be written: %ls", subKey);
            return false;
        }
    }
    WriteCameraFriendlyName(text::WideToMultiByte(CP_ACP, product::kName).c_str());
    return KeyExists(HKEY_CLASSES_ROOT, kCategoryEntry);
}
