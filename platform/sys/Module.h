// Loading the program's closed-module stand-ins (shared libraries) and resolving their exports by name. A
// path made on Windows ("Fire\Pyrel.dll") is mapped to ours ("Fire/Pyrel.so"), and a module missing under its
// exact name is looked up without case. Modules load with every symbol bound at once and none shared with
// later modules (RTLD_NOW | RTLD_LOCAL). Any thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Null with the last error set (ERROR_MOD_NOT_FOUND) when the module cannot be loaded. A relative path is
// taken below the current folder (never from the loader's search folders); callers pass absolute paths.
HMODULE LoadLibrary(LPCWSTR path);
BOOL FreeLibrary(HMODULE module);
// Null (ERROR_PROC_NOT_FOUND) when the export is missing.
FARPROC GetProcAddress(HMODULE module, LPCSTR exportName);

namespace sys {
// The text of the last loader failure on this thread, for log lines.
CString GetLastLoaderError();
// The file a module path names here: backslashes to "/", ".dll" (any case) to ".so".
CString MapModulePath(const CString& path);
// The absolute path a loaded module was loaded from (after the mapping and the lookup without case); for the
// program's own handle (dlopen of no file), the executable's path.
CString GetModulePath(HMODULE module);
}  // namespace sys
