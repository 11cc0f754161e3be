// The program's own folders and the shared file helpers: the executable's folder, the install root and the
// skin folder, folder creation and deletion, file listing and the names of new recordings. Paths are
// "/"-separated. GetModulePath and GetModuleFileNamePart return a buffer of the calling thread's own, valid
// until that thread's next call (copy the text); everything else may be called from any thread.
#pragma once

#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

CString GetModuleDir();
const wchar_t* GetModulePath();
// flag 1: the whole executable path; flag 0: the tail from the last "/" on, "/" included. Null when none.
const wchar_t* GetModuleFileNamePart(int flag);
// The folder above the executable's "bin" folder, ending with "/"; empty when the path holds no "bin/".
CString GetRootPath();
CString GetSkinFolder();
// The part before the last "/" ("/" for a path directly under the root); empty when there is none.
CString GetParentFolder(const CString& path);
// True when path names an entry strictly below folder, both absolute and taken lexically ("." and ".."
// resolved, no links followed); a relative path or folder is refused.
bool IsPathInsideFolder(const CString& path, const CString& folder);
// 1 when the folder exists or was made (with every missing parent); 0 otherwise, after an Error log line.
int CreateFolderTree(const CString& path);
void ForceDeleteFile(const CString& path);
// Moves a file or folder into the user's trash ($XDG_DATA_HOME/Trash, with its .trashinfo record); FALSE
// (after an Error log line) when it could not be moved, for example from another file system.
BOOL DeleteToRecycleBin(HWND owner, const CString& path);
// Appends the full path of every match of each ";"-separated pattern, pattern by pattern, in the folder and,
// with withSubFolders, in its direct sub-folders (one level, no deeper). Nothing is sorted.
void FindFilesRecursive(const CString& folder, const CString& patterns, bool withSubFolders,
                        std::vector<CString>& out);
// "Vexa_<n>.wmv" / "SoftMixWave<n>.mp3" in the folder given, n packed from the UTC minute, second and
// millisecond. A name that exists is never handed out: up to five names are tried 100 ms apart, then the
// number of the fifth counts up; empty (after an Error log line) when none is free. The overloads without a
// folder, which take the output folder of the settings, live with the settings store (UserSettings.h).
CString MakeRecordFileName(const CString& outputFolder);
CString MakeSoftMixFileName(const CString& outputFolder);
// Deletes everything below the folder, depth first, then the folder; symbolic links are removed, never
// followed. Stops with 0 at the first failure; 1 when the folder is gone.
int DeleteFolderTree(const CString& folder);
void ListSubFolders(const CString& folder, std::vector<CString>& out);
// Copies sourceFolder/name over targetFolder/name; a name that is not a plain file name is refused.
BOOL CopyFileBetweenFolders(const CString& name, const CString& targetFolder, const CString& sourceFolder);
int ReturnFalse(void* unused);
