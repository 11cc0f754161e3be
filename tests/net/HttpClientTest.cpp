// The HTTP client against the local service double: answers and statuses, the size cap in both body modes,
// time-outs, broken transfers, cancellation, ranges, redirects, what posts put on the wire, and the addresses
// it refuses before any connection.
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/FakeService.h"
#include "tests/common/TestSupport.h"

using testing_support::FakeService;

namespace {

std::string Pattern(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

class HttpClientTest : public ::testing::Test {
protected:
    FakeService m_service;
};

TEST_F(HttpClientTest, GetReturnsBodyStatusAndHeadersAndSendsWhatWasAsked) {
    m_service.On(
        "/list.txt",
        FakeService::Reply::Ok("line one\nline two\n", "text/plain").WithHeader("X-Server-Note", "fresh"));
    net::HttpRequest request = net::HttpRequest::Get(m_service.Url("/list.txt?id=7&name=a%20b"));
    request.userAgent = "TestAgent/1.0";
    request.headers = {{"Accept", "*/*"}, {"X-Client", "camera"}, {"Accept-Encoding", "gzip, deflate"}};
    request.fresh = true;

    const net::HttpResponse response = net::Perform(request);

    ASSERT_TRUE(response.Succeeded()) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "line one\nline two\n");
    EXPECT_EQ(response.received, 18);
    EXPECT_EQ(response.contentLength, 18);
    EXPECT_EQ(response.Header("x-server-note"), "fresh");
    EXPECT_EQ(response.Header("Content-Type"), "text/plain");
    EXPECT_TRUE(response.error.empty());

    ASSERT_EQ(m_service.RequestCount(), 1u);
    const FakeService::Request seen = m_service.Requests()[0];
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.path, "/list.txt");
    EXPECT_EQ(seen.query, "id=7&name=a%20b");
    EXPECT_EQ(seen.Param("name"), "a b");
    EXPECT_EQ(seen.Header("User-Agent"), "TestAgent/1.0");
    EXPECT_EQ(seen.Header("X-Client"), "camera");
    EXPECT_EQ(seen.Header("Accept"), "*/*");
    EXPECT_EQ(seen.Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(seen.Header("Cache-Control"), "no-cache");
    EXPECT_FALSE(seen.HasHeader("Expect"));
}

TEST_F(HttpClientTest, ErrorStatusesArriveWholeButDoNotCountAsSuccess) {
    m_service.On("/gone", FakeService::Reply::Status(404, "no such lyric"));
    m_service.On("/broken", FakeService::Reply::Status(500, "server fault"));
    m_service.On("/empty", FakeService::Reply::Ok(""));
    struct Case {
        const char* path;
        long status;
        const char* body;
        bool succeeded;
    };
    for (const Case& c :
         {Case{"/gone", 404, "no such lyric", false}, Case{"/broken", 500, "server fault", false},
          Case{"/unknown", 404, "not found", false}, Case{"/empty", 200, "", true}}) {
        const net::HttpResponse response = net::Perform(net::HttpRequest::Get(m_service.Url(c.path)));
        EXPECT_TRUE(response.Ok()) << c.path << ": " << response.error;
        EXPECT_EQ(response.status, c.status) << c.path;
        EXPECT_EQ(response.body, c.body) << c.path;
        EXPECT_EQ(response.Succeeded(), c.succeeded) << c.path;
    }

    // Downloads that must not take an error page for the file ask for the status to fail the exchange.
    net::HttpRequest strict = net::HttpRequest::Get(m_service.Url("/gone"));
    strict.failOnHttpError = true;
    const net::HttpResponse refused = net::Perform(strict);
    EXPECT_EQ(refused.result, net::NetResult::HttpError) << refused.error;
    EXPECT_EQ(refused.status, 404);
    EXPECT_TRUE(refused.body.empty());
}

TEST_F(HttpClientTest, SizeCapStopsLargeBodiesInBothModes) {
    const std::string body = Pattern(1000);
    m_service.On("/sized", FakeService::Reply::Ok(body));
    m_service.On("/chunked", FakeService::Reply::Ok(body).Chunked());
    struct Case {
        const char* path;
        std::int64_t cap;
        bool ok;
    };
    for (const Case& c : {Case{"/sized", 999, false}, Case{"/sized", 1000, true},
                          Case{"/chunked", 999, false}, Case{"/chunked", 1000, true}}) {
        for (const bool toSink : {false, true}) {
            const std::string name =
                std::string(c.path) + " cap " + std::to_string(c.cap) + (toSink ? " (sink)" : " (memory)");
            net::HttpRequest request = net::HttpRequest::Get(m_service.Url(c.path));
            request.maxBodyBytes = c.cap;
            std::string sunk;
            const net::HttpResponse response = toSink ? net::Perform(request,
                                                                     [&](const char* data, std::size_t size) {
                                                                         sunk.append(data, size);
                                                                         return true;
                                                                     })
                                                      : net::Perform(request);
            if (c.ok) {
                EXPECT_TRUE(response.Succeeded()) << name << ": " << response.error;
                EXPECT_EQ(toSink ? sunk : response.body, body) << name;
                EXPECT_EQ(response.received, 1000) << name;
            } else {
                EXPECT_EQ(response.result, net::NetResult::TooLarge) << name;
                EXPECT_NE(response.error.find("999"), std::string::npos) << name << ": " << response.error;
                EXPECT_TRUE(response.body.empty()) << name;
                EXPECT_LE(sunk.size(), 999u) << name;
            }
        }
    }
}

TEST_F(HttpClientTest, StalledServerRunsIntoTheTimeOut) {
    auto gate = m_service.MakeGate();
    m_service.On("/no-answer", FakeService::Reply::Ok("late").HoldUntil(gate));
    m_service.On("/half-answer", FakeService::Reply::Ok(Pattern(500)).HoldAfter(100, gate));
    struct Case {
        const char* path;
        long status;
    };
    for (const Case& c : {Case{"/no-answer", 0}, Case{"/half-answer", 200}}) {
        net::HttpRequest request = net::HttpRequest::Get(m_service.Url(c.path));
        request.timeoutMs = 300;
        const net::HttpResponse response = net::Perform(request);
        EXPECT_EQ(response.result, net::NetResult::Timeout) << c.path << ": " << response.error;
        EXPECT_EQ(response.status, c.status) << c.path;
        EXPECT_TRUE(response.body.empty()) << c.path;
        EXPECT_FALSE(response.error.empty()) << c.path;
    }
}

// A server that sends its answer a byte at a time cannot hold a request that names no limit of its own (an
// API post, a page fetch): the default whole-exchange limit ends it (shortened here). A download governed
// by a stall window is not cut by that limit while it keeps moving, and ends once it drips.
TEST_F(HttpClientTest, ADripCannotHoldARequestAndOnlyAStallWindowLiftsTheTimeLimit) {
    struct Caps {
        Caps() {
            net::SetTestTimeLimitCap(1500);
            net::SetTestStallTimeCap(1000);
        }
        ~Caps() {
            net::SetTestTimeLimitCap(0);
            net::SetTestStallTimeCap(0);
        }
    } caps;
    m_service.On("/drip", FakeService::Reply::Ok(Pattern(5000)).Dripping(1, std::chrono::milliseconds(100)));
    const std::string steady = Pattern(60 * 1024);
    m_service.On("/steady", FakeService::Reply::Ok(steady).Dripping(2048, std::chrono::milliseconds(100)));
    auto download = [&](const char* path) {
        net::HttpRequest request = net::HttpRequest::Get(m_service.Url(path));
        request.stallTimeoutMs = 30000;
        request.minBytesPerSecond = 1024;
        return request;
    };
    struct Case {
        const char* name;
        net::HttpRequest request;
        net::NetResult result;
    };
    const Case cases[] = {
        {"a page fetch", net::HttpRequest::Get(m_service.Url("/drip")), net::NetResult::Timeout},
        {"an API post", net::HttpRequest::PostForm(m_service.Url("/drip"), "a=1"), net::NetResult::Timeout},
        {"a download that drips", download("/drip"), net::NetResult::Timeout},
        {"a download that keeps moving for 3 s", download("/steady"), net::NetResult::Ok},
    };
    for (const Case& c : cases) {
        const net::HttpResponse response = net::Perform(c.request);
        EXPECT_EQ(response.result, c.result) << c.name << ": " << response.error;
        if (c.result == net::NetResult::Ok) {
            EXPECT_EQ(response.body, steady) << c.name;
        }
    }
}

TEST_F(HttpClientTest, BodyCutShortIsReportedAsTruncated) {
    const std::string body = Pattern(4000);
    m_service.On("/cut", FakeService::Reply::Ok(body).CutAfter(1500));
    m_service.On("/cut-chunked", FakeService::Reply::Ok(body).Chunked().CutAfter(1500));
    for (const char* path : {"/cut", "/cut-chunked"}) {
        std::string sunk;
        const net::HttpResponse response =
            net::Perform(net::HttpRequest::Get(m_service.Url(path)), [&](const char* data, std::size_t size) {
                sunk.append(data, size);
                return true;
            });
        EXPECT_FALSE(response.Ok()) << path;
        if (std::string(path) == "/cut") {
            EXPECT_EQ(response.result, net::NetResult::Truncated) << path << ": " << response.error;
            EXPECT_EQ(response.contentLength, 4000) << path;
        }
        EXPECT_EQ(response.status, 200) << path;
        // What did arrive was handed on, so a resumable download can keep it.
        EXPECT_EQ(sunk, body.substr(0, 1500)) << path;
        EXPECT_EQ(response.received, 1500) << path;
    }
}

TEST_F(HttpClientTest, CancelFlagStopsAWaitingOrFlowingTransfer) {
    auto gate = m_service.MakeGate();
    m_service.On("/before", FakeService::Reply::Ok("x").HoldUntil(gate));
    m_service.On("/during", FakeService::Reply::Ok(Pattern(3000)).HoldAfter(1000, gate));
    for (const char* path : {"/before", "/during"}) {
        std::atomic<bool> cancel{false};
        std::thread canceller([&] {
            gate->WaitForArrivals(path == std::string("/before") ? 1 : 2);
            cancel = true;
        });
        net::HttpRequest request = net::HttpRequest::Get(m_service.Url(path));
        request.cancel = &cancel;
        const net::HttpResponse response = net::Perform(request);
        canceller.join();
        EXPECT_EQ(response.result, net::NetResult::Cancelled) << path << ": " << response.error;
        EXPECT_TRUE(response.body.empty()) << path;
    }

    // A flag set before the start stops the exchange before anything is received.
    m_service.On("/now", FakeService::Reply::Ok("x"));
    std::atomic<bool> cancel{true};
    net::HttpRequest request = net::HttpRequest::Get(m_service.Url("/now"));
    request.cancel = &cancel;
    EXPECT_EQ(net::Perform(request).result, net::NetResult::Cancelled);
}

TEST_F(HttpClientTest, SinkAndProgressSeeEveryByteAndTheSinkMayStop) {
    const std::string body = Pattern(200000);
    m_service.On("/big", FakeService::Reply::Ok(body));
    net::HttpRequest request = net::HttpRequest::Get(m_service.Url("/big"));
    std::vector<std::int64_t> seen;
    request.progress = [&](const net::Progress& p) { seen.push_back(p.received); };
    std::string sunk;
    net::HttpResponse response = net::Perform(request, [&](const char* data, std::size_t size) {
        sunk.append(data, size);
        return true;
    });
    ASSERT_TRUE(response.Succeeded()) << response.error;
    EXPECT_EQ(sunk, body);
    EXPECT_TRUE(response.body.empty());
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LE(seen.back(), 200000);

    std::size_t calls = 0;
    response = net::Perform(net::HttpRequest::Get(m_service.Url("/big")),
                            [&](const char*, std::size_t) { return ++calls < 2; });
    EXPECT_EQ(response.result, net::NetResult::SinkStopped) << response.error;
    EXPECT_EQ(calls, 2u);
}

TEST_F(HttpClientTest, RangeIsSentAndTheAnswerTellsWhetherItWasHonoured) {
    const std::string body = Pattern(100);
    m_service.On("/honour", FakeService::Reply::Ok(body));
    m_service.On("/ignore", FakeService::Reply::Ok(body).IgnoringRange());
    struct Case {
        const char* path;
        long status;
        std::string body;
        const char* contentRange;
    };
    for (const Case& c :
         {Case{"/honour", 206, body.substr(60), "bytes 60-99/100"}, Case{"/ignore", 200, body, ""}}) {
        net::HttpRequest request = net::HttpRequest::Get(m_service.Url(c.path));
        request.headers.emplace_back("Range", "bytes=60-");
        const net::HttpResponse response = net::Perform(request);
        ASSERT_TRUE(response.Succeeded()) << c.path << ": " << response.error;
        EXPECT_EQ(response.status, c.status) << c.path;
        EXPECT_EQ(response.body, c.body) << c.path;
        EXPECT_EQ(response.contentLength, static_cast<std::int64_t>(c.body.size())) << c.path;
        EXPECT_EQ(response.Header("Content-Range"), c.contentRange) << c.path;
    }
    const auto requests = m_service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Header("Range"), "bytes=60-");
}

TEST_F(HttpClientTest, FormPostSendsTheTextAsItStands) {
    m_service.On("/client/resultUserInfo.aspx",
                 [](const FakeService::Request& r) { return FakeService::Reply::Ok("got:" + r.body); });
    const std::string form = "user=张三&password=0123456789ABCDEF0123456789ABCDEF";
    const net::HttpResponse response =
        net::Perform(net::HttpRequest::PostForm(m_service.Url("/client/resultUserInfo.aspx"), form));
    ASSERT_TRUE(response.Succeeded()) << response.error;
    EXPECT_EQ(response.body, "got:" + form);

    const FakeService::Request seen = m_service.Requests().at(0);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.Header("Content-Length"), std::to_string(form.size()));
    EXPECT_EQ(seen.body, form);
}

TEST_F(HttpClientTest, MultipartPostCarriesFieldsAndFiles) {
    testing_support::TempDir dir;
    std::string video = Pattern(70000);
    video[5] = '\0';  // binary content survives
    testing_support::WriteFileBytes(dir / "clip.wmv", video);
    m_service.On("/ashx/UploadHandler.ashx", FakeService::Reply::Ok("ok"));

    net::HttpRequest request =
        net::HttpRequest::PostMultipart(m_service.Url("/ashx/UploadHandler.ashx"),
                                        {net::FormPart::Field("title", "我的视频"),
                                         net::FormPart::File("thumb", "t.jpg", "JPEGDATA", "image/jpeg"),
                                         net::FormPart::FileFromDisk("video", (dir / "clip.wmv").string())});
    std::int64_t sentAtEnd = 0;
    request.progress = [&](const net::Progress& p) { sentAtEnd = p.sent; };
    const net::HttpResponse response = net::Perform(request);
    ASSERT_TRUE(response.Succeeded()) << response.error;
    EXPECT_GT(sentAtEnd, 70000);

    const FakeService::Request seen = m_service.Requests().at(0);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u)
        << seen.Header("Content-Type");
    ASSERT_EQ(seen.parts.size(), 3u);
    const FakeService::Part* title = seen.FindPart("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->content, "我的视频");
    EXPECT_EQ(title->fileName, "");
    const FakeService::Part* thumb = seen.FindPart("thumb");
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->fileName, "t.jpg");
    EXPECT_EQ(thumb->contentType, "image/jpeg");
    EXPECT_EQ(thumb->content, "JPEGDATA");
    const FakeService::Part* file = seen.FindPart("video");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName, "clip.wmv");
    EXPECT_EQ(file->contentType, "application/octet-stream");
    EXPECT_EQ(file->content, video);

    // A file that cannot be read fails before anything is sent.
    const net::HttpResponse missing = net::Perform(net::HttpRequest::PostMultipart(
        m_service.Url("/ashx/UploadHandler.ashx"),
        {net::FormPart::FileFromDisk("video", (dir / "absent.wmv").string())}));
    EXPECT_EQ(missing.result, net::NetResult::SendFailed) << missing.error;
    EXPECT_EQ(m_service.RequestCount(), 1u);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAddressesAreOpened) {
    const std::string port = std::to_string(m_service.Port());
    struct Case {
        std::string url;
        net::NetResult result;
    };
    const std::vector<Case> cases = {
        {"ftp://127.0.0.1:" + port + "/x", net::NetResult::UnsupportedScheme},
        {"file:///etc/passwd", net::NetResult::UnsupportedScheme},
        {"gopher://127.0.0.1:" + port + "/", net::NetResult::UnsupportedScheme},
        {"javascript:alert(1)", net::NetResult::InvalidUrl},
        {"127.0.0.1:" + port + "/x", net::NetResult::InvalidUrl},
        {"http://", net::NetResult::InvalidUrl},
        {"", net::NetResult::InvalidUrl},
        {"http://127.0.0.1:" + port + "/a\nb", net::NetResult::InvalidUrl},
    };
    for (const Case& c : cases) {
        const net::HttpResponse response = net::Perform(net::HttpRequest::Get(c.url));
        EXPECT_EQ(response.result, c.result) << c.url << ": " << net::NetResultName(response.result);
        EXPECT_FALSE(response.error.empty()) << c.url;
        EXPECT_FALSE(net::IsHttpUrl(c.url)) << c.url;
    }
    EXPECT_EQ(m_service.RequestCount(), 0u);
    EXPECT_TRUE(net::IsHttpUrl("HTTPS://example.com/a b"));

    // A space in the path is sent encoded.
    m_service.On("/a b.lrc", FakeService::Reply::Ok("lyric"));
    const net::HttpResponse spaced = net::Perform(net::HttpRequest::Get(m_service.Url("/a b.lrc")));
    EXPECT_EQ(spaced.body, "lyric") << spaced.error;
    EXPECT_EQ(m_service.Requests().at(0).target, "/a%20b.lrc");
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithinLimitsAndOnlyToHttp) {
    m_service.On("/old", FakeService::Reply::Redirect("/new"));
    m_service.On("/new", FakeService::Reply::Ok("moved here"));
    m_service.On("/loop", FakeService::Reply::Redirect("/loop"));
    m_service.On("/to-file", FakeService::Reply::Redirect("file:///etc/passwd"));

    net::HttpResponse response = net::Perform(net::HttpRequest::Get(m_service.Url("/old")));
    ASSERT_TRUE(response.Succeeded()) << response.error;
    EXPECT_EQ(response.body, "moved here");
    EXPECT_EQ(response.effectiveUrl, m_service.Url("/new"));
    EXPECT_EQ(response.Header("Location"), "");  // headers are the final answer's

    net::HttpRequest loop = net::HttpRequest::Get(m_service.Url("/loop"));
    loop.maxRedirects = 3;
    response = net::Perform(loop);
    EXPECT_EQ(response.result, net::NetResult::TooManyRedirects) << response.error;

    response = net::Perform(net::HttpRequest::Get(m_service.Url("/to-file")));
    EXPECT_EQ(response.result, net::NetResult::UnsupportedScheme) << response.error;

    net::HttpRequest noFollow = net::HttpRequest::Get(m_service.Url("/old"));
    noFollow.maxRedirects = 0;
    response = net::Perform(noFollow);
    EXPECT_TRUE(response.Ok()) << response.error;
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.Header("Location"), "/new");
}

// A request with a body follows a redirect only within its own origin: one to another host or port is not
// followed, and that server never sees the body (a login form's user and password); a plain GET still goes
// anywhere http(s) goes.
TEST_F(HttpClientTest, APostIsRedirectedOnlyWithinItsOrigin) {
    FakeService elsewhere;  // another port: another origin
    elsewhere.On("/take", FakeService::Reply::Ok("taken"));
    m_service.On("/here", FakeService::Reply::Ok("posted here"));
    m_service.On("/away307", FakeService::Reply::Redirect(elsewhere.Url("/take"), 307));
    m_service.On("/away308", FakeService::Reply::Redirect(elsewhere.Url("/take"), 308));
    m_service.On("/away303", FakeService::Reply::Redirect(elsewhere.Url("/take"), 303));
    m_service.On("/near307", FakeService::Reply::Redirect("/here", 307));
    m_service.On("/self307", FakeService::Reply::Redirect(m_service.Url("/here"), 307));
    const std::string form = "user=alice&pass=secret";
    const auto post = [&](const std::string& path) {
        return net::HttpRequest::PostForm(m_service.Url(path), form);
    };
    const auto multipart = [&](const std::string& path) {
        return net::HttpRequest::PostMultipart(m_service.Url(path), {net::FormPart::Field("pass", "secret")});
    };
    struct Case {
        const char* name;
        net::HttpRequest request;
        net::NetResult result;
        std::string body;          // of the answer, when Ok
        std::size_t elsewhereGot;  // requests the other origin received
    };
    const Case cases[] = {
        {"a form post sent on to another port with 307", post("/away307"), net::NetResult::RedirectRefused,
         "", 0},
        {"a form post sent on with 308", post("/away308"), net::NetResult::RedirectRefused, "", 0},
        {"a form post sent on with 303", post("/away303"), net::NetResult::RedirectRefused, "", 0},
        {"a multipart post sent on with 307", multipart("/away307"), net::NetResult::RedirectRefused, "", 0},
        {"a form post moved within its site (relative)", post("/near307"), net::NetResult::Ok, "posted here",
         0},
        {"a form post moved within its site (absolute)", post("/self307"), net::NetResult::Ok, "posted here",
         0},
        {"a plain GET sent on to another port", net::HttpRequest::Get(m_service.Url("/away307")),
         net::NetResult::Ok, "taken", 1},
    };
    std::size_t seenElsewhere = 0;
    for (const Case& c : cases) {
        const net::HttpResponse response = net::Perform(c.request);
        EXPECT_EQ(response.result, c.result) << c.name << ": " << response.error;
        if (c.result == net::NetResult::Ok) {
            EXPECT_EQ(response.body, c.body) << c.name;
        }
        if (c.result == net::NetResult::RedirectRefused) {
            EXPECT_FALSE(response.error.empty()) << c.name;
        }
        seenElsewhere += c.elsewhereGot;
        EXPECT_EQ(elsewhere.RequestCount(), seenElsewhere) << c.name;
    }
    // The post that stayed within its site arrived there whole.
    bool postedHere = false;
    for (const auto& request : m_service.Requests())
        postedHere |= request.path == "/here" && request.method == "POST" && request.body == form;
    EXPECT_TRUE(postedHere);

    // Not following at all, a post gets the redirect itself as its answer.
    net::HttpRequest noFollow = post("/away307");
    noFollow.maxRedirects = 0;
    const net::HttpResponse answer = net::Perform(noFollow);
    EXPECT_TRUE(answer.Ok()) << answer.error;
    EXPECT_EQ(answer.status, 307);
    EXPECT_EQ(elsewhere.RequestCount(), seenElsewhere);
}

// A header line far too long to read (10 MB) ends the exchange with a sentence that says so, not only that
// the transfer failed.
TEST_F(HttpClientTest, AnOverlongHeaderLineIsNamedInTheError) {
    m_service.On("/long", FakeService::Reply::Ok("body").WithHeader("X-Long", std::string(10u << 20, 'h')));
    const net::HttpResponse response = net::Perform(net::HttpRequest::Get(m_service.Url("/long")));
    EXPECT_EQ(response.result, net::NetResult::BadReply) << net::NetResultName(response.result);
    EXPECT_NE(response.error.find("header"), std::string::npos) << response.error;
}

TEST(HttpClientConnectTest, ClosedPortPlainServerOverTlsAndUntrustedCertificateFail) {
    std::string closedUrl;
    {
        FakeService gone;
        closedUrl = gone.Url("/x");
    }
    net::HttpResponse response = net::Perform(net::HttpRequest::Get(closedUrl));
    EXPECT_EQ(response.result, net::NetResult::ConnectFailed) << response.error;
    EXPECT_EQ(response.status, 0);

    // https to a server that does not speak TLS: the handshake fails, nothing falls back to plain text.
    FakeService plain;
    plain.On("/x", FakeService::Reply::Ok("plain"));
    net::HttpRequest request =
        net::HttpRequest::Get("https://127.0.0.1:" + std::to_string(plain.Port()) + "/x");
    request.timeoutMs = 5000;
    response = net::Perform(request);
    EXPECT_EQ(response.result, net::NetResult::TlsFailed)
        << net::NetResultName(response.result) << ": " << response.error;
    EXPECT_TRUE(response.body.empty());

    // A TLS server whose certificate nobody vouches for is refused before any request is sent.
    FakeService untrusted(FakeService::Transport::Https);
    untrusted.On("/x", FakeService::Reply::Ok("secret"));
    response = net::Perform(net::HttpRequest::Get(untrusted.Url("/x")));
    EXPECT_EQ(response.result, net::NetResult::TlsFailed)
        << net::NetResultName(response.result) << ": " << response.error;
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(untrusted.RequestCount(), 0u);
}

// A server on 127.0.0.1 that answers one connection with the given bytes, whatever was asked, and closes.
class RawReplyServer {
public:
    explicit RawReplyServer(std::string reply) : m_reply(std::move(reply)) {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(m_listener, 1), 0);
        EXPECT_EQ(getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            const int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0) return;
            char request[4096];
            (void)!read(connection, request, sizeof request);
            (void)!write(connection, m_reply.data(), m_reply.size());
            shutdown(connection, SHUT_RDWR);
            close(connection);
        });
    }
    ~RawReplyServer() {
        shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        close(m_listener);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/x"; }

private:
    std::string m_reply;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

TEST(HttpClientReplyTest, AnAnswerThatIsNotHttpIsCalledSo) {
    for (const std::string reply : {"garbage, not an answer\r\n\r\n", "HTTP/9.9 999 x\r\n\r\n"}) {
        RawReplyServer server(reply);
        net::HttpRequest request = net::HttpRequest::Get(server.Url());
        request.timeoutMs = 5000;
        const net::HttpResponse response = net::Perform(request);
        EXPECT_EQ(response.result, net::NetResult::BadReply)
            << reply << ": " << net::NetResultName(response.result) << ": " << response.error;
        EXPECT_EQ(response.error.find("only http and https"), std::string::npos) << response.error;
        EXPECT_EQ(response.error.rfind("the server's answer is not HTTP", 0), 0u) << response.error;
    }
}

// A streamed body: the source is asked for pieces no larger than the connection's buffer, what it hands over
// arrives in order, and a source that fails ends the exchange before the service sees a whole request.
TEST_F(HttpClientTest, StreamedBodyArrivesWholeAndAFailingSourceStopsTheSend) {
    m_service.On("/upload", [](const FakeService::Request& r) { return FakeService::Reply::Ok(r.body); });
    struct Case {
        const char* name;
        std::size_t size;
        std::int64_t failAt;  // the source fails once this many bytes were handed over; -1: never
    };
    for (const Case& c : {Case{"empty", 0, -1}, Case{"one byte", 1, -1}, Case{"large", 300000, -1},
                          Case{"fails midway", 300000, 100000}, Case{"fails at once", 10, 0}}) {
        const std::string body = Pattern(c.size);
        std::size_t handed = 0;
        bool connectedBeforeBody = false;
        bool connected = false;
        net::HttpRequest request;
        request.url = m_service.Url("/upload");
        request.method = "POST";
        request.bodyLength = static_cast<std::int64_t>(body.size());
        request.contentType = "application/octet-stream";
        request.onConnected = [&] { connected = true; };
        request.bodySource = [&](char* buffer, std::size_t size) -> std::int64_t {
            if (handed == 0) connectedBeforeBody = connected;
            if (c.failAt >= 0 && handed >= static_cast<std::size_t>(c.failAt)) return -1;
            // Short pieces on purpose: the client must keep asking until the end.
            const std::size_t n = std::min({size, body.size() - handed, std::size_t{7000}});
            std::copy_n(body.data() + handed, n, buffer);
            handed += n;
            return static_cast<std::int64_t>(n);
        };
        const std::size_t before = m_service.RequestCount();
        const net::HttpResponse response = net::Perform(request);
        EXPECT_TRUE(connected) << c.name;
        if (c.failAt < 0) {
            ASSERT_TRUE(response.Succeeded())
                << c.name << ": " << response.error << " status " << response.status;
            EXPECT_EQ(response.body, body) << c.name;
            ASSERT_EQ(m_service.RequestCount(), before + 1) << c.name;
            EXPECT_EQ(m_service.Requests().back().Header("Content-Length"), std::to_string(c.size)) << c.name;
            EXPECT_EQ(m_service.Requests().back().Header("Content-Type"), "application/octet-stream")
                << c.name;
        } else {
            EXPECT_EQ(response.result, net::NetResult::SendFailed) << c.name << ": " << response.error;
            EXPECT_EQ(m_service.RequestCount(), before) << c.name << ": an incomplete request was served";
        }
        if (c.size > 0) {
            EXPECT_TRUE(connectedBeforeBody) << c.name;
        }
    }
}

// Headers as given: the request carries the named headers and none of the client's own, over HTTP/1.1, with
// the named Host even where the address has a port.
TEST_F(HttpClientTest, HeadersAsGivenAreTheOnlyHeadersSent) {
    m_service.On("/raw", FakeService::Reply::Ok("ok"));
    for (const bool asGiven : {true, false}) {
        net::HttpRequest request;
        request.url = m_service.Url("/raw");
        request.method = "POST";
        request.headersAsGiven = asGiven;
        request.headers = {{"Host", "service.test"}, {"X-First", "1"}, {"Content-Length", "3"}};
        request.bodyLength = 3;
        bool given = false;
        request.bodySource = [&](char* buffer, std::size_t) -> std::int64_t {
            if (given) return 0;
            given = true;
            std::copy_n("abc", 3, buffer);
            return 3;
        };
        const std::string name = asGiven ? "as given" : "client's own";
        ASSERT_TRUE(net::Perform(request).Succeeded()) << name;
        const FakeService::Request seen = m_service.Requests().back();
        EXPECT_EQ(seen.version, "HTTP/1.1") << name;
        EXPECT_EQ(seen.body, "abc") << name;
        EXPECT_EQ(seen.Header("Host"), "service.test") << name;
        EXPECT_EQ(seen.Header("X-First"), "1") << name;
        EXPECT_FALSE(seen.HasHeader("Expect")) << name;
        EXPECT_EQ(seen.HasHeader("Accept"), !asGiven) << name;
        EXPECT_EQ(seen.HasHeader("Content-Type"), !asGiven) << name;
        // The server's own additions (remote and local address) are not what the client sent.
        std::vector<std::string> sent;
        for (const auto& [key, value] : seen.headers) {
            if (key.rfind("REMOTE_", 0) != 0 && key.rfind("LOCAL_", 0) != 0) sent.push_back(key);
        }
        if (asGiven) {
            std::sort(sent.begin(), sent.end());
            EXPECT_EQ(sent, (std::vector<std::string>{"Content-Length", "Host", "X-First"}));
        }
    }
}

}  // namespace
