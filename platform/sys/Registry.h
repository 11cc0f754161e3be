// The registry as a file-backed store: HKEY_CURRENT_USER in $XDG_CONFIG_HOME/VexaVirtualCamera/registry.ini
// (~/.config when unset), HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT in the program folder beside the
// executable's folder ("registry-hklm.ini", "registry-hkcr.ini"). Key and value names compare without case;
// the value types are those the program uses. Changes are written through at once (file locked, written to a
// temporary file and renamed), so two processes see each other's values. Any thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

using LSTATUS = LONG;
using REGSAM = DWORD;

extern HKEY const HKEY_CLASSES_ROOT;
extern HKEY const HKEY_CURRENT_USER;
extern HKEY const HKEY_LOCAL_MACHINE;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// What a handle's key gives once another handle (or process) has deleted the key.
constexpr LSTATUS ERROR_KEY_DELETED = 1018;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Results are ERROR_SUCCESS or a Windows error code (ERROR_FILE_NOT_FOUND for a missing key or value,
// ERROR_ACCESS_DENIED when the store cannot be written, ERROR_MORE_DATA with the needed size when the buffer
// is too small). Strings are stored as wide text, and their byte counts are counts of wchar_t bytes with the
// NUL
// ((length + 1) * sizeof(wchar_t)), so callers that pass sizeof a WCHAR buffer keep working. As on the
// system, a key opened for writing (KEY_SET_VALUE or creating sub keys) in a store that cannot be written is
// refused with ERROR_ACCESS_DENIED, and a handle's access decides whether it may query or set values. The
// store is a text file: "[key path]" lines, then one value per line, "name"=type:data with C escapes in
// quoted text, so every character of a name or value survives.
LSTATUS RegOpenKeyEx(HKEY root, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result);
LSTATUS RegCreateKeyEx(HKEY root, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options,
                       REGSAM access, void* security, HKEY* result, DWORD* disposition);
LSTATUS RegCreateKey(HKEY root, LPCWSTR subKey, HKEY* result);
LSTATUS RegCloseKey(HKEY key);
// data may be null to ask for the type and size. For strings dataBytes is in bytes of wchar_t here.
LSTATUS RegQueryValueEx(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                        DWORD* dataBytes);
LSTATUS RegSetValueEx(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                      DWORD dataBytes);
LSTATUS RegDeleteValue(HKEY key, LPCWSTR valueName);
LSTATUS RegDeleteKey(HKEY root, LPCWSTR subKey);

namespace sys {
// Where each root lives; tests point HKEY_CURRENT_USER elsewhere through XDG_CONFIG_HOME, and the
// machine-wide roots follow the executable path (ExePath.h).
CString RegistryStorePath(HKEY root);
}  // namespace sys
