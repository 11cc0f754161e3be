#include "online/HttpPostSocket.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/Logger.h"
#include "core/UserSettings.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Profile.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"

namespace {

constexpr char kDisposition[] = "Content-Disposition: form-data;";

// A stalled service must not keep the worker forever; a live one moves bytes well within this.
constexpr int kStallTimeoutMs = 60000;
// Slower than this over kStallTimeoutMs, either way, counts as stalled: a service that takes the video or
// drips its answer a byte at a time cannot hold the upload for ever.
constexpr std::int64_t kMinBytesPerSecond = 1024;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool IsSixDigits(const CString& id) {
    if (id.GetLength() != 6) return false;
    for (int i = 0; i < 6; ++i) {
        if (id[i] < L'0' || id[i] > L'9') return false;
    }
    return true;
}

void PostError(HWND owner, const CString& text) {
    LOG_AT(LOG_ERROR, "Video upload failed: %s", text.ToUtf8().c_str());
    // A failed post hands the text back, and dropping it frees it.
    ui::PostOwnedWParam(owner, WM_USER_UPLOAD_ERROR, std::make_unique<CString>(text));
}

// The longest piece of a reply shown as an error text.
constexpr int kReplyTextChars = 200;

// A reply that failed as the error text the user reads: the service's own short line as it stands; a web page
// named as such; anything longer cut, and control characters shown as blanks, so that no reply of up to
// kUploadReplyBytes ends up whole in a message box or the error file.
CString ReplyAsErrorText(const CString& reply, long status) {
    CString text = reply;
    text.Trim();
    CString lower = text.Left(256);
    lower.MakeLower();
    if (lower.Find(L"<html") >= 0 || lower.Find(L"<!doctype") >= 0 || lower.Find(L"<body") >= 0) {
        CString page;
        page.Format(L"服务器回应了一个网页 (HTTP %ld)", status);
        return page;
    }
    const bool cut = text.GetLength() > kReplyTextChars;
    CString shown = text.Left(kReplyTextChars);
    for (int i = 0; i < shown.GetLength(); ++i) {
        if (shown[i] < L' ' || shown[i] == 0x7F) shown.SetAt(i, L' ');
    }
    if (cut) shown += L"...";
    return shown;
}

int Percent(std::int64_t sent, std::int64_t size) {
    if (size <= 0) return 100;
    return static_cast<int>(static_cast<double>(sent) / static_cast<double>(size) * 100.0 + 0.5);
}

}  // namespace

bool SplitHttpUrl(const CString& url, CString& host, CString& path, int& port, bool* secure) {
    host.Empty();
    path.Empty();
    port = 0;
    CString rest = url;
    rest.Trim();
    const int schemeEnd = rest.Find(L"://");
    if (schemeEnd < 0) return false;
    const CString scheme = rest.Left(schemeEnd + 3);
    const bool https = scheme == L"https://";
    if (scheme != L"http://" && !https) return false;
    rest = rest.Mid(schemeEnd + 3);
    const int slash = rest.Find(L'/');
    if (slash < 0) return false;
    path = rest.Mid(slash);
    const CString hostPort = rest.Left(slash);
    if (const int colon = hostPort.Find(L':'); colon >= 0) {
        host = hostPort.Left(colon);
        const CString digits = hostPort.Mid(colon + 1);
        unsigned value = 0;
        for (int i = 0; i < digits.GetLength() && digits[i] >= L'0' && digits[i] <= L'9'; ++i) {
            value = value * 10 + static_cast<unsigned>(digits[i] - L'0');
            value &= 0xFFFFFFu;  // only the low 16 bits count in the end; keep the sum from overflowing
        }
        port = static_cast<int>(value & 0xFFFFu);
    } else {
        host = hostPort;
        port = https ? 443 : 80;
    }
    if (secure) *secure = https;
    return true;
}

CBuffer::CBuffer(std::size_t capacity) : m_data(new char[capacity + 1]()), m_capacity(capacity) {}

namespace upload_request {

std::string FileName(const CString& path) {
    const int separator = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    CString name = separator >= 0 ? path.Mid(separator + 1) : CString();
    name.Remove(L'\r');
    name.Remove(L'\n');
    name.Remove(L'"');
    return name.ToUtf8();
}

std::vector<std::pair<std::string, std::string>> Headers(const std::string& host,
                                                         const std::string& accountId,
                                                         std::int64_t contentLength) {
    return {
        {"Host", host},
        {"Content-Type", std::string("multipart/form-data; boundary=") + kUploadBoundary},
        {"Accept", "text/*"},
        {"Pragma", "no-cache"},
        {"Connection", "Keep-Alive"},
        {"Cache-Control", "no-cache"},
        {"Cookie", "mycookies=idx=" + accountId + "&myname=quenarb"},
        {"Content-Length", std::to_string(contentLength)},
    };
}

std::string PartHeader(const std::string& fileName) {
    const std::string d = kUploadDelimiter;
    const std::string cd = kDisposition;
    std::string block;
    block += "\n" + d + "\r\n" + cd + " name=\"Filename\"\r\n\r\n";
    block += fileName;
    block += "\r\n" + d + "\r\n" + cd;
    block += " name=\"fileext\"\r\n\r\n";
    block += "*.wma;*.avi;*.flv;*.wmv\r\n";
    block += d + "\r\n" + cd;
    block += " name=\"folder\"\r\n\r\n";
    block += "/video\r\n";
    block += d + "\r\n" + cd;
    block += " name=\"Filedata\";";
    block += " filename=";
    block += "\"" + fileName + "\"";
    block += "\r\n";
    block += "Content-Type: application/octet-stream\r\n\r\n";
    return block;
}

std::string ClosingBlock() {
    return std::string("\r\n") + kUploadDelimiter + "--\r\n";
}

std::int64_t BodyLength(const std::string& fileName, std::int64_t fileSize) {
    return static_cast<std::int64_t>(PartHeader(fileName).size() + ClosingBlock().size()) + fileSize;
}

}  // namespace upload_request

// Everything the worker needs, copied when it starts, so that it never reads the socket's members.
struct CHttpPostSocket::Job {
    HWND owner = nullptr;
    std::string url;  // rebuilt from the split parts, so that the transfer goes where SplitHttpUrl said
    CString host;
    int port = 0;
    bool secure = false;
    CString filePath;
    std::string accountId;
    CString resultPage;
    PageOpener opener;
    std::atomic<bool> cancel{false};
};

namespace {

// Feeds the body to the connection: the part headers, the file in pieces of one CBuffer each, the closing
// block. Each stage's end is reported to the owner as the connection takes its last byte.
class UploadBodySource {
public:
    UploadBodySource(HWND owner, std::string partHeader, std::FILE* file, std::int64_t fileSize)
        : m_owner(owner),
          m_header(std::move(partHeader)),
          m_file(file),
          m_fileSize(fileSize),
          m_closing(upload_request::ClosingBlock()) {}

    std::int64_t Fill(char* out, std::size_t size) {
        std::size_t filled = 0;
        while (filled < size) {
            if (m_headerPos < m_header.size()) {
                filled += Take(m_header, m_headerPos, out + filled, size - filled);
                if (m_headerPos == m_header.size()) PostMessage(m_owner, WM_USER_UPLOAD_PROGRESS, 0, 0);
            } else if (m_block && m_block->m_begin < m_block->m_end) {
                const std::size_t n = std::min(size - filled, m_block->m_end - m_block->m_begin);
                std::copy_n(m_block->GetData() + m_block->m_begin, n, out + filled);
                m_block->m_begin += n;
                filled += n;
                if (m_block->m_begin == m_block->m_end) {
                    m_sent += static_cast<std::int64_t>(m_block->m_end);
                    // A large file has thousands of pieces; the bar moves only when the percent does.
                    const int percent = Percent(m_sent, m_fileSize);
                    if (percent != m_percent) PostMessage(m_owner, WM_USER_UPLOAD_PROGRESS, percent, 0);
                    m_percent = percent;
                }
            } else if (m_sent < m_fileSize) {
                if (!ReadPiece()) return -1;
            } else if (m_closingPos < m_closing.size()) {
                filled += Take(m_closing, m_closingPos, out + filled, size - filled);
                if (m_closingPos == m_closing.size()) PostMessage(m_owner, WM_USER_UPLOAD_SENT, 0, 0);
            } else {
                break;
            }
        }
        return static_cast<std::int64_t>(filled);
    }

    // What failed, by how far the body got.
    CString Stage() const {
        if (m_headerPos < m_header.size()) return L"写数据头出错";
        if (m_sent < m_fileSize) return L"上传中出错";
        if (m_closingPos < m_closing.size()) return L"上传结束时出错";
        return CString();
    }
    const std::string& ReadError() const { return m_readError; }

private:
    static std::size_t Take(const std::string& from, std::size_t& pos, char* out, std::size_t room) {
        const std::size_t n = std::min(room, from.size() - pos);
        std::copy_n(from.data() + pos, n, out);
        pos += n;
        return n;
    }

    bool ReadPiece() {
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(kUploadPieceBytes), m_fileSize - m_sent));
        m_block = std::make_unique<CBuffer>(kUploadPieceBytes);
        while (m_block->m_end < want) {
            const std::size_t n =
                std::fread(m_block->GetData() + m_block->m_end, 1, want - m_block->m_end, m_file);
            if (n == 0) {
                m_readError = "the file became shorter or unreadable while it was sent";
                return false;
            }
            m_block->m_end += n;
        }
        return true;
    }

    HWND m_owner;
    std::string m_header;
    std::size_t m_headerPos = 0;
    std::FILE* m_file;
    std::int64_t m_fileSize;
    std::int64_t m_sent = 0;
    int m_percent = 0;
    std::unique_ptr<CBuffer> m_block;
    std::string m_closing;
    std::size_t m_closingPos = 0;
    std::string m_readError;
};

}  // namespace

CHttpPostSocket::CHttpPostSocket() {
    wchar_t buffer[64] = {};
    GetPrivateProfileString(L"Upload", L"AccountId", kDefaultUploadAccountId, buffer, 64,
                            UserSettings::GetExecutableIniPath().GetString());
    m_accountId = kDefaultUploadAccountId;
    SetAccountId(CString(buffer).Trim());
    m_opener = [](const CString& url) { return sys::ShellOpen(url); };
}

CHttpPostSocket::~CHttpPostSocket() {
    Stop();
}

void CHttpPostSocket::SetAccountId(const CString& id) {
    if (IsSixDigits(id)) m_accountId = id;
}

bool CHttpPostSocket::SetUrl(const CString& url) {
    m_url = url;
    m_url.Trim();
    m_urlSet = SplitHttpUrl(m_url, m_host, m_path, m_port, &m_secure);
    m_resultPage.Empty();
    if (m_urlSet) {
        // Scheme, host, any port and the slash after them: the result page lives on the upload server.
        const int authority = m_url.Find(L"://") + 3;
        m_resultPage = m_url.Left(authority + m_url.Mid(authority).Find(L'/') + 1) + kUploadResultPage;
    }
    return m_urlSet;
}

bool CHttpPostSocket::ConnectServer() {
    Stop();
    m_files.clear();
    m_connectWanted = m_urlSet;
    return m_connectWanted;
}

int CHttpPostSocket::AddFile(const CString& path) {
    m_files.push_back(path);
    const int index = static_cast<int>(m_files.size()) - 1;
    if (index != 0 || !m_connectWanted) return index;
    m_connectWanted = false;

    auto job = std::make_unique<Job>();
    job->owner = m_owner;
    job->url = (m_secure ? std::string("https://") : std::string("http://")) + m_host.ToUtf8() + ":" +
               std::to_string(m_port) + m_path.ToUtf8();
    job->host = m_host;
    job->port = m_port;
    job->secure = m_secure;
    job->filePath = path;
    job->accountId = m_accountId.ToUtf8();
    job->resultPage = m_resultPage;
    job->opener = m_opener;
    m_worker = CreateThread(nullptr, 0, WorkerProc, job.get(), 0, nullptr);
    if (!m_worker) {
        PostError(m_owner, L"上传线程无法启动");
        return index;
    }
    m_job = std::move(job);
    return index;
}

void CHttpPostSocket::Stop() {
    if (!m_worker) return;
    m_job->cancel.store(true);
    WaitForSingleObject(m_worker, INFINITE);
    CloseHandle(m_worker);
    m_worker = nullptr;
    m_job.reset();
}

DWORD CHttpPostSocket::WorkerProc(LPVOID job) {
    Run(*static_cast<Job*>(job));
    return 0;
}

void CHttpPostSocket::Run(Job& job) {
    const FilePtr file(std::fopen(job.filePath.ToUtf8().c_str(), "rb"));
    std::int64_t fileSize = -1;
    if (file && ::fseeko(file.get(), 0, SEEK_END) == 0) {
        fileSize = ::ftello(file.get());
        if (::fseeko(file.get(), 0, SEEK_SET) != 0) fileSize = -1;
    }
    if (fileSize < 0) {
        PostError(job.owner, L"无法读取要上传的文件: " + job.filePath);
        return;
    }

    const std::string name = upload_request::FileName(job.filePath);
    UploadBodySource source(job.owner, upload_request::PartHeader(name), file.get(), fileSize);
    net::HttpRequest request;
    request.url = job.url;
    request.method = "POST";
    request.headers =
        upload_request::Headers(job.host.ToUtf8(), job.accountId, upload_request::BodyLength(name, fileSize));
    request.headersAsGiven = true;
    request.bodyLength = upload_request::BodyLength(name, fileSize);
    request.bodySource = [&source](char* buffer, std::size_t size) { return source.Fill(buffer, size); };
    request.maxRedirects = 0;
    request.stallTimeoutMs = kStallTimeoutMs;
    request.minBytesPerSecond = kMinBytesPerSecond;
    request.cancel = &job.cancel;
    bool connected = false;
    request.onConnected = [&] {
        connected = true;
        PostMessage(job.owner, WM_USER_UPLOAD_CONNECTED, 1, 0);
    };

    // The service's answer is read once, up to the reply buffer's size; anything beyond is not looked at.
    std::string reply;
    bool replyFull = false;
    const net::HttpResponse response = net::Perform(request, [&](const char* data, std::size_t size) {
        const std::size_t room = kUploadReplyBytes - reply.size();
        reply.append(data, std::min(room, size));
        replyFull = reply.size() == kUploadReplyBytes;
        return !replyFull;
    });
    if (job.cancel.load()) return;
    if (!connected) {
        PostMessage(job.owner, WM_USER_UPLOAD_CONNECTED, 0, 0);
        PostError(job.owner, L"连接服务器失败 (" + CString(response.error) + L")");
        return;
    }
    if (!response.Ok() && !(replyFull && response.result == net::NetResult::SinkStopped)) {
        CString why = CString(response.error);
        if (!source.ReadError().empty()) why = CString(source.ReadError());
        const CString stage = source.Stage();
        PostError(job.owner,
                  stage.IsEmpty() ? L"读取服务器回应出错 (" + why + L")" : stage + L" (" + why + L")");
        return;
    }

    const CString text(reply);  // up to the first zero byte
    const int match = text.Find(L"0-imgUrl");
    if (match < 0) {
        if (text.IsEmpty()) {
            CString empty;
            empty.Format(L"服务器没有回应 (HTTP %ld)", response.status);
            PostError(job.owner, empty);
        } else {
            PostError(job.owner, ReplyAsErrorText(text, response.status));
        }
        return;
    }
    const CString page = job.resultPage + text.Mid(match + 2);
    CString pageHost, pagePath;
    int pagePort = 0;
    bool pageSecure = false;
    const bool plain = page.FindOneOf(L"\r\n\t\"<> ") < 0;
    if (!plain || !SplitHttpUrl(page, pageHost, pagePath, pagePort, &pageSecure) || pageHost != job.host ||
        pagePort != job.port || pageSecure != job.secure || !net::IsHttpUrl(page.ToUtf8())) {
        PostError(job.owner, L"服务器回应的结果页地址无效: " + ReplyAsErrorText(text, response.status));
        return;
    }
    if (!job.opener || !job.opener(page)) {
        LOG_AT(LOG_ERROR, "Video upload: the result page %s could not be opened", page.ToUtf8().c_str());
    }
    PostMessage(job.owner, WM_USER_UPLOAD_DONE, 0, 0);
}
