#include "webpages/OneKeySetup.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/StringTable.h"
#include "lyrics/LyricFileName.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Files.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"

namespace {

// The leading integer of a text as atoi reads it (blanks, a sign, digits); 0 without digits.
int LeadingInteger(const CString& text) {
    return std::atoi(text.ToUtf8().c_str());
}

void PutU32(BYTE* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
}

// Writes text in GBK into a zero-terminated field of size bytes, cut before the character that would not fit.
void PutText(BYTE* at, std::size_t size, const CString& text) {
    const std::string gbk = text::WideToGbk(text.GetString());
    std::size_t length = 0;
    while (length < gbk.size()) {
        const std::size_t step = static_cast<unsigned char>(gbk[length]) >= 0x81 ? 2 : 1;
        if (length + step > size - 1 || length + step > gbk.size()) break;
        length += step;
    }
    std::memcpy(at, gbk.data(), length);
}

}  // namespace

bool ParseOneKeySetupLink(const CString& url, OneKeySetupLink* link) {
    const int marker = url.Find(kOneKeySetupMarker);
    if (marker < 0) return false;
    const CString rest = url.Mid(marker + static_cast<int>(std::wcslen(kOneKeySetupMarker)));
    int commas[4];
    int from = 0;
    for (int& comma : commas) {
        comma = rest.Find(L',', from);
        if (comma < 0) return false;
        from = comma + 1;
    }
    OneKeySetupLink parsed;
    parsed.field1 = LeadingInteger(rest.Left(commas[0]));
    parsed.field2 = rest.Mid(commas[0] + 1, commas[1] - commas[0] - 1);
    parsed.field3 = rest.Mid(commas[1] + 1, commas[2] - commas[1] - 1);
    parsed.field4 = rest.Mid(commas[2] + 1, commas[3] - commas[2] - 1);
    parsed.field5 = LeadingInteger(rest.Mid(commas[3] + 1));
    if (parsed.field5 == 0) return false;
    *link = parsed;
    return true;
}

bool OneKeySetupTarget(const OneKeySetupLink& link, const CString& programFolder, CString* address,
                       CString* path) {
    const CString fullAddress = link.field3 + link.field4;
    if (!IsFetchableUrl(fullAddress)) return false;
    // Field 4 is a file name: whatever folder part it carries is dropped.
    CString name = link.field4;
    const int slash = std::max(name.ReverseFind(L'/'), name.ReverseFind(L'\\'));
    if (slash >= 0) name = name.Mid(slash + 1);
    const CString local = JoinInsideFolder(programFolder + L"/Download", MakeFileNameComponent(name));
    if (local.IsEmpty()) return false;
    *address = fullAddress;
    *path = local;
    return true;
}

OneKeySetupRecord BuildOneKeySetupRecord(DWORD window, const OneKeySetupLink& link, const CString& address,
                                         const CString& path) {
    OneKeySetupRecord record{};
    PutU32(record.data() + 0, 1);
    PutU32(record.data() + 4, static_cast<std::uint32_t>(link.field1));
    PutU32(record.data() + 8, window);
    PutU32(record.data() + 12, static_cast<std::uint32_t>(link.field5));
    PutText(record.data() + 16, 100, link.field2);
    PutText(record.data() + 116, 256, address);
    PutText(record.data() + 372, 512, path);
    return record;
}

OneKeySetupResult StartOneKeySetup(HWND dialog, const OneKeySetupLink& link, const CString& address,
                                   const CString& path, const CString& programFolder) {
    const CString title = LoadResString(IDS_ONE_KEY_DOWNLOADER_TITLE);
    // Window handles are ids in the window table, never addresses; the low word is what the record holds.
    const auto window = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(dialog));
    const HWND downloader = title.IsEmpty() ? nullptr : FindWindow(nullptr, title);
    if (downloader != nullptr) {
        OneKeySetupRecord record = BuildOneKeySetupRecord(window, link, address, path);
        COPYDATASTRUCT block;
        block.dwData = kOneKeySetupDataId;
        block.cbData = static_cast<DWORD>(record.size());
        block.lpData = record.data();
        (void)SendMessage(downloader, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block));
        return OneKeySetupResult::SentToWindow;
    }
    const CString program = programFolder + L"/" + kOneKeyDownloaderProgram;
    if (!PathFileExists(program)) return OneKeySetupResult::Nothing;
    CString argument;
    argument.Format(L"%s,%ld,%d,%d,%s,%s,%s", title.GetString(),
                    static_cast<long>(static_cast<std::int32_t>(window)), link.field1, link.field5,
                    link.field2.GetString(), address.GetString(), path.GetString());
    sys::ProcessStart start;
    start.program = program;
    start.arguments.push_back(argument);
    start.hidden = false;
    const HANDLE process = sys::StartProcess(start);
    if (process == nullptr) return OneKeySetupResult::Nothing;
    CloseHandle(process);
    return OneKeySetupResult::StartedProgram;
}
