// The single-instance guard of start-up: the named mutex the running copy owns, the search for the running
// copy's main window among the top-level windows of this user's processes, and the updater's window. UI
// thread, during start-up.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

inline constexpr wchar_t kInstanceMutexName[] = L"{12AFEFAA-3055-4ff9-BEBC-4752393AE045}";
// The class of the updater's window; while it exists the program does not start.
inline constexpr wchar_t kUpdaterWindowClass[] = L"VexaModuleManager";

// What a start that gives way says in its box (caption 637) when it could not reach the running copy or hand
// its song over; the song texts name the song.
inline constexpr UINT IDS_RUNNING_COPY_NOT_ANSWERING = 4010;
inline constexpr UINT IDS_SONG_NOT_HANDED_OVER = 4011;
inline constexpr UINT IDS_SONG_NOT_TAKEN = 4012;

// How long a start that gives way waits for the running copy's main window (a copy started at the same moment
// may still be on its way to it), and for that window to take the song text it hands over.
inline constexpr DWORD kRunningCopyWaitMs = 30000;

// Creates (or opens) the instance mutex and takes it for this thread when no running copy owns it; the
// running copy keeps it until it ends. *anotherRunning tells whether another copy owns it (this start then
// gives way). Null when it cannot be made.
HANDLE TakeInstanceMutex(bool* anotherRunning);

// Walks the top-level windows (this process's, then those other processes publish) and returns the first
// that carries the property propertyName (the application name, which the main window sets); null when
// none does.
HWND FindRunningInstanceWindow(const CString& propertyName);

// For a start that gives way: waits, while the running copy owns the mutex and for at most
// kRunningCopyWaitMs, for that copy's main window (saying so on the console when it is not there at once;
// whether the copy is starting or its window does not answer cannot be told apart from here).
// The window, or null: *tookOver then tells whether the copy ended first and this thread took the mutex (this
// process is the running copy now), else the wait ran out.
HWND AwaitRunningInstanceWindow(HANDLE mutex, const CString& propertyName, bool* tookOver);

// Restores the running copy's window and brings it to the foreground.
void RestoreRunningInstance(HWND window);

// What a second start's command line asks of the running copy: the library's song or page text (a tag from
// "#", as the first start reads it from a line of more than ten characters), else nothing.
CString TextForRunningInstance(const CString& commandLine);

// How a box names the text a start could not hand over: "name - singer" for a library song, else the text.
CString NameOfHandedText(const CString& text);

// Hands the text to the running copy's window as copied data (UTF-8, as the main window reads it); false when
// the copy did not take it within kRunningCopyWaitMs.
bool HandToRunningInstance(HWND window, const CString& text);

// Whether a top-level window of the updater's class exists.
bool UpdaterRunning();
