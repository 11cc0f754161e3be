// The video upload's transfer against local peers on 127.0.0.1: the request byte for byte (request line,
// headers in order, Content-Length and body, compared with a request written out here from the literal texts)
// and as the service double's multipart reader takes it apart, the messages to the owner in order, the result
// page opened on success and refused when the reply would lead elsewhere, every failure reported (refused
// connection, untrusted certificate, reply without success) and the address rules. The progress dialog that
// runs it is tested with the web pages (tests/webpages/UpVideoDlgTest.cpp).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "online/HttpPostSocket.h"
#include "tests/common/FakeService.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/online/VideoUploadFixture.h"

using testing_support::FakeService;
using upload_test::Bytes;
using upload_test::kHandler;
using upload_test::VideoUploadTest;

namespace {

// The body the service must read, written out from the literal texts rather than from the code's pieces.
std::string ExpectedBody(const std::string& name, const std::string& file) {
    const std::string d = "------------Ef1Ij5GI3cH2ae0ei4GI3KM7Ij5Ef1";
    const std::string cd = "\r\nContent-Disposition: form-data; name=";
    return "\n" + d + cd + "\"Filename\"\r\n\r\n" + name + "\r\n" + d + cd +
           "\"fileext\"\r\n\r\n*.wma;*.avi;*.flv;*.wmv\r\n" + d + cd + "\"folder\"\r\n\r\n/video\r\n" + d +
           cd + "\"Filedata\"; filename=\"" + name + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
           file + "\r\n" + d + "--\r\n";
}

// The headers the client sent, without the ones the double's library adds about the connection.
std::map<std::string, std::string> SentHeaders(const FakeService::Request& r) {
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : r.headers) {
        if (name.rfind("REMOTE_", 0) != 0 && name.rfind("LOCAL_", 0) != 0) out[name] = value;
    }
    return out;
}

// A bare HTTP peer on 127.0.0.1 that keeps every request byte for byte as it arrived (the service double's
// library takes a multipart body apart and keeps no copy of it) and answers each with the same text.
class RawPeer {
public:
    // hangUpAfterHead: keeps the request line and headers, then closes without reading the body or answering.
    explicit RawPeer(std::string reply, bool hangUpAfterHead = false)
        : m_reply(std::move(reply)), m_hangUpAfterHead(hangUpAfterHead) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listen, 4) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "the raw peer cannot listen";
            return;
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~RawPeer() {
        // Shutting the listening socket down ends the blocked accept.
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        ::close(m_listen);
    }
    int Port() const { return m_port; }
    std::string Last() const {
        std::lock_guard lock(m_mutex);
        return m_requests.empty() ? std::string() : m_requests.back();
    }
    std::size_t Count() const {
        std::lock_guard lock(m_mutex);
        return m_requests.size();
    }

private:
    void Serve() {
        for (;;) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) return;
            std::string in;
            std::size_t need = std::string::npos;
            char buffer[65536];
            while (need == std::string::npos || in.size() < need) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                in.append(buffer, static_cast<std::size_t>(n));
                const std::size_t head = in.find("\r\n\r\n");
                const std::size_t field = in.find("\r\nContent-Length: ");
                if (need == std::string::npos && head != std::string::npos && field != std::string::npos &&
                    field < head) {
                    need = head + 4 + std::stoul(in.substr(field + 18));
                    if (m_hangUpAfterHead) break;
                }
            }
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(m_hangUpAfterHead ? in.substr(0, in.find("\r\n\r\n") + 4) : in);
            }
            if (m_hangUpAfterHead) {
                ::close(fd);
                continue;
            }
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                       std::to_string(m_reply.size()) + "\r\nConnection: close\r\n\r\n" +
                                       m_reply;
            for (std::size_t sent = 0; sent < answer.size();) {
                const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::close(fd);
        }
    }

    std::string m_reply;
    bool m_hangUpAfterHead = false;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

TEST_F(VideoUploadTest, RequestIsTheFixedTextTheServiceReads) {
    struct Case {
        const char* what;
        std::string fileName;  // on disk
        std::size_t size;
        std::string sentName;
        bool bareName;  // the path handed over has no separator
    } cases[] = {
        {"empty file", "clip.avi", 0, "clip.avi", false},
        {"one piece", "piece.flv", 25600, "piece.flv", false},
        {"three pieces", "three.wmv", 60000, "three.wmv", false},
        {"CJK name counted in bytes", "录像 一.avi", 100, "录像 一.avi", false},
        {"quote, CR and LF taken out", "a\"b\r\nc.avi", 10, "abc.avi", false},
        {"path without separator", "bare.avi", 5, "", true},
    };
    RawPeer peer("0-imgUrl=/v/1.flv");
    for (const Case& c : cases) {
        const std::string file = Bytes(c.size);
        const std::string path = MakeFile(c.fileName, file);
        online_test::Recorder owner;
        // An explicit port in the address; the Host line carries the host alone.
        const std::string url = "http://127.0.0.1:" + std::to_string(peer.Port()) + kHandler;
        if (c.bareName) {
            const std::filesystem::path old = std::filesystem::current_path();
            std::filesystem::current_path(m_dir / "files");
            Upload(owner, url, c.fileName);
            std::filesystem::current_path(old);
        } else {
            Upload(owner, url, path);
        }
        const std::string body = ExpectedBody(c.sentName, file);
        EXPECT_EQ(body.size(), 514 + 2 * c.sentName.size() + c.size) << c.what;
        const std::string expected = std::string("POST ") + kHandler +
                                     " HTTP/1.1\r\n"
                                     "Host: 127.0.0.1\r\n"
                                     "Content-Type: multipart/form-data; "
                                     "boundary=----------Ef1Ij5GI3cH2ae0ei4GI3KM7Ij5Ef1\r\n"
                                     "Accept: text/*\r\n"
                                     "Pragma: no-cache\r\n"
                                     "Connection: Keep-Alive\r\n"
                                     "Cache-Control: no-cache\r\n"
                                     "Cookie: mycookies=idx=100001&myname=quenarb\r\n"
                                     "Content-Length: " +
                                     std::to_string(body.size()) + "\r\n\r\n" + body;
        const std::string seen = peer.Last();
        EXPECT_TRUE(seen == expected) << c.what << ": " << seen.size() << " bytes arrived, "
                                      << expected.size() << " expected; the head that arrived:\n"
                                      << seen.substr(0, seen.find("\r\n\r\n"));
        EXPECT_EQ(Errors(owner), std::vector<std::string>{}) << c.what;
        EXPECT_EQ(owner.Of(WM_USER_UPLOAD_DONE).size(), 1u) << c.what;
    }
    EXPECT_EQ(peer.Count(), std::size(cases));
}

// The service's own multipart reader finds the four fields in the request.
TEST_F(VideoUploadTest, TheServiceReadsTheFourFields) {
    const std::string file = Bytes(60000);
    online_test::Recorder owner;
    Upload(owner, m_service.Url(kHandler), MakeFile("take 2.avi", file));
    ASSERT_EQ(m_service.RequestCount(), 1u);
    const FakeService::Request seen = m_service.Requests()[0];
    const std::map<std::string, std::string> headers = {
        {"Host", "127.0.0.1"},
        {"Content-Type", "multipart/form-data; boundary=----------Ef1Ij5GI3cH2ae0ei4GI3KM7Ij5Ef1"},
        {"Accept", "text/*"},
        {"Pragma", "no-cache"},
        {"Connection", "Keep-Alive"},
        {"Cache-Control", "no-cache"},
        {"Cookie", "mycookies=idx=100001&myname=quenarb"},
        {"Content-Length", std::to_string(514 + 2 * 10 + file.size())},
    };
    EXPECT_EQ(SentHeaders(seen), headers);
    ASSERT_EQ(seen.parts.size(), 4u);
    const struct {
        const char* name;
        std::string content;
    } fields[] = {{"Filename", "take 2.avi"},
                  {"fileext", "*.wma;*.avi;*.flv;*.wmv"},
                  {"folder", "/video"},
                  {"Filedata", file}};
    for (const auto& field : fields) {
        const FakeService::Part* part = seen.FindPart(field.name);
        ASSERT_NE(part, nullptr) << field.name;
        EXPECT_TRUE(part->content == field.content) << field.name;
    }
    EXPECT_EQ(seen.FindPart("Filedata")->fileName, "take 2.avi");
    EXPECT_EQ(seen.FindPart("Filedata")->contentType, "application/octet-stream");
}

std::vector<WPARAM> EveryPercent() {
    std::vector<WPARAM> all;
    for (WPARAM p = 0; p <= 100; ++p) all.push_back(p);
    return all;
}

TEST_F(VideoUploadTest, MessagesComeInOrderWithProgressRisingToAHundred) {
    struct Case {
        std::size_t size;
        std::vector<WPARAM> percents;
    } cases[] = {
        {0, {0}},
        {25600, {0, 100}},
        {25601, {0, 100}},          // 99.996 % rounds to 100 already; the last byte does not repeat it
        {2560000, EveryPercent()},  // a hundred pieces: one post per percent
        {60000, {0, 43, 85, 100}},
    };
    for (const Case& c : cases) {
        online_test::Recorder owner;
        Upload(owner, m_service.Url(kHandler), MakeFile("clip.avi", Bytes(c.size)));
        std::vector<WPARAM> percents;
        for (const online_test::Received& r : owner.Of(WM_USER_UPLOAD_PROGRESS)) percents.push_back(r.wParam);
        EXPECT_EQ(percents, c.percents) << c.size << " bytes";
        // Connected first, the progress, the closing block sent, then success.
        std::vector<UINT> order = owner.Messages();
        order.erase(std::unique(order.begin(), order.end()), order.end());
        EXPECT_EQ(order, (std::vector<UINT>{WM_USER_UPLOAD_CONNECTED, WM_USER_UPLOAD_PROGRESS,
                                            WM_USER_UPLOAD_SENT, WM_USER_UPLOAD_DONE}))
            << c.size << " bytes";
        ASSERT_EQ(owner.Of(WM_USER_UPLOAD_CONNECTED).size(), 1u);
        EXPECT_EQ(owner.Of(WM_USER_UPLOAD_CONNECTED)[0].wParam, 1u);
    }
}

TEST_F(VideoUploadTest, ReplyDecidesBetweenTheResultPageAndAnError) {
    const std::string big(600000, 'x');
    struct Case {
        const char* what;
        std::string reply;
        std::string opened;  // empty: nothing opened, an error instead
        std::string error;
    } cases[] = {
        {"success with text around it", "ok;0-imgUrl=/v/7.flv;end", ResultBase() + "imgUrl=/v/7.flv;end", ""},
        {"success at the start", "0-imgUrl", ResultBase() + "imgUrl", ""},
        {"failure text", "1-file too large", "", "1-file too large"},
        {"text after a zero byte is not read", std::string("fail\0 0-imgUrl=x", 16), "", "fail"},
        {"a line break would leave the address", "0-imgUrl=a\r\nHost: elsewhere", "", ""},
        {"a space would leave the address", "0-imgUrl=a b", "", ""},
        {"only the first 512000 bytes are read, and a long reply is cut", big + "0-imgUrl=late", "",
         std::string(200, 'x') + "..."},
        {"control characters show as blanks", "1-bad\r\n\x1B[2Jfile", "", "1-bad   [2Jfile"},
        {"a web page is named, not shown", "<!DOCTYPE html><html><body>" + big.substr(0, 1000), "",
         "服务器回应了一个网页 (HTTP 200)"},
    };
    for (const Case& c : cases) {
        SetReply(c.reply);
        m_opened.clear();
        online_test::Recorder owner;
        Upload(owner, m_service.Url(kHandler), MakeFile("clip.avi", "abc"));
        const std::vector<std::string> errors = Errors(owner);
        if (!c.opened.empty()) {
            EXPECT_EQ(Opened(), std::vector<std::string>{c.opened}) << c.what;
            EXPECT_EQ(owner.Of(WM_USER_UPLOAD_DONE).size(), 1u) << c.what;
            EXPECT_TRUE(errors.empty()) << c.what;
        } else {
            EXPECT_TRUE(Opened().empty()) << c.what;
            EXPECT_TRUE(owner.Of(WM_USER_UPLOAD_DONE).empty()) << c.what;
            ASSERT_EQ(errors.size(), 1u) << c.what;
            if (!c.error.empty()) {
                EXPECT_TRUE(errors[0] == c.error) << c.what << ": " << errors[0].substr(0, 80);
            }
        }
    }
}

TEST_F(VideoUploadTest, ConnectionFailuresAreReportedWithTheirReason) {
    int closedPort = 0;
    {
        FakeService gone;
        closedPort = gone.Port();
    }
    FakeService untrusted(FakeService::Transport::Https);
    untrusted.On(kHandler, FakeService::Reply::Ok("0-imgUrl=x"));
    struct Case {
        const char* what;
        std::string url;
        const char* reason;
    } cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort) + kHandler, "could not connect"},
        {"certificate not trusted", untrusted.Url(kHandler), "certificate"},
    };
    for (const Case& c : cases) {
        online_test::Recorder owner;
        Upload(owner, c.url, MakeFile("clip.avi", "abc"));
        ASSERT_EQ(owner.Of(WM_USER_UPLOAD_CONNECTED).size(), 1u) << c.what;
        EXPECT_EQ(owner.Of(WM_USER_UPLOAD_CONNECTED)[0].wParam, 0u) << c.what;
        EXPECT_TRUE(owner.Of(WM_USER_UPLOAD_PROGRESS).empty()) << c.what;
        const std::vector<std::string> errors = Errors(owner);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << c.what << ": " << errors[0];
    }
    EXPECT_EQ(untrusted.RequestCount(), 0u);
    EXPECT_TRUE(Opened().empty());
}

// A service that drips its answer a byte every 0.9 s cannot hold the upload: the transfer has a minimum speed
// over its window (shortened here to 2 s), and its end is reported as an error.
TEST_F(VideoUploadTest, AServiceThatDripsItsAnswerCannotHoldTheUpload) {
    const online_test::ShortStallWindow shortWindow(2000);
    m_service.On("/drip", FakeService::Reply::Ok(std::string(5000, 'x'), "text/plain")
                              .Dripping(1, std::chrono::milliseconds(900)));
    online_test::Recorder owner;
    Upload(owner, m_service.Url("/drip"), MakeFile("clip.avi", "abc"));
    EXPECT_TRUE(owner.Of(WM_USER_UPLOAD_DONE).empty());
    EXPECT_EQ(Errors(owner).size(), 1u);
    EXPECT_TRUE(Opened().empty());
}

// Sizes are 64-bit: a sparse file of 3 GiB announces its whole length, and a service that hangs up while the
// pieces flow is reported as a failure during the upload.
TEST_F(VideoUploadTest, LargeFileAnnouncesItsWholeLengthAndAHangUpIsReported) {
    const std::string path = MakeFile("big.avi", "");
    const std::int64_t size = 3LL << 30;
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
    RawPeer peer("", true);
    online_test::Recorder owner;
    Upload(owner, "http://127.0.0.1:" + std::to_string(peer.Port()) + kHandler, path);
    ASSERT_EQ(peer.Count(), 1u);
    EXPECT_NE(peer.Last().find("\r\nContent-Length: " + std::to_string(size + 514 + 2 * 7) + "\r\n"),
              std::string::npos)
        << peer.Last();
    const std::vector<std::string> errors = Errors(owner);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("上传中出错 (", 0), 0u) << errors[0];
    EXPECT_TRUE(owner.Of(WM_USER_UPLOAD_SENT).empty());
    EXPECT_TRUE(owner.Of(WM_USER_UPLOAD_DONE).empty());
}

// The upload may use TLS: with the double's certificate trusted, an https address uploads and the result
// page stays on https.
TEST_F(VideoUploadTest, HttpsUploadWorksWithATrustedCertificate) {
    FakeService secure(FakeService::Transport::Https);
    secure.On(kHandler, FakeService::Reply::Ok("0-imgUrl=/s/1.flv", "text/plain"));
    const std::string pem = (m_dir / "double.pem").string();
    ASSERT_TRUE(secure.WriteCertificate(pem));
    net::SetTestTrustAnchor(pem);
    online_test::Recorder owner;
    Upload(owner, secure.Url(kHandler), MakeFile("clip.avi", Bytes(30000)));
    net::SetTestTrustAnchor("");
    EXPECT_EQ(Errors(owner), std::vector<std::string>{});
    EXPECT_EQ(Opened(), std::vector<std::string>{secure.Url("/") + "vmessage.aspx?vpath=imgUrl=/s/1.flv"});
    ASSERT_EQ(secure.RequestCount(), 1u);
    const FakeService::Request seen = secure.Requests()[0];
    EXPECT_EQ(seen.Header("Host"), "127.0.0.1");
    const FakeService::Part* data = seen.FindPart("Filedata");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->content == Bytes(30000));
}

TEST_F(VideoUploadTest, MissingFileIsReportedWithoutAConnection) {
    online_test::Recorder owner;
    Upload(owner, m_service.Url(kHandler), (m_dir / "no-such.avi").string());
    EXPECT_EQ(m_service.RequestCount(), 0u);
    EXPECT_TRUE(owner.Of(WM_USER_UPLOAD_CONNECTED).empty());
    EXPECT_EQ(Errors(owner).size(), 1u);
}

TEST_F(VideoUploadTest, AccountIdComesFromTheIniOrTheCallerWhenItIsSixDigits) {
    struct Case {
        const char* ini;
        const wchar_t* given;
        const char* sent;
    } cases[] = {
        {"", L"", "100001"},
        {"[Upload]\nAccountId=654321\n", L"", "654321"},
        {"[Upload]\nAccountId=12345\n", L"", "100001"},
        {"[Upload]\nAccountId=12345a\n", L"", "100001"},
        {"", L"222333", "222333"},
        {"", L"2223334", "100001"},
    };
    for (const Case& c : cases) {
        SetIni(c.ini);
        online_test::Recorder owner;
        Upload(owner, m_service.Url(kHandler), MakeFile("clip.avi", "abc"), CString(c.given));
        EXPECT_EQ(m_service.Requests().back().Header("Cookie"),
                  std::string("mycookies=idx=") + c.sent + "&myname=quenarb")
            << c.ini << " / " << CString(c.given).ToUtf8();
    }
}

TEST_F(VideoUploadTest, UploadAddressesSplitByTheirRules) {
    struct Case {
        const wchar_t* url;
        bool ok;
        const wchar_t* host;
        const wchar_t* path;
        int port;
        bool secure;
    } cases[] = {
        {L"http://up.example/ashx/UploadHandler.ashx", true, L"up.example", L"/ashx/UploadHandler.ashx", 80,
         false},
        {L"  http://up.example:8080/a?b=c  ", true, L"up.example", L"/a?b=c", 8080, false},
        {L"https://up.example/x", true, L"up.example", L"/x", 443, true},
        {L"https://up.example:9443/", true, L"up.example", L"/", 9443, true},
        {L"http://up.example:65537/x", true, L"up.example", L"/x", 1, false},  // taken as 16 bits
        {L"HTTP://up.example/x", false, L"", L"", 0, false},
        {L"Https://up.example/x", false, L"", L"", 0, false},
        {L"ftp://up.example/x", false, L"", L"", 0, false},
        {L"http://up.example", false, L"", L"", 0, false},
        {L"up.example/x", false, L"", L"", 0, false},
    };
    for (const Case& c : cases) {
        CString host = L"old", path = L"old";
        int port = -1;
        bool secure = false;
        EXPECT_EQ(SplitHttpUrl(c.url, host, path, port, &secure), c.ok) << CString(c.url).ToUtf8();
        EXPECT_EQ(host, CString(c.host)) << CString(c.url).ToUtf8();
        EXPECT_EQ(path, CString(c.path)) << CString(c.url).ToUtf8();
        EXPECT_EQ(port, c.port) << CString(c.url).ToUtf8();
        if (c.ok) {
            EXPECT_EQ(secure, c.secure) << CString(c.url).ToUtf8();
        }
    }

    // The result page lives on the upload server, whatever its name ends in.
    CHttpPostSocket socket;
    ASSERT_TRUE(socket.SetUrl(L"http://upload.example.net:81/ashx/UploadHandler.ashx"));
    EXPECT_EQ(socket.GetResultPageBase(), CString(L"http://upload.example.net:81/vmessage.aspx?vpath="));
    // A refused address starts nothing.
    EXPECT_FALSE(socket.SetUrl(L"HTTP://upload.example/ashx/UploadHandler.ashx"));
    EXPECT_FALSE(socket.ConnectServer());
    EXPECT_EQ(socket.AddFile(L"/tmp/clip.avi"), 0);
    EXPECT_EQ(socket.GetWorker(), nullptr);
}

}  // namespace
