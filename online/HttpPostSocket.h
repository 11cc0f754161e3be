// The video upload's transfer: one recorded file sent to the service's upload handler as a
// multipart/form-data POST whose request text is built here byte for byte (the service reads it as a fixed
// text), the service's answer read and, on success, its result page opened in the desktop's browser.
//
// The exchange runs through platform/net on a worker thread of the socket's own; the file is read in
// 25600-byte pieces as the connection takes them, never whole. The worker posts the five upload messages
// below to the owner window. Set-up (SetUrl, SetOwner, ConnectServer, AddFile) happens on the owner's thread;
// the destructor cancels a running exchange and waits for the worker.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

// The messages to the owner, all posted. CONNECTED: wParam 1 once the connection stands, 0 when none could be
// made. PROGRESS: wParam the percent of the file sent (0 after the part headers, then after each piece).
// ERROR: wParam a heap CString* saying why the upload failed, owned by the receiver (ui::AdoptPayload).
// SENT: the closing delimiter went out. DONE: the service reported success and the result page was opened.
constexpr UINT WM_USER_UPLOAD_CONNECTED = WM_USER + 100;
constexpr UINT WM_USER_UPLOAD_PROGRESS = WM_USER + 101;
constexpr UINT WM_USER_UPLOAD_ERROR = WM_USER + 102;
constexpr UINT WM_USER_UPLOAD_SENT = WM_USER + 103;
constexpr UINT WM_USER_UPLOAD_DONE = WM_USER + 104;

constexpr std::size_t kUploadPieceBytes = 25600;
constexpr std::size_t kUploadReplyBytes = 512000;

// The multipart boundary as the Content-Type line names it, and the delimiter that separates the parts.
constexpr char kUploadBoundary[] = "----------Ef1Ij5GI3cH2ae0ei4GI3KM7Ij5Ef1";
constexpr char kUploadDelimiter[] = "------------Ef1Ij5GI3cH2ae0ei4GI3KM7Ij5Ef1";
// The account id of the cookie line when the executable's ini names none ([Upload] AccountId).
constexpr wchar_t kDefaultUploadAccountId[] = L"100001";
// Appended to the upload server's base to make the result page; the reply's "imgUrl..." text follows.
constexpr wchar_t kUploadResultPage[] = L"vmessage.aspx?vpath=";

// Splits an upload address: trimmed, it must begin with "http://" or "https://" (exactly so; "HTTP://" is
// refused) and hold a "/" after the host. path receives the text from that "/" on; host and port the part
// before it, the port after the first ":" taken as 16 bits, else 80 (443 for https). secure, when given,
// receives whether the address is https. False, with host and path empty and port 0, when refused.
[[nodiscard]] bool SplitHttpUrl(const CString& url, CString& host, CString& path, int& port,
                                bool* secure = nullptr);

// One piece of the file: a zeroed heap block of capacity + 1 bytes with the count of valid bytes (end) and
// a read offset (begin).
class CBuffer {
public:
    explicit CBuffer(std::size_t capacity);
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    char* GetData() { return m_data.get(); }
    const char* GetData() const { return m_data.get(); }
    std::size_t GetCapacity() const { return m_capacity; }

    std::size_t m_end = 0;
    std::size_t m_begin = 0;

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_capacity = 0;
};

// The request's pieces, exposed so that the tests and the benchmark can check them against their own.
namespace upload_request {
// The text after the last "\" or "/" of path, with carriage returns, line feeds and double quotes taken out
// (it lands in a quoted header parameter), in UTF-8.
std::string FileName(const CString& path);
// The header lines in order, Content-Length last, as name and value.
std::vector<std::pair<std::string, std::string>> Headers(const std::string& host,
                                                         const std::string& accountId,
                                                         std::int64_t contentLength);
// The part-header block before the file's bytes (it begins with a lone line feed) and the closing block.
std::string PartHeader(const std::string& fileName);
std::string ClosingBlock();
// part header + file + closing block: 514 + 2 * name bytes + file size.
std::int64_t BodyLength(const std::string& fileName, std::int64_t fileSize);
}  // namespace upload_request

class CHttpPostSocket {
public:
    // Opens a result page; the default hands it to the desktop (sys::ShellOpen). Runs on the worker thread.
    using PageOpener = std::function<bool(const CString& url)>;

    CHttpPostSocket();
    ~CHttpPostSocket();
    CHttpPostSocket(const CHttpPostSocket&) = delete;
    CHttpPostSocket& operator=(const CHttpPostSocket&) = delete;

    // Splits the upload address and keeps its scheme, host, port and the following "/" as the result page's
    // base. False when SplitHttpUrl refuses it.
    [[nodiscard]] bool SetUrl(const CString& url);
    void SetOwner(HWND owner) { m_owner = owner; }
    // Stops an earlier upload and empties the file list; the connection is made once the file to send is
    // added (AddFile), on the worker. False when no address is set or the worker cannot start later.
    [[nodiscard]] bool ConnectServer();
    // Adds a path and returns its index; element 0 is the file sent. Adding it after ConnectServer starts the
    // worker.
    int AddFile(const CString& path);

    // Cancels a running upload and waits for its worker; nothing more is posted for it.
    void Close() { Stop(); }

    // Six decimal digits; anything else is ignored. Read from the executable's ini at construction.
    void SetAccountId(const CString& id);
    void SetPageOpener(PageOpener opener) { m_opener = std::move(opener); }

    const CString& GetResultPageBase() const { return m_resultPage; }
    const CString& GetHost() const { return m_host; }
    const CString& GetPath() const { return m_path; }
    int GetPort() const { return m_port; }
    // The running or ended worker (borrowed; null before one started), for a caller that must wait for it.
    HANDLE GetWorker() const { return m_worker; }

private:
    struct Job;
    static DWORD WorkerProc(LPVOID job);
    static void Run(Job& job);
    void Stop();

    std::vector<CString> m_files;
    HWND m_owner = nullptr;
    CString m_url;
    CString m_host;
    CString m_path;
    int m_port = 0;
    bool m_secure = false;
    bool m_urlSet = false;
    bool m_connectWanted = false;
    CString m_resultPage;
    CString m_accountId;
    PageOpener m_opener;
    std::unique_ptr<Job> m_job;
    HANDLE m_worker = nullptr;
};
