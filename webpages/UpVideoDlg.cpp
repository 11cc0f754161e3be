#include "webpages/UpVideoDlg.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "core/Logger.h"
#include "online/ServiceSettings.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/MessagePayload.h"

CUpVideoDlg::CUpVideoDlg(UploadMessageBox showBox, CWnd* parent)
    : CDialog(IDD_UP_VIDEO, parent), m_showBox(std::move(showBox)) {}

const CMessageTable& CUpVideoDlg::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CUpVideoDlg>(&CDialog::MessageTable())
                                           .Message(WM_USER_UPLOAD_CONNECTED, &CUpVideoDlg::OnUploadConnected)
                                           .Message(WM_USER_UPLOAD_PROGRESS, &CUpVideoDlg::OnUploadProgress)
                                           .Message(WM_USER_UPLOAD_ERROR, &CUpVideoDlg::OnUploadError)
                                           .Message(WM_USER_UPLOAD_SENT, &CUpVideoDlg::OnUploadSent)
                                           .Message(WM_USER_UPLOAD_DONE, &CUpVideoDlg::OnUploadDone)
                                           .Build();
    return table;
}

BOOL CUpVideoDlg::SetFilePath(const CString& path) {
    m_filePath = path;
    return TRUE;
}

CString CUpVideoDlg::GetErrorFilePath() {
    return CLogger::Instance()->GetLogFolder() + L"/" + kUploadErrorFileName;
}

BOOL CUpVideoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_progress.SubclassDlgItem(IDC_UP_VIDEO_PROGRESS, this);
    m_progress.SetRange(0, 100);
    m_progress.SetStep(1);
    SetTimer(kUpVideoStartTimer, kUpVideoStartDelayMs);
    return TRUE;
}

void CUpVideoDlg::OnTimer(UINT_PTR id) {
    if (id != kUpVideoStartTimer) {
        CDialog::OnTimer(id);
        return;
    }
    KillTimer(kUpVideoStartTimer);
    const CString url = GetServiceUrl(ServiceServer::Upload, service_path::kUploadHandler);
    if (url.IsEmpty()) {
        ReportError(L"没有配置上传服务器");
        return;
    }
    if (!m_socket.SetUrl(url)) {
        ReportError(L"上传地址无效: " + url);
        return;
    }
    m_socket.SetOwner(m_hWnd);
    if (!m_socket.ConnectServer()) {
        ReportError(L"无法连接上传服务器");
        return;
    }
    m_socket.AddFile(m_filePath);
}

void CUpVideoDlg::OnCancel() {
    m_socket.Close();
    CDialog::OnCancel();
}

void CUpVideoDlg::OnDestroy() {
    m_socket.Close();
    CDialog::OnDestroy();
}

LRESULT CUpVideoDlg::OnUploadConnected(WPARAM, LPARAM) {
    // A failed connection arrives as an error of its own, with the reason.
    return 0;
}

LRESULT CUpVideoDlg::OnUploadProgress(WPARAM wParam, LPARAM) {
    m_progress.SetPos(static_cast<int>(wParam));
    return 0;
}

LRESULT CUpVideoDlg::OnUploadError(WPARAM wParam, LPARAM) {
    const std::unique_ptr<CString> text = ui::AdoptPayload<CString>(wParam);
    ReportError(text ? *text : CString());
    return 0;
}

LRESULT CUpVideoDlg::OnUploadSent(WPARAM, LPARAM) {
    return 0;
}

LRESULT CUpVideoDlg::OnUploadDone(WPARAM, LPARAM) {
    EndDialog(IDOK);
    return 0;
}

void CUpVideoDlg::ReportError(const CString& received) {
    CString text;
    text.Format(L"错误信息:%s", received.GetString());
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "OnError: %d:%d:%d:%d ", now.wHour, now.wMinute, now.wSecond,
                  now.wMilliseconds);
    const std::filesystem::path file(GetErrorFilePath().ToUtf8());
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    if (std::FILE* out = std::fopen(file.c_str(), "ab")) {
        const std::string line = stamp + text.ToUtf8() + "\n";
        if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) {
            LOG_AT(LOG_ERROR, "CUpVideoDlg: the error file %s could not be written", file.c_str());
        }
        std::fclose(out);
    } else {
        LOG_AT(LOG_ERROR, "CUpVideoDlg: the error file %s cannot be opened", file.c_str());
    }
    if (m_showBox) {
        m_showBox(m_hWnd, L"下载错误", CString(), MB_OK);
    } else {
        LOG_AT(LOG_ERROR, "CUpVideoDlg: no message box was given for: 下载错误");
    }
    EndDialog(IDOK);
}
