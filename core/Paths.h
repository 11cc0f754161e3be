// The program's own folders and the shared file helpers: the executable's folder, the install root and the skin
// folder, folder creation and deletion, file listing and the names of new recordings. Paths are "/"-separated.
// GetModulePath and GetModuleFileNamePart return static buffers meant for one thread at a time (copy the text);
// everything else may be called from any thread.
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
CString GetParentFolder(const CString& path);
// 1 when the folder exists or was made (with every missing parent); 0 otherwise, after an Error log line.
int CreateFolderTree(const CString& path);
void ForceDeleteFile(const CString& path);
BOOL DeleteToRecycleBin(HWND owner, const CString& path);
void FindFilesRecursive(const CString& folder, const CString& patterns, bool withSubFolders,
                        std::vector<CString>& out);
CString MakeRecordFileName();
CString MakeSoftMixFileName();
int DeleteFolderTree(const CString& folder);
void ListSubFolders(const CString& folder, std::vector<CString>& out);
BOOL CopyFileBetweenFolders(const CString& name, const CString& targetFolder, const CString& sourceFolder);
int ReturnFalse(void* unused);
