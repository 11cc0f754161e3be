#include "core/DesKeys.h"

#include <cstdint>

#include "core/Logger.h"
#include "core/Paths.h"
#include "platform/sys/Files.h"
#include "platform/sys/Profile.h"

int DesKeyIndex(const char* selector, int count) {
    std::uint32_t sum = 0;
    for (int i = 0; selector != nullptr && i < count; ++i) {
        sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(selector[i])));
    }
    return static_cast<int>(sum % 10);
}

std::string PickDesKeyFromFile(const CString& keyFile, const char* selector, int count) {
    if (!PathFileExists(keyFile)) {
        LOG_AT(LOG_ERROR, "PickDesKey: the key file %s is missing.", keyFile.ToUtf8().c_str());
        return std::string();
    }
    const int index = DesKeyIndex(selector, count);
    CString name;
    name.Format(L"Key%d", index);
    CString value;
    if (!profile::ReadString(keyFile, L"DesKeys", name, value)) {
        LOG_AT(LOG_ERROR, "PickDesKey: key %d missing from the key file %s.", index,
               keyFile.ToUtf8().c_str());
        return std::string();
    }
    // The value itself is never logged: it is a secret shared with the lyric service.
    bool valid = value.GetLength() == 8;
    for (int i = 0; valid && i < value.GetLength(); ++i) valid = value[i] >= 0x20 && value[i] <= 0x7E;
    if (!valid) {
        LOG_AT(LOG_ERROR, "PickDesKey: key %d in %s is not eight printable ASCII characters.", index,
               keyFile.ToUtf8().c_str());
        return std::string();
    }
    return value.ToUtf8();
}

std::string PickDesKey(const char* selector, int count) {
    return PickDesKeyFromFile(GetModuleDir() + L"/" + kDesKeyFileName, selector, count);
}
