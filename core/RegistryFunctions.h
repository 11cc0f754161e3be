// Registry values, the virtual camera's display name in the device registry, hidden child processes and the
// system version, as the rest of the program calls them. Failures return 0 / null and are logged. Any thread.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/sys/Registry.h"

// Writes text as REG_EXPAND_SZ in an existing key; 1 on success.
int RegWriteExpandString(HKEY root, const wchar_t* subKey, const wchar_t* valueName, const wchar_t* text);
// Reads a string value; 1 on success, the out text left unchanged on failure.
int RegReadString(HKEY root, const wchar_t* subKey, const wchar_t* valueName, CString& out);

// The capture filter's display name ("FriendlyName"), as narrow text cut to the buffer (size - 1 bytes and a
// NUL). A missing key or value leaves the buffer as it was.
void ReadCameraFriendlyName(char* buffer, std::size_t bufferSize);
// Writes the display name in the six places the device registry keeps it, stopping at the first failure.
void WriteCameraFriendlyName(const char* name);

// Starts program with the arguments, no window, in the working folder (empty: the caller's). Returns the
// process handle (the caller closes it), or null when the start failed.
HANDLE RunHiddenProcess(const CString& program, const std::vector<CString>& arguments,
                        const CString& workingFolder);

// Kept for callers that branch on the system version: always true here.
bool IsVistaOrLater();
