// The running program's own path, as GetModuleFileName gives it for the executable. Tests point it at a copy of
// the program folder so that everything derived from it (ini files, logs, module folders) lands there. Any thread;
// set the override before other threads start.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Writes the executable's full path (module null) or a loaded module's path; returns its length, 0 on failure.
// The text is cut to the buffer (size - 1 characters and a NUL) as the system does.
DWORD GetModuleFileName(HMODULE module, LPWSTR buffer, DWORD size);

namespace sys {
CString GetExecutablePath();
// Replaces the executable path for this process (empty text: back to /proc/self/exe).
void SetExecutablePathOverride(const CString& path);
}  // namespace sys
