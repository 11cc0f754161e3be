#include "core/RegistryFunctions.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/Logger.h"
#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Process.h"

namespace {

constexpr wchar_t kFilterInstanceKey[] =
    L"CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\{47B2178B-6E4A-49b4-9860-9B1836990CA9}";
constexpr wchar_t kFilterClassKey[] = L"CLSID\\{47B2178B-6E4A-49b4-9860-9B1836990CA9}";
constexpr wchar_t kVideoInputInstanceKey[] =
    L"CLSID\\{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\Instance\\ZAQOVI";
constexpr wchar_t kFriendlyName[] = L"FriendlyName";

// Closes the key when the scope ends.
class KeyHolder {
public:
    KeyHolder() = default;
    ~KeyHolder() {
        if (m_key != nullptr) RegCloseKey(m_key);
    }
    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;
    HKEY* Out() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// Reads a whole string value (REG_SZ or REG_EXPAND_SZ) of an open key.
bool QueryString(HKEY key, const wchar_t* valueName, std::wstring& out) {
    DWORD type = REG_NONE;
    DWORD bytes = 0;
    if (RegQueryValueEx(key, valueName, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
        ERROR_SUCCESS) {
        return false;
    }
    // A stored string need not carry its NUL; the text ends at the first one or at the data's end.
    buffer.resize(std::min<std::size_t>(size / sizeof(wchar_t), buffer.size()));
    const std::size_t nul = buffer.find(L'\0');
    if (nul != std::wstring::npos) buffer.resize(nul);
    out = std::move(buffer);
    return true;
}

LSTATUS SetString(HKEY key, const wchar_t* valueName, DWORD type, const std::wstring& text) {
    return RegSetValueEx(key, valueName, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

int RegWriteExpandString(HKEY root, const wchar_t* subKey, const wchar_t* valueName, const wchar_t* text) {
    KeyHolder key;
    if (RegOpenKeyEx(root, subKey, 0, KEY_ALL_ACCESS, key.Out()) != ERROR_SUCCESS) {
        LOG_AT(LOG_INFO, "RegOpenKeyEx error:%ls", subKey ? subKey : L"");
        return 0;
    }
    if (SetString(key.Get(), valueName, REG_EXPAND_SZ, text ? text : L"") != ERROR_SUCCESS) {
        LOG_AT(LOG_INFO, "RegOpenKeyEx error:%ls, Value:%ls", subKey ? subKey : L"",
               valueName ? valueName : L"");
        return 0;
    }
    return 1;
}

int RegReadString(HKEY root, const wchar_t* subKey, const wchar_t* valueName, CString& out) {
    KeyHolder key;
    if (RegOpenKeyEx(root, subKey, 0, KEY_READ, key.Out()) != ERROR_SUCCESS) {
        LOG_AT(LOG_INFO, "RegOpenKeyEx error:%ls", subKey ? subKey : L"");
        return 0;
    }
    std::wstring value;
    if (!QueryString(key.Get(), valueName, value)) {
        LOG_AT(LOG_INFO, "RegQueryValueEx error:%ls, Value:%ls", subKey ? subKey : L"",
               valueName ? valueName : L"");
        return 0;
    }
    out = CString(std::move(value));
    return 1;
}

void ReadCameraFriendlyName(char* buffer, std::size_t bufferSize) {
    if (buffer == nullptr || bufferSize == 0) return;
    KeyHolder key;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, kFilterInstanceKey, 0, KEY_READ, key.Out()) != ERROR_SUCCESS) return;
    std::wstring name;
    if (!QueryString(key.Get(), kFriendlyName, name)) return;
    const std::string narrow = text::WideToMultiByte(CP_ACP, name);
    std::size_t length = std::min(narrow.size(), bufferSize - 1);
    // Never leave half a character at the cut.
    if (length < narrow.size()) {
        while (length > 0 && (static_cast<unsigned char>(narrow[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(buffer, narrow.data(), length);
    buffer[length] = '\0';
}

void WriteCameraFriendlyName(const char* name) {
    struct Place {
        HKEY root;
        std::wstring key;
        const wchar_t* valueName;
    };
    const std::wstring machineClasses = L"SOFTWARE\\Classes\\";
    const Place places[] = {
        {HKEY_CLASSES_ROOT, kFilterInstanceKey, kFriendlyName},
        {HKEY_CLASSES_ROOT, kFilterClassKey, nullptr},
        {HKEY_CLASSES_ROOT, kVideoInputInstanceKey, kFriendlyName},
        {HKEY_LOCAL_MACHINE, machineClasses + kFilterInstanceKey, kFriendlyName},
        {HKEY_LOCAL_MACHINE, machineClasses + kFilterClassKey, nullptr},
        {HKEY_LOCAL_MACHINE, machineClasses + kVideoInputInstanceKey, kFriendlyName},
    };
    const std::wstring wideName = text::MultiByteToWide(CP_ACP, name ? name : "");
    for (const Place& place : places) {
        KeyHolder key;
        if (RegOpenKeyEx(place.root, place.key.c_str(), 0, KEY_ALL_ACCESS, key.Out()) != ERROR_SUCCESS) {
            LOG_AT(LOG_ERROR, "错误: 无法打开有关的hKEY!");
            return;
        }
        if (SetString(key.Get(), place.valueName, REG_SZ, wideName) != ERROR_SUCCESS) {
            LOG_AT(LOG_ERROR, "错误: 无法修改有关注册表信息!");
            return;
        }
    }
}

HANDLE RunHiddenProcess(const CString& program, const std::vector<CString>& arguments,
                        const CString& workingFolder) {
    if (program.IsEmpty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    sys::ProcessStart start;
    start.program = program;
    start.arguments = arguments;
    start.workingFolder = workingFolder;
    start.hidden = true;
    return sys::StartProcess(start);
}

bool IsVistaOrLater() {
    return true;
}
