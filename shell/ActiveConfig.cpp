#include "shell/ActiveConfig.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StartValues.h"
#include "online/ServiceSettings.h"
#include "online/UrlConfig.h"
#include "platform/base/Format.h"
#include "platform/base/TextConv.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Process.h"
#include "platform/sys/Profile.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessageQueue.h"
#include "shell/MainDlgMessages.h"

namespace fs = std::filesystem;

bool ReplaceFileContents(const fs::path& target, const std::string& bytes) {
    fs::path temporary = target;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

net::HttpResponse FetchReplacementFile(const CString& url, int connectTimeoutMs, std::int64_t maxBytes,
                                       const std::atomic<bool>* cancel) {
    net::HttpRequest request = net::HttpRequest::Get(url.ToUtf8());
    request.fresh = true;
    request.connectTimeoutMs = connectTimeoutMs;
    request.timeoutMs = 60000;
    request.maxBodyBytes = maxBytes;
    request.cancel = cancel;
    return net::Perform(request);
}

bool RunActiveConfigCheck(const CString& url, const CString& programFolder, std::uint32_t installed,
                          std::uint32_t* latest, const std::atomic<bool>* cancel) {
    if (latest != nullptr) *latest = 0;
    const net::HttpResponse response =
        FetchReplacementFile(url, kActiveConfigConnectMs, kActiveConfigMaxBytes, cancel);
    if (!response.Succeeded()) {
        LOG_AT(LOG_INFO, "The configuration check got no usable answer (%s, status %ld); Active.ini stays.",
               response.error.c_str(), response.status);
        return false;
    }
    if (response.body.find("[Main]") == std::string::npos) {
        LOG_AT(LOG_INFO, "The configuration answer holds no [Main] section; Active.ini stays.");
        return false;
    }
    const fs::path target = fs::path(programFolder.ToUtf8()) / CString(kActiveConfigFile).ToUtf8();
    if (!ReplaceFileContents(target, response.body)) {
        LOG_AT(LOG_ERROR, "Active.ini could not be replaced in %s.", programFolder.ToUtf8().c_str());
        return false;
    }
    const CString stored(target.string().c_str());
    const std::uint32_t version = GetPrivateProfileInt(L"Main", L"Ver", 0, stored.GetString());
    UrlConfig::Global().Ver = static_cast<int>(version);
    if (latest != nullptr) *latest = version;
    return installed < version;
}

CString UpdaterArgument(std::uint32_t installed, const CString& address, const CString& reason) {
    CString argument;
    argument.Format(L"%u|%s|%s", installed, address.GetString(), reason.GetString());
    return argument;
}

bool StartUpdater(const CString& programFolder, std::uint32_t installed, const CString& address,
                  const CString& reason, HANDLE* process) {
    if (!net::IsHttpUrl(address.ToUtf8())) {
        LOG_AT(LOG_ERROR, "The update address \"%s\" is not a web address; the updater is not started.",
               address.ToUtf8().c_str());
        return false;
    }
    sys::ProcessStart start;
    start.program = programFolder + L"/" + kUpdaterProgram;
    start.arguments.push_back(UpdaterArgument(installed, address, reason));
    start.hidden = false;
    HANDLE started = sys::StartProcess(start);
    if (started == nullptr) {
        LOG_AT(LOG_ERROR, "The updater %s could not be started.", start.program.ToUtf8().c_str());
        return false;
    }
    if (process != nullptr)
        *process = started;
    else
        CloseHandle(started);
    return true;
}

void CActiveConfigCheck::Start(HWND mainWnd) {
    if (m_thread.joinable()) return;
    const CString url = GetServiceUrl(ServiceServer::Config, kActiveConfigPath);
    if (url.IsEmpty()) {
        LOG_AT(LOG_INFO, "No configuration host is set: the configuration check is skipped.");
        return;
    }
    const CString folder = GetModuleDir();
    const std::uint32_t installed = installedVersion;
    m_cancel = false;
    m_thread = std::thread([this, url, folder, installed, mainWnd] {
        if (RunActiveConfigCheck(url, folder, installed, nullptr, &m_cancel) && !m_cancel.load())
            (void)::PostMessage(mainWnd, mainwnd::WM_USER_RUN_UPDATER, 0, 0);
    });
}

void CActiveConfigCheck::Stop() {
    m_cancel = true;
    if (m_thread.joinable()) m_thread.join();
}
