// The single-instance guard of start-up: the named mutex every running copy holds, the search for the running
// copy's main window among the top-level windows of this user's processes, and the updater's window. UI
// thread, during start-up.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

inline constexpr wchar_t kInstanceMutexName[] = L"{12AFEFAA-3055-4ff9-BEBC-4752393AE045}";
// The class of the updater's window; while it exists the program does not start.
inline constexpr wchar_t kUpdaterWindowClass[] = L"VexaModuleManager";

// Creates (or opens) the instance mutex, not owned. *alreadyExisted tells whether another process held it.
// Null when it cannot be made.
HANDLE CreateInstanceMutex(bool* alreadyExisted);

// Walks the top-level windows (this process's, then those other processes publish) and returns the first
// that carries the property propertyName (the application name, which the main window sets); null when
// none does.
HWND FindRunningInstanceWindow(const CString& propertyName);

// Restores the running copy's window and brings it to the foreground; false when no window carries the
// property.
bool RestoreRunningInstance(const CString& propertyName);

// What a second start's command line asks of the running copy: the library's song or page text (a tag from
// "#", as the first start reads it from a line of more than ten characters), else nothing.
CString TextForRunningInstance(const CString& commandLine);

// Hands the text to the running copy's window as copied data (UTF-8, as the main window reads it); false when
// no window carries the property or the copy did not take it within a few seconds.
bool HandToRunningInstance(const CString& propertyName, const CString& text);

// Whether a top-level window of the updater's class exists.
bool UpdaterRunning();
