// The pack configuration and the resumable pack download against the local double of the service: the
// configuration copy and what it posts, one progress per block, the side file after a stop and the resume
// it gives, the four states of pack and side file, the failure codes and which files each keeps (a server
// that drips the pack included), and the addresses that are never fetched.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/net/HttpClient.h"
#include "tests/common/FakeService.h"
#include "tests/selfcheck/SelfCheckTestSupport.h"

using testing_support::FakeService;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

namespace selfchecktest {
namespace {

// Builds the configuration text for both kinds of pack. [Main] takes the arguments, while
// [MainXFont] gets the same address with ".font" added, the fixed size 77 and the same digest. One
// reply can thus serve a decoder and a font task, and the differing values show which section was
// read.
std::string Config(const std::string& url, std::size_t size, const std::string& md5,
                   const std::string& ver = "6.2") {
    return "[Main]\r\nVer=" + ver + "\r\nUpdateURL=" + url + "\r\nFileSize=" + std::to_string(size) +
           "\r\nMD5=" + md5 + "\r\n[MainXFont]\r\nVer=1.0\r\nUpdateURL=" + url +
           ".font\r\nFileSize=77\r\nMD5=" + md5 + "\r\n";
}

// Adds the local service to the repair fixture. The test framework builds a new fixture for each
// test, so the request counts and the prepared replies start afresh every time, but they carry
// over between the cases of a loop inside one test.
class PackDownloadTest : public RepairTest {
protected:
    // The decoder task aimed at the double's "/pack.7z" with the given size.
    AutoCheckTask& PackTask(std::size_t size) {
        AutoCheckTask& task = Task();
        task.updateUrl = CString(m_service.Url("/pack.7z"));
        task.fileSize = static_cast<std::uint32_t>(size);
        return task;
    }
    // The lambda returns nothing, so the result comes out through the captured local, which is
    // read once RunPumping has returned. Failure details are not part of the result; tests read
    // them from the messages the dialog received.
    bool Download(AutoCheckTask& task) {
        bool complete = false;
        RunPumping([&] { complete = DownloadPackResumable(task, m_run); });
        return complete;
    }
    // The suffix goes after the whole pack name, so the pack's own extension stays in the side
    // file's name.
    fs::path Side() const { return PackPath().string() + ".cfg"; }

    FakeService m_service;
};

TEST_F(PackDownloadTest, TheConfigurationIsCopiedWholeAndReadIntoTheTask) {
    // Half of the digest is in upper case on purpose, so that the lower-case comparison below
    // proves a conversion. Only configuration steps run here, so the pack address is read but not
    // downloaded from.
    const std::string text = Config("http://127.0.0.1:9/p.7z", 30000, "0123456789abcdef0123456789ABCDEF");
    // The spelling must match the name the step asks for. The local copy checked below has a
    // different name, without "Active".
    m_service.On("/config/DowmCodecActive6.2.ini", FakeService::Reply::Ok(text));
    m_run.configBase = CString(m_service.Url("/config/"));
    AutoCheckTask& decoder = Task(PACK_DECODER);
    AutoCheckTask& font = Task(PACK_FONT);
    // The decoder step runs first, and the order of the two ready messages below depends on it.
    // Each step makes its own request for the same configuration, which gives the count of two.
    RunPumping([&] {
        RunPackConfigStep(decoder, m_run);
        RunPackConfigStep(font, m_run);
    });
    EXPECT_EQ(ReadFileBytes(m_bin / "DowmCodec6.2.ini"), text);
    EXPECT_EQ(decoder.ver, L"6.2");
    EXPECT_EQ(decoder.updateUrl, L"http://127.0.0.1:9/p.7z");
    EXPECT_EQ(decoder.fileSize, 30000u);
    EXPECT_EQ(decoder.md5, "0123456789abcdef0123456789abcdef") << "digests compare in lower case";
    EXPECT_EQ(font.fileSize, 77u);
    EXPECT_EQ(font.updateUrl, L"http://127.0.0.1:9/p.7z.font");
    const auto ready = m_dialog.Of(WM_USER_PACK_CONFIG_READY);
    // An ASSERT rather than an EXPECT, because the elements are indexed next and a shorter list
    // would be read past its end.
    ASSERT_EQ(ready.size(), 2u);
    EXPECT_EQ(ready[0].wParam, static_cast<WPARAM>(PACK_DECODER));
    EXPECT_EQ(ready[1].wParam, static_cast<WPARAM>(PACK_FONT));
    ASSERT_EQ(m_service.RequestCount(), 2u);
    EXPECT_TRUE(m_service.Requests()[0].HasHeader("Cache-Control")) << "the configuration is asked fresh";
}

// None of these replies may post any message, neither ready nor failed. Whether the configuration
// is still copied to the program folder is a separate question, checked for each case.
TEST_F(PackDownloadTest, ConfigurationsThatStartNothing) {
    struct Case {
        const char* name;
        std::string reply;
        int status;
        bool installed;
    };
    // The error page carries a [Main] section, so only its status can rule it out. The size "-5"
    // must not wrap round: as an unsigned 32-bit value it would become 4294967291 and look like a
    // huge pack.
    const Case cases[] = {
        {"no [Main]", "[Other]\r\nFileSize=5\r\n", 200, false},
        {"error page", "[Main]\r\nFileSize=5\r\n", 404, false},
        {"size 0", "[Main]\r\nUpdateURL=http://127.0.0.1/x\r\nFileSize=0\r\n", 200, false},
        {"size not a number", "[Main]\r\nFileSize=-5\r\n", 200, false},
        {"already installed", "[Main]\r\nFileSize=5\r\n", 200, true},
    };
    for (const Case& c : cases) {
        // A copy left by the case before would make the existence check below pass or fail for the
        // wrong reason.
        fs::remove(m_bin / "DowmCodec6.2.ini");
        m_dialog.received.clear();
        m_decoderInstalled = c.installed;
        m_service.On("/config/DowmCodecActive6.2.ini", c.status == 200
                                                           ? FakeService::Reply::Ok(c.reply)
                                                           : FakeService::Reply::Status(c.status, c.reply));
        m_run.configBase = CString(m_service.Url("/config/"));
        RunPumping([&] { RunPackConfigStep(Task(), m_run); });
        EXPECT_TRUE(m_dialog.received.empty()) << c.name;
        // The copy needs status 200 and a [Main] section, but not a usable size. The last three
        // cases therefore leave a copy although they start nothing, while the first two leave
        // none.
        const bool copied = c.status == 200 && c.reply.find("[Main]") != std::string::npos;
        EXPECT_EQ(fs::exists(m_bin / "DowmCodec6.2.ini"), copied) << c.name;
    }

    // No configuration host: no request at all.
    m_run.configBase = L"";
    // The loop has already made requests on the same double, so the check compares with this count
    // instead of zero.
    const std::size_t before = m_service.RequestCount();
    RunPumping([&] { RunPackConfigStep(Task(), m_run); });
    EXPECT_EQ(m_service.RequestCount(), before);
    EXPECT_TRUE(m_dialog.Of(WM_USER_PACK_FAILED).empty());
}

// The reply is a complete configuration, so only the connection can fail: once over the
// certificate, once because the base is plain http to a host that is not local. Both must give
// exactly one PACK_FAIL_READ and leave no copy.
TEST_F(PackDownloadTest, AFailedConfigurationRequestEndsTheRepair) {
    FakeService tls(FakeService::Transport::Https);
    tls.On("/config/DowmCodecActive6.2.ini", FakeService::Reply::Ok(Config("http://127.0.0.1/p", 5, "")));
    // Both elements must have the same type for the braced list to be deduced, hence the explicit
    // std::string. The list lives until the loop ends, so the reference stays valid.
    for (const std::string& base : {tls.Url("/config/"), std::string("http://192.0.2.1/config/")}) {
        m_dialog.received.clear();
        m_run.configBase = CString(base);
        RunPumping([&] { RunPackConfigStep(Task(), m_run); });
        EXPECT_EQ(Failures(), std::vector<LPARAM>{PACK_FAIL_READ}) << base;
        EXPECT_FALSE(fs::exists(m_bin / "DowmCodec6.2.ini")) << base;
    }
    EXPECT_EQ(tls.RequestCount(), 0u) << "the self-signed certificate is refused before any request";
}

// Blocks are 10240 bytes: 25000 bytes make two full blocks and one of 4520, hence three progress
// messages.
TEST_F(PackDownloadTest, AFreshDownloadPostsOneProgressPerBlockAndDropsTheSideFile) {
    const std::string body = Pattern(25000);
    m_service.On("/pack.7z", FakeService::Reply::Ok(body));
    AutoCheckTask& task = PackTask(body.size());
    EXPECT_TRUE(Download(task));
    EXPECT_EQ(ReadFileBytes(PackPath()), body);
    EXPECT_FALSE(fs::exists(Side()));
    const auto progress = m_dialog.Of(WM_USER_PACK_DL_PROGRESS);
    ASSERT_EQ(progress.size(), 3u);
    // The first message already carries the full size, not the 10240 bytes received so far. The
    // running count is in the task's bytesDownloaded.
    EXPECT_EQ(progress[0].lParam, 25000);
    EXPECT_EQ(task.bytesDownloaded.load(), 25000);
    EXPECT_EQ(Steps().back(), WM_USER_PACK_DL_DONE);
    ASSERT_EQ(m_service.RequestCount(), 1u);
    // A fresh start sends a Range header too, from offset 0, so both fresh and resumed downloads
    // ask in the same way.
    EXPECT_EQ(m_service.Requests()[0].Header("Range"), "bytes=0-");
    EXPECT_EQ(m_service.Requests()[0].Header("User-Agent"), "HttpDownload");
}

TEST_F(PackDownloadTest, AStopAfterThreeBlocksLeavesTheCountAndTheNextRepairResumes) {
    const std::string body = Pattern(50000);
    auto gate = m_service.MakeGate();
    // The double sends exactly three blocks (3 * 10240 = 30720) and then waits at the gate, so no
    // fourth block can arrive before the stop is seen.
    m_service.On("/pack.7z", FakeService::Reply::Ok(body).HoldAfter(30720, gate));
    AutoCheckTask& task = PackTask(body.size());
    int progress = 0;
    // Raises the stop while the third progress message is being answered. The counter moves only
    // for progress messages, because the message test comes first in the condition.
    m_dialog.answer = [&](UINT message, WPARAM) -> LRESULT {
        if (message == WM_USER_PACK_DL_PROGRESS && ++progress == 3) m_run.stop = true;
        return 0;
    };
    EXPECT_FALSE(Download(task));
    // Opened only after the download has returned. Opening it earlier would let more bytes through
    // and make the stored count depend on timing.
    gate->Open();
    // The side file is ten bytes: the count in decimal digits, filled up with zero bytes. The
    // explicit length is needed because a string built from the literal alone would end at the
    // first zero byte.
    EXPECT_EQ(ReadFileBytes(Side()), std::string("30720\0\0\0\0\0", 10));
    EXPECT_EQ(ReadFileBytes(PackPath()), body.substr(0, 30720));
    EXPECT_TRUE(Failures().empty()) << "a stop is silent";

    // The same run object is used again, so the stop flag has to be lowered and the old messages
    // dropped before the second download is judged.
    m_run.stop = false;
    m_dialog.answer = nullptr;
    m_dialog.received.clear();
    m_service.On("/pack.7z", FakeService::Reply::Ok(body));
    EXPECT_TRUE(Download(task));
    EXPECT_EQ(m_service.Requests().back().Header("Range"), "bytes=30720-");
    EXPECT_EQ(ReadFileBytes(PackPath()), body);
    EXPECT_FALSE(fs::exists(Side()));
    // The resume fetches 50000 - 30720 = 19280 bytes, which is one full block and one of 9040.
    EXPECT_EQ(m_dialog.Of(WM_USER_PACK_DL_PROGRESS).size(), 2u);
}

TEST_F(PackDownloadTest, ThePackAndSideFileStatesDecideWhereToStart) {
    const std::string body = Pattern(12000);
    m_service.On("/pack.7z", FakeService::Reply::Ok(body));
    struct Case {
        const char* name;
        const char* pack;   // null: no pack file
        const char* side;   // null: no side file
        const char* range;  // null: no request
    };
    // A pack without a side file counts as complete whatever it holds, so nothing is requested
    // here; size and digest are checked by the unpack step. A side count is used only if the pack
    // is at least that long: 500 against the 5 bytes of "short" starts again at 0, while 5 against
    // "abcde" resumes at 5.
    const Case cases[] = {
        {"complete pack", "whatever is there", nullptr, nullptr},
        {"stale side file", nullptr, "500", "bytes=0-"},
        {"side count past the pack", "short", "500", "bytes=0-"},
        {"side file without a number", "12345", "", "bytes=0-"},
        {"matching side count", "abcde", "5", "bytes=5-"},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_data / "ZAQOVI");
        fs::create_directories(m_data / "ZAQOVI");
        m_dialog.received.clear();
        if (c.pack) WriteFileBytes(PackPath(), c.pack);
        // Pads the count to the ten bytes of a side file, for example "500" and seven zero bytes.
        // A longer text than ten characters would make the unsigned subtraction wrap.
        if (c.side) WriteFileBytes(Side(), std::string(c.side) + std::string(10 - std::strlen(c.side), '\0'));
        // What a resume must produce: the stored bytes, then the body from that offset. As "abcde"
        // need not equal the start of the body, this shows that stored bytes are kept and not
        // fetched again.
        const std::string matching = c.pack ? std::string(c.pack) + body.substr(std::strlen(c.pack)) : body;
        const std::size_t before = m_service.RequestCount();
        EXPECT_TRUE(Download(PackTask(body.size()))) << c.name;
        EXPECT_EQ(Steps().back(), WM_USER_PACK_DL_DONE) << c.name;
        EXPECT_FALSE(fs::exists(Side())) << c.name;
        // A case without a range needs a pack, because c.pack is compared below without a null
        // check.
        if (c.range == nullptr) {
            EXPECT_EQ(m_service.RequestCount(), before) << c.name;
            EXPECT_EQ(ReadFileBytes(PackPath()), c.pack) << c.name;
            continue;
        }
        ASSERT_EQ(m_service.RequestCount(), before + 1) << c.name;
        EXPECT_EQ(m_service.Requests().back().Header("Range"), c.range) << c.name;
        EXPECT_EQ(ReadFileBytes(PackPath()), std::string(c.range) == "bytes=0-" ? body : matching) << c.name;
    }
}

// Each case starts with an empty pack folder and must end with exactly one failure code. The pack
// and its side file are kept or deleted together.
TEST_F(PackDownloadTest, FailuresCarryTheirCodesAndKeepOrDeleteTheFiles) {
    // The pack's stall window, shortened, ends a server that drips it.
    struct ShortStallWindow {
        // The cap is set through a free function and outlives this test unless it is undone, so
        // the destructor resets it however the test is left.
        ShortStallWindow() { net::SetTestStallTimeCap(1000); }
        ~ShortStallWindow() { net::SetTestStallTimeCap(0); }
    } shortWindow;
    const std::string body = Pattern(25000);
    FakeService tls(FakeService::Transport::Https);
    tls.On("/pack.7z", FakeService::Reply::Ok(body));
    struct Case {
        const char* name;
        FakeService::Reply reply;
        std::size_t fileSize;
        std::string url;  // empty: the double's "/pack.7z"
        LPARAM code;
        bool kept;  // both files stay for a later resume
    };
    // Files stay where a later resume could still finish the pack, and go when the status is an
    // error or more arrives than FileSize allows. Sizes decide two cases with the same 25000-byte
    // body: a FileSize of 20000 gives VERIFY, 30000 gives SHORT. The 206 reply is consistent in
    // length (7 to 25006 is 25000 bytes); only its start differs from the 0 asked for.
    const Case cases[] = {
        {"cut reply", FakeService::Reply::Ok(body).CutAfter(15000), body.size(), {}, PACK_FAIL_SHORT, true},
        {"not found", FakeService::Reply::Status(404, "gone"), body.size(), {}, PACK_FAIL_HTTP_STATUS, false},
        {"server error", FakeService::Reply::Status(503), body.size(), {}, PACK_FAIL_HTTP_STATUS, false},
        {"more than FileSize", FakeService::Reply::Ok(body), 20000, {}, PACK_FAIL_VERIFY, false},
        {"shorter than FileSize", FakeService::Reply::Ok(body), 30000, {}, PACK_FAIL_SHORT, true},
        {"a part other than the one asked for",
         FakeService::Reply::Status(206, body).WithHeader("Content-Range", "bytes 7-25006/25007"),
         body.size(),
         {},
         PACK_FAIL_OPEN,
         true},
        {"empty answer", FakeService::Reply::Ok("").IgnoringRange(), body.size(), {}, PACK_FAIL_EMPTY, true},
        {"a server that drips",
         FakeService::Reply::Ok(body).Dripping(1, std::chrono::milliseconds(100)),
         body.size(),
         {},
         PACK_FAIL_READ,
         true},
        {"self-signed certificate", FakeService::Reply::Ok(body), body.size(), tls.Url("/pack.7z"),
         PACK_FAIL_OPEN, true},
    };
    for (const Case& c : cases) {
        // Kept files would turn the next case into a resume. The folder is not made again here, so
        // the download has to create it, and it leaves both files even when the connection never
        // opens.
        fs::remove_all(m_data / "ZAQOVI");
        m_dialog.received.clear();
        m_service.On("/pack.7z", c.reply);
        AutoCheckTask& task = PackTask(c.fileSize);
        // Must follow PackTask, which sets the address to the double's own.
        if (!c.url.empty()) task.updateUrl = CString(c.url);
        EXPECT_FALSE(Download(task)) << c.name;
        EXPECT_EQ(Failures(), std::vector<LPARAM>{c.code}) << c.name;
        EXPECT_EQ(fs::exists(PackPath()), c.kept) << c.name;
        EXPECT_EQ(fs::exists(Side()), c.kept) << c.name;
    }
    EXPECT_EQ(tls.RequestCount(), 0u);
}

// The side file matches the pack, so the download asks from 10240, but the double answers with the
// whole body. Appending that would give 35240 bytes, so the writing has to start over at offset 0.
TEST_F(PackDownloadTest, AnIgnoredRangeRestartsAndCompletes) {
    const std::string body = Pattern(25000);
    m_service.On("/pack.7z", FakeService::Reply::Ok(body).IgnoringRange());
    fs::create_directories(m_data / "ZAQOVI");
    WriteFileBytes(PackPath(), body.substr(0, 10240));
    WriteFileBytes(Side(), std::string("10240\0\0\0\0\0", 10));
    EXPECT_TRUE(Download(PackTask(body.size())));
    EXPECT_EQ(m_service.Requests().back().Header("Range"), "bytes=10240-");
    EXPECT_EQ(ReadFileBytes(PackPath()), body) << "the whole answer replaces what was stored";
}

// These are refused before anything is requested or stored, so unlike a failed connection they
// leave no pack file.
TEST_F(PackDownloadTest, AddressesAndSizesThatAreNeverFetched) {
    struct Case {
        const char* name;
        std::string url;
        // Wider than the task's own field so that the limit plus one can be computed. The value is
        // narrowed to 32 bits below, so the limit must stay under 4294967295 for this case to keep
        // its meaning.
        std::uint64_t size;
        LPARAM code;
    };
    const Case cases[] = {
        {"plain http to another host", "http://192.0.2.1/pack.7z", 100, PACK_FAIL_OPEN},
        {"not http at all", "file:///etc/passwd", 100, PACK_FAIL_OPEN},
        {"over the size limit", m_service.Url("/pack.7z"), kDefaultMaxPackBytes + 1, PACK_FAIL_VERIFY},
    };
    for (const Case& c : cases) {
        m_dialog.received.clear();
        AutoCheckTask& task = Task();
        task.updateUrl = CString(c.url);
        task.fileSize = static_cast<std::uint32_t>(c.size);
        EXPECT_FALSE(Download(task)) << c.name;
        EXPECT_EQ(Failures(), std::vector<LPARAM>{c.code}) << c.name;
        EXPECT_FALSE(fs::exists(PackPath())) << c.name;
    }
    // The oversized case points at the double itself, so a count of zero shows that the size is
    // checked before any request.
    EXPECT_EQ(m_service.RequestCount(), 0u);
    // Plain http is accepted for the local host, with any port, and https for other hosts. The
    // host is compared as a whole: a name that merely begins like the loopback address fails, and
    // so does text placed before an "@".
    EXPECT_TRUE(IsTrustedPackAddress("http://localhost:8080/a"));
    EXPECT_TRUE(IsTrustedPackAddress("https://packs.example/a"));
    EXPECT_FALSE(IsTrustedPackAddress("http://127.0.0.1.example/a"));
    EXPECT_FALSE(IsTrustedPackAddress("http://user@evil.example/a"));
}

}  // namespace
}  // namespace selfchecktest
