// Places (folders) the settings keep in the ini files and the per-user registry: one that lies inside the
// program folder is written relative to it, so that the program folder can be moved with the users' files in
// it; a stored place is read back from that form, and also from the absolute form earlier versions wrote,
// which may name a program folder that has since been moved away. Any thread.
#pragma once

#include "platform/base/CString.h"

namespace program_places {

// The program folder: the folder that holds the executable's folder "bin" (its last element of that name,
// without case); the executable's folder itself when no element is named "bin". No trailing "/".
CString ProgramFolder(const CString& exeFolder);

// How a place is stored: relative to the program folder (no leading "/") when it lies inside it, else as it
// stands. The program folder itself is stored as ".".
CString ToStored(const CString& place, const CString& programFolder);

// The place a stored value names. A relative value lies in the program folder. An absolute value is kept,
// unless the place does not exist and lies below a former program folder that is gone (the parent of its
// last element named "Users" or "bin" no longer exists): then it is the same place in this program folder.
CString FromStored(const CString& stored, const CString& programFolder);

}  // namespace program_places
