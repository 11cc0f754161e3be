// CUpVideoDlg: the video upload's progress dialog (template 399). One second after it opens it starts the
// upload of the file handed to SetFilePath to the configured upload server and shows the percent sent. On
// success it closes; on a failure it appends a line to "QoviDownLoadError.txt" in the log folder, tells the
// user through the message box its opener gives and closes. No window of the program opens it yet; whichever
// offers uploads can. UI thread only.
#pragma once

#include <functional>

#include "online/HttpPostSocket.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CProgressCtrl.h"

constexpr UINT IDD_UP_VIDEO = 399;
constexpr UINT IDC_UP_VIDEO_PROGRESS = 1561;
constexpr UINT_PTR kUpVideoStartTimer = 133;
constexpr UINT kUpVideoStartDelayMs = 1000;
constexpr wchar_t kUploadErrorFileName[] = L"QoviDownLoadError.txt";

// The opener's message box (the main window's skinned one in the program); returns the button pressed.
using UploadMessageBox =
    std::function<int(HWND owner, const CString& text, const CString& caption, UINT type)>;

class CUpVideoDlg : public CDialog {
public:
    explicit CUpVideoDlg(UploadMessageBox showBox, CWnd* parent = nullptr);

    // The file to upload; set before the start timer fires. Returns true.
    BOOL SetFilePath(const CString& path);
    const CString& GetFilePath() const { return m_filePath; }
    // The transfer, for the opener to adjust (the result-page opener) and wait for.
    CHttpPostSocket& GetSocket() { return m_socket; }
    // The error file in the program's log folder.
    static CString GetErrorFilePath();

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    // The user closing the dialog ends the upload with it.
    void OnCancel() override;
    void OnDestroy() override;

private:
    LRESULT OnUploadConnected(WPARAM wParam, LPARAM lParam);
    LRESULT OnUploadProgress(WPARAM wParam, LPARAM lParam);
    LRESULT OnUploadError(WPARAM wParam, LPARAM lParam);
    LRESULT OnUploadSent(WPARAM wParam, LPARAM lParam);
    LRESULT OnUploadDone(WPARAM wParam, LPARAM lParam);
    void ReportError(const CString& text);

    UploadMessageBox m_showBox;
    CProgressCtrl m_progress;
    CString m_filePath;
    CHttpPostSocket m_socket;
};
