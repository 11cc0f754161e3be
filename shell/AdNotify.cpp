#include "shell/AdNotify.h"

#include <cwchar>
#include <filesystem>
#include <memory>

#include "audio/CInitModules.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "online/UrlConfig.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/sys/Profile.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "shell/ActiveConfig.h"
#include "shell/MainDlgMessages.h"

namespace fs = std::filesystem;

std::atomic<int> signShowSwitch{0};
std::atomic<int> secondAdSwitch{0};
std::atomic<int> gradeViewOwner{0};

namespace {

constexpr wchar_t kSection[] = L"Settings";
constexpr DWORD kTextChars = 500;  // 499 characters and the terminator

CString ReadText(const CString& path, const wchar_t* key) {
    wchar_t buffer[kTextChars] = {};
    (void)GetPrivateProfileString(kSection, key, L"", buffer, kTextChars, path.GetString());
    return CString(buffer);
}

int ReadInt(const CString& path, const wchar_t* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt(kSection, key, fallback, path.GetString()));
}

}  // namespace

AdNotifyConfig ReadAdNotifyConfig(const CString& iniPath) {
    AdNotifyConfig config;
    config.miniOnOff = ReadInt(iniPath, L"MiniOnOff", 1);
    config.miniDelayMs = ReadInt(iniPath, L"nMiniDelay", 300000);
    config.radMod = ReadInt(iniPath, L"RADMod", 0);
    config.notifyOnce = ReadInt(iniPath, L"NotifyOnce", 0);
    config.notifyRepeatTimer = ReadInt(iniPath, L"NotifyRepeatTimer", 0);
    config.newOnAndOff = ReadInt(iniPath, L"newOnAndOff", 0);
    config.notifyUrl = ReadText(iniPath, L"NotifyUrl");
    config.notifyTitle = ReadText(iniPath, L"NotifyTitle");
    config.signOnAndOff = ReadInt(iniPath, L"SignOnAndOff", 0);
    config.signShowUrl = ReadText(iniPath, L"SignShowUrl");
    config.firstRecord.on = ReadInt(iniPath, L"FirstFlashAD", 0);
    config.firstRecord.type = ReadInt(iniPath, L"FirstOpenADType", 0);
    config.firstRecord.file = ReadText(iniPath, L"FirstFlashADPlay");
    config.firstRecord.address = ReadText(iniPath, L"FirstFlashADPlayUrl");
    config.record.on = ReadInt(iniPath, L"FlashAD", 0);
    config.record.type = ReadInt(iniPath, L"OpenADType", 0);
    config.record.file = ReadText(iniPath, L"FlashADPlay");
    config.record.address = ReadText(iniPath, L"FlashADPlayUrl");
    config.gradeViewOwner = ReadInt(iniPath, L"VexaGradeViewUserOwner", 1);
    config.gradeViewScore = std::wcstof(ReadText(iniPath, L"VexaGradeViewScore").GetString(), nullptr);
    return config;
}

AdNotifyFetch FetchAdNotifyFile(const CString& url, const CString& programFolder,
                                const std::atomic<bool>* cancel) {
    const net::HttpResponse response =
        FetchReplacementFile(url, kAdNotifyConnectMs, kAdNotifyMaxBytes, cancel);
    if (response.status == 0 || (cancel != nullptr && cancel->load())) {
        LOG_AT(LOG_INFO, "The notice configuration got no answer (%s); no notices this run.",
               response.error.c_str());
        return AdNotifyFetch::NoAnswer;
    }
    if (!response.Succeeded()) {
        LOG_AT(LOG_INFO, "The notice configuration got no whole answer (%s, status %ld); ADNotify.ini stays.",
               response.error.c_str(), response.status);
        return AdNotifyFetch::KeptOld;
    }
    const fs::path target = fs::path(programFolder.ToUtf8()) / CString(kAdNotifyFile).ToUtf8();
    if (!ReplaceFileContents(target, response.body)) {
        LOG_AT(LOG_ERROR, "ADNotify.ini could not be replaced in %s.", programFolder.ToUtf8().c_str());
        return AdNotifyFetch::KeptOld;
    }
    return AdNotifyFetch::Replaced;
}

bool NoticeDue(const AdNotifyConfig& config, NoticeRunState& state, std::int64_t nowSeconds) {
    switch (config.radMod) {
        case 1:
            if (state.shownOnce) return false;
            state.shownOnce = true;
            return true;
        case 2: {
            const std::int64_t since = nowSeconds - config.notifyOnce;
            return since >= 0 && since < kNoticeWindowSeconds;
        }
        case 3:
            state.repeatCounter += kNoticeWindowSeconds;
            if (state.repeatCounter < config.notifyRepeatTimer) return false;
            state.repeatCounter = 1;
            return true;
        default:
            return false;
    }
}

bool IsFirstRun(const CString& rootPath) {
    return !PathFileExists(rootPath + L"Users/DeFault/VexaVirtualCamera.ini");
}

AdRecord AdRecordForRun(const AdNotifyConfig& config, bool firstRun) {
    return firstRun ? config.firstRecord : config.record;
}

void ApplyAdNotify(HWND mainWnd, const CString& iniPath, const CString& rootPath, NoticeRunState& state,
                   std::int64_t nowSeconds) {
    const AdNotifyConfig config = ReadAdNotifyConfig(iniPath);
    const int signSwitch = config.signOnAndOff != 0 ? 1 : 0;
    signShowSwitch = signSwitch;
    secondAdSwitch = config.newOnAndOff;
    gradeViewOwner = config.gradeViewOwner;
    // Each heap text or record is freed by the window's handler, or by the queue when the window went.
    auto freeString = [](WPARAM, LPARAM l) { delete reinterpret_cast<CString*>(l); };
    auto* signAddress = new CString(config.signShowUrl);
    if (!ui::PostMessageWithPayload(mainWnd, mainwnd::WM_USER_SIGN_SHOW_CONFIG,
                                    static_cast<WPARAM>(signSwitch), reinterpret_cast<LPARAM>(signAddress),
                                    freeString))
        delete signAddress;
    (void)ui::PostOwnedWParam(mainWnd, mainwnd::WM_USER_AD_RECORD,
                              std::make_unique<AdRecord>(AdRecordForRun(config, IsFirstRun(rootPath))));
    if (NoticeDue(config, state, nowSeconds)) {
        auto* title = new CString(config.notifyTitle);
        auto* address = new CString(config.notifyUrl);
        auto freeBoth = [](WPARAM w, LPARAM l) {
            delete reinterpret_cast<CString*>(w);
            delete reinterpret_cast<CString*>(l);
        };
        if (!ui::PostMessageWithPayload(mainWnd, mainwnd::WM_USER_SHOW_NOTICE,
                                        reinterpret_cast<WPARAM>(title), reinterpret_cast<LPARAM>(address),
                                        freeBoth)) {
            delete title;
            delete address;
        }
    }
    // The window arms its own timers: a timer belongs to its window's thread.
    const int miniDelay = config.miniOnOff == 1 ? (config.miniDelayMs > 0 ? config.miniDelayMs : 1) : 0;
    (void)::PostMessage(mainWnd, mainwnd::WM_USER_AD_TIMERS, static_cast<WPARAM>(miniDelay),
                        config.newOnAndOff != 0 ? 1 : 0);
    if (CInitModules::Exists())
        (void)CInitModules::Instance()->SetGradeViewScore(config.gradeViewOwner, config.gradeViewScore);
}

void CAdNotifyCheck::Start(HWND mainWnd) {
    if (m_thread.joinable()) {
        if (!m_cancel.load()) return;
        m_thread.join();
    }
    const CString url = UrlConfig::Global().NOTIFYINIURL;
    if (url.IsEmpty()) {
        LOG_AT(LOG_INFO, "No notice host is set: the notice configuration is not fetched.");
        return;
    }
    const CString folder = GetModuleDir();
    const CString root = GetRootPath();
    m_cancel = false;
    m_thread = std::thread([this, url, folder, root, mainWnd] {
        if (FetchAdNotifyFile(url, folder, &m_cancel) == AdNotifyFetch::NoAnswer || m_cancel.load()) return;
        const std::int64_t now = sys::Clock::UnixNowMs() / 1000;
        ApplyAdNotify(mainWnd, folder + L"/" + kAdNotifyFile, root, m_state, now);
    });
}

void CAdNotifyCheck::Stop() {
    m_cancel = true;
    if (m_thread.joinable()) m_thread.join();
}

void CAdNotifyCheck::Join() {
    if (m_thread.joinable()) m_thread.join();
}
