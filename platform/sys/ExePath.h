// The running program's own path, as GetModuleFileName gives it for the executable. Tests point it at a copy
// of the program folder so that everything derived from it (ini files, logs, module folders) lands there. Any
// thread; set the override before other threads start.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Writes the executable's full path (module null) or a loaded module's path and returns its length; 0 on
// failure. A path that does not fit is cut to the buffer (size - 1 characters and a NUL) and the result is
// size, with the last error ERROR_INSUFFICIENT_BUFFER, as the system does.
DWORD GetModuleFileName(HMODULE module, LPWSTR buffer, DWORD size);

namespace sys {
// The override when one is set, else the file /proc/self/exe names, without the " (deleted)" the kernel adds
// once that file has been replaced or removed while the program runs.
CString GetExecutablePath();
// Replaces the executable path for this process (empty text: back to /proc/self/exe).
void SetExecutablePathOverride(const CString& path);
}  // namespace sys
