#include "audio/CVCCommWnd.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "audio/CSharedMemory.h"
#include "audio/IClientChannelNeighbours.h"
#include "core/AbsentNeighbour.h"
#include "core/Logger.h"
#include "platform/base/GdiTypes.h"
#include "platform/gdi/Objects.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/Sync.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"

namespace {

// The parts around a channel nobody handed its neighbours: none is there, nothing is done, and each kind of
// call says once that it reached nobody.
class CAbsentClientChannelNeighbours final : public IClientChannelNeighbours {
public:
    bool GetSoundTestStartFlag() override { return Absent(__func__, false); }
    void SetSoundTestStartFlag() override { Absent(__func__); }
    void SetKtvStartFlag() override { Absent(__func__); }
    bool HasRightPanel() override { return Absent(__func__, false); }
    void SelectCameraPage(int) override { Absent(__func__); }
    void ShowSoundTestOnce() override { Absent(__func__); }
    bool HasMenuBar() override { return Absent(__func__, false); }
    void ShowSourcePage() override { Absent(__func__); }
    bool HasRenderPanel() override { return Absent(__func__, false); }
    void EnableSourceButton(int) override { Absent(__func__); }
    void SetSoftwareMixing(int) override { Absent(__func__); }
    bool ConfirmStopAll(int) override { return Absent(__func__, true); }
    void ShowSettingsDialog() override { Absent(__func__); }

private:
    static bool Absent(const char* call, bool answer = false) {
        LogAbsentNeighbour("IClientChannelNeighbours", call);
        return answer;
    }
};

IClientChannelNeighbours& AbsentNeighbours() {
    static CAbsentClientChannelNeighbours absent;
    return absent;
}

std::wstring Widen(const char* name) {
    std::wstring wide;
    for (const char* p = name; *p; ++p) wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return wide;
}

// The bytes of name that fit in limit bytes without cutting a UTF-8 character in two.
std::size_t FittingLength(const char* name, std::size_t limit) {
    std::size_t length = strnlen(name, limit + 1);
    if (length <= limit) return length;
    length = limit;
    // name[length] is the first byte left out; while it continues a character, that character goes too.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    return length;
}

}  // namespace

CVCCommWnd::CVCCommWnd() : m_neighbours(&AbsentNeighbours()) {
    InitializeCriticalSection(&m_lock);
}

CVCCommWnd::~CVCCommWnd() {
    UnInit();
    DeleteCriticalSection(&m_lock);
}

void CVCCommWnd::SetNeighbours(IClientChannelNeighbours* neighbours) {
    m_neighbours = neighbours ? neighbours : &AbsentNeighbours();
}

bool CVCCommWnd::Init(int sampleRate, int channels, int third, int firstLimit, int secondLimit) {
    if (m_initialised) return true;
    CSharedMemory& packages = GetPackageMemory();
    if (!packages.Create(kPackageMappingName, kPackageMappingSize, false)) {
        packages.Close();
        return false;
    }
    const WORD blockAlign = static_cast<WORD>(channels * 16 / 8);
    const auto put16 = [](BYTE* at, WORD value) { std::memcpy(at, &value, 2); };
    const auto put32 = [](BYTE* at, std::int32_t value) { std::memcpy(at, &value, 4); };
    BYTE info[CSharedMemory::kHeaderLength] = {};
    BYTE* format = info + CSharedMemory::kInfoFormat;
    put16(format, 1);
    put16(format + 2, static_cast<WORD>(channels));
    put32(format + 4, sampleRate);
    put32(format + 8, blockAlign * sampleRate);
    put16(format + 12, blockAlign);
    put16(format + 14, 16);
    put16(format + 16, 0);
    put32(info + CSharedMemory::kInfoFirstLimit, firstLimit);
    put32(info + CSharedMemory::kInfoSecondLimit, secondLimit);
    (void)packages.WriteHeader(info);

    if (!CreateShareMemory()) {
        UnmapShareMemory();
        LOG_AT(LOG_ERROR, "VexaSoundModule.dll CVCCommWnd::Init  CreateShareMemory error.");
        return false;
    }
    put32(m_audioView + 4, kAudioRingRate);
    put16(m_audioView, static_cast<WORD>(channels));
    put16(m_audioView + 8, static_cast<WORD>(third));
    m_blockSize = kAudioBlockBytes;

    if (!InitMessageOnlyWindow()) {
        LOG_AT(LOG_ERROR, "VexaSoundModule.dll CVCCommWnd::Init InitMessageOnlyWindow error.");
        return false;
    }
    m_initialised = true;
    return true;
}

void CVCCommWnd::UnInit() {
    HWND hwnd = nullptr;
    {
        CritSecGuard guard(&m_lock);
        m_audioWanted = false;
        hwnd = m_hwnd;
        m_hwnd = nullptr;
        m_clients.clear();
    }
    // A later Init starts the channel again rather than answer for mappings that are gone.
    m_initialised = false;
    // The window procedure is not called under the channel lock.
    if (hwnd) {
        SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
    UnmapShareMemory();
    GetPackageMemory().Close();
}

bool CVCCommWnd::InitMessageOnlyWindow() {
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &CVCCommWnd::WndProc;
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kChannelClassName;
    (void)RegisterClass(&wc);
    (void)ui::AcceptMessagesFromOutside(kChannelClassName, kMessagesFromOutside,
                                        std::size(kMessagesFromOutside));
    (void)ui::AnswerOnlyTheSender(kChannelClassName, kAnsweredToSender, std::size(kAnsweredToSender));
    HWND hwnd = CreateWindowEx(0, kChannelClassName, kChannelWindowTitle, 0, 0, 0, 0, 0, HWND_MESSAGE,
                               nullptr, nullptr, nullptr);
    if (!hwnd) return false;
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    CritSecGuard guard(&m_lock);
    m_hwnd = hwnd;
    return true;
}

bool CVCCommWnd::CreateShareMemory() {
    UnmapShareMemory();
    const std::wstring name = Widen(kAudioMappingName);
    m_audioMapping =
        CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kAudioMappingSize, name.c_str());
    if (!m_audioMapping) {
        LOG_AT(LOG_ERROR, "VexaSoundModule.dll CVCCommWnd::CreateShareMemory CreateFileMapping error.");
        return false;
    }
    m_audioView =
        static_cast<BYTE*>(MapViewOfFile(m_audioMapping, FILE_MAP_ALL_ACCESS, 0, 0, kAudioMappingSize));
    if (!m_audioView) {
        LOG_AT(LOG_ERROR, "VexaSoundModule.dll CVCCommWnd::CreateShareMemory MapViewOfFile error.");
        return false;
    }
    m_audioWriteOffset = 0;
    m_audioCutLogged = false;
    return true;
}

void CVCCommWnd::UnmapShareMemory() {
    if (m_audioView) UnmapViewOfFile(m_audioView);
    if (m_audioMapping) CloseHandle(m_audioMapping);
    m_audioView = nullptr;
    m_audioMapping = nullptr;
}

bool CVCCommWnd::AddClient(HWND client) {
    if (!client) return false;
    CritSecGuard guard(&m_lock);
    if (std::find(m_clients.begin(), m_clients.end(), client) == m_clients.end()) m_clients.push_back(client);
    return true;
}

void CVCCommWnd::RemoveClient(HWND client) {
    CritSecGuard guard(&m_lock);
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}

void CVCCommWnd::PostToClients(UINT message, WPARAM wParam, LPARAM lParam) {
    CritSecGuard guard(&m_lock);
    for (HWND client : m_clients) {
        if (client) (void)PostMessage(client, message, wParam, lParam);
    }
}

std::vector<HWND> CVCCommWnd::Clients() {
    CritSecGuard guard(&m_lock);
    return m_clients;
}

void CVCCommWnd::OnGetAudioDataStart() {
    CritSecGuard guard(&m_lock);
    if (!m_clients.empty()) m_audioWanted = true;
}

void CVCCommWnd::OnGetAudioDataStop() {
    CritSecGuard guard(&m_lock);
    // A client that leaves without STOP keeps the feed for the others; the feed ends at the first STOP that
    // arrives once nobody is registered.
    if (m_clients.empty()) m_audioWanted = false;
}

bool CVCCommWnd::IsAudioWanted() {
    CritSecGuard guard(&m_lock);
    return m_audioWanted;
}

bool CVCCommWnd::WriteAudioBlock(const BYTE* block, LPARAM tag) {
    if (!m_audioView || !block) return false;
    // Any program of the user may shrink the mapping; a block is written only into one that is whole.
    if (sys::GetMappingSize(m_audioMapping) < kAudioMappingSize || !sys::IsViewWhole(m_audioView)) {
        if (!m_audioCutLogged) {
            m_audioCutLogged = true;
            LOG_AT(LOG_ERROR,
                   "Another program cut the client audio mapping short: no sound goes to the "
                   "clients until the channel is made anew.");
        }
        return false;
    }
    const DWORD start = m_audioWriteOffset;
    BYTE* ring = m_audioView + kAudioRingOffset;
    const DWORD head = std::min<DWORD>(kAudioBlockBytes, kAudioRingSize - start);
    std::memcpy(ring + start, block, head);
    std::memcpy(ring, block + head, kAudioBlockBytes - head);
    m_audioWriteOffset = (start + kAudioBlockBytes) % kAudioRingSize;
    // The block is whole in the ring before a client hears of it.
    PostToClients(VCCOMMWND_MSG_AUDIODATA, start, tag);
    return true;
}

int CVCCommWnd::WritePackage(const BYTE* first, int firstLength, const BYTE* second, int secondLength) {
    return GetPackageMemory().WritePackage(first, firstLength, second, secondLength);
}

int CVCCommWnd::WriteTotalGrade(int value1, int value2, int value3, int value4, int value5, int value6,
                                const char* name) {
    CSharedMemory& packages = GetPackageMemory();
    BYTE* info = packages.ReadHeader();
    if (!info) return 0;
    BYTE* score = info + CSharedMemory::kInfoScore;
    std::memset(score, 0, CSharedMemory::kScoreBytes);
    const std::int32_t values[6] = {value1, value2, value3, value4, value5, value6};
    std::memcpy(score, values, sizeof values);
    if (name) {
        std::memcpy(info + CSharedMemory::kInfoScoreName, name,
                    FittingLength(name, CSharedMemory::kScoreNameBytes - 1));
    }
    (void)packages.WriteHeader(info);
    PostToClients(VCCOMMWND_MSG_TOTALGRADE, 0, 0);
    return 1;
}

LRESULT CVCCommWnd::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CVCCommWnd*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (message == WM_CLOSE) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (message == WM_NCDESTROY && self) {
        CritSecGuard guard(&self->m_lock);
        if (self->m_hwnd == hwnd) self->m_hwnd = nullptr;
    }
    if (!self) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case VCCOMMWND_MSG_REGISTER:
            (void)self->AddClient(reinterpret_cast<HWND>(wParam));
            self->PostToClients(VCCOMMWND_MSG_SOUNDTEST_STATE, 0,
                                self->m_neighbours->GetSoundTestStartFlag() ? 1 : 0);
            return 0;
        case VCCOMMWND_MSG_UNREGISTER:
            self->RemoveClient(reinterpret_cast<HWND>(wParam));
            return 0;
        case VCCOMMWND_MSG_GETVCAUDIODATA_START:
            self->OnGetAudioDataStart();
            (void)PostMessage(reinterpret_cast<HWND>(wParam), VCCOMMWND_MSG_BLOCKSIZE, 0, kAudioBlockBytes);
            LOG_AT(LOG_INFO, "VexaSoundModule.dll VCCOMMWND_MSG_GETVCAUDIODATA_START.");
            return 0;
        case VCCOMMWND_MSG_GETVCAUDIODATA_STOP:
            self->OnGetAudioDataStop();
            LOG_AT(LOG_INFO, "VexaSoundModule.dll VCCOMMWND_MSG_GETVCAUDIODATA_STOP.");
            return 0;
        case VCCOMMWND_MSG_SOUNDTEST_STATE:
            self->OnSoundTestState(static_cast<int>(lParam));
            return 0;
        case VCCOMMWND_MSG_SOFTMIX:
            self->OnSoftMix(static_cast<int>(lParam));
            return 0;
        case VCCOMMWND_MSG_SHOW_SOURCE:
            self->OnShowSource();
            return 0;
        case VCCOMMWND_MSG_SHOW_SOUNDTEST:
            self->OnShowSoundTest();
            return 0;
        case VCCOMMWND_MSG_SHOW_SETTINGS:
            self->OnShowSettings();
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void CVCCommWnd::OnSoundTestState(int flag) {
    if (m_neighbours->HasRightPanel()) m_neighbours->SelectCameraPage(flag);
    if (m_neighbours->HasRenderPanel()) m_neighbours->EnableSourceButton(flag);
}

void CVCCommWnd::OnSoftMix(int on) {
    if (m_neighbours->HasRenderPanel()) m_neighbours->SetSoftwareMixing(on);
}

void CVCCommWnd::OnShowSource() {
    if (!m_neighbours->HasMenuBar()) return;
    m_neighbours->SetKtvStartFlag();
    m_neighbours->ShowSourcePage();
}

void CVCCommWnd::OnShowSoundTest() {
    if (!m_neighbours->HasRightPanel() || m_neighbours->GetSoundTestStartFlag()) return;
    m_neighbours->SetSoundTestStartFlag();
    m_neighbours->ShowSoundTestOnce();
}

void CVCCommWnd::OnShowSettings() {
    if (m_neighbours->HasRenderPanel() && !m_neighbours->ConfirmStopAll(0)) return;
    m_neighbours->ShowSettingsDialog();
}
