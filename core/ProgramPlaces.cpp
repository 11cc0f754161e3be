#include "core/ProgramPlaces.h"

#include "platform/base/TextConv.h"
#include "platform/sys/Files.h"

namespace program_places {
namespace {

// The start of the last element named one of the program folder's own ("Users" beside "bin", or "bin"),
// without case; -1 when there is none.
int LastProgramElement(const CString& path) {
    int found = -1;
    const int length = path.GetLength();
    for (int start = 0; start < length;) {
        int end = path.Find(L'/', start);
        if (end < 0) end = length;
        const std::wstring_view element = path.view().substr(start, end - start);
        if (text::EqualsNoCase(element, L"Users") || text::EqualsNoCase(element, L"bin")) found = start;
        start = end + 1;
    }
    return found;
}

}  // namespace

CString ProgramFolder(const CString& exeFolder) {
    int found = -1;
    const int length = exeFolder.GetLength();
    for (int start = 0; start < length;) {
        int end = exeFolder.Find(L'/', start);
        if (end < 0) end = length;
        if (text::EqualsNoCase(exeFolder.view().substr(start, end - start), L"bin")) found = start;
        start = end + 1;
    }
    if (found <= 1) return exeFolder;
    return exeFolder.Left(found - 1);
}

CString ToStored(const CString& place, const CString& programFolder) {
    if (programFolder.IsEmpty() || place.IsEmpty()) return place;
    if (place == programFolder) return L".";
    const int length = programFolder.GetLength();
    if (place.GetLength() > length + 1 && place.view().substr(0, length) == programFolder.view() &&
        place[length] == L'/') {
        return place.Mid(length + 1);
    }
    return place;
}

CString FromStored(const CString& stored, const CString& programFolder) {
    if (stored.IsEmpty()) return stored;
    if (stored[0] != L'/') return stored == L"." ? programFolder : programFolder + L"/" + stored;
    if (PathIsDirectory(stored)) return stored;
    const int element = LastProgramElement(stored);
    // The root's "Users" is no program folder's.
    if (element <= 1) return stored;
    const CString former = stored.Left(element - 1);
    // A folder that is still there, the program's or not, keeps what the user stored.
    if (former == programFolder || PathIsDirectory(former)) return stored;
    return programFolder + stored.Mid(element - 1);
}

}  // namespace program_places
