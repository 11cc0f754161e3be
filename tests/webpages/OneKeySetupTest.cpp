// The one-key setup links of the web panel: which addresses are links, what they ask for once checked, the
// 884-byte record byte by byte, and the record arriving in another process at the window titled as the
// downloader, with the navigation cancelled.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "core/StringTable.h"
#include "platform/base/TextConv.h"
#include "platform/mfc/CWnd.h"
#include "platform/sys/ExePath.h"
#include "platform/ui/RemoteWindows.h"
#include "platform/ui/WindowStyles.h"
#include "platform/web/FakeWebBackend.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "webpages/IEDialog2.h"
#include "webpages/OneKeySetup.h"

extern char** environ;

namespace {

const CString kFolder = L"/opt/vexa/bin";

TEST(OneKeySetupTest, WhichAddressesAreLinks) {
    struct Case {
        const wchar_t* url;
        bool link;
        int field1;
        const wchar_t* field2;
        const wchar_t* field3;
        const wchar_t* field4;
        int field5;
    };
    const Case cases[] = {
        {L"http://s.test/a?VexaVirtualCameraOneKeySetup=7,名字,http://d.test/x/,setup.exe,3", true, 7,
         L"名字", L"http://d.test/x/", L"setup.exe", 3},
        // The fifth field is the rest, read as a number; commas inside it do not matter.
        {L"x:VexaVirtualCameraOneKeySetup=1,a,b,c,12,junk", true, 1, L"a", L"b", L"c", 12},
        {L"x:VexaVirtualCameraOneKeySetup=-2,,,,-5", true, -2, L"", L"", L"", -5},
        // Four commas and nothing behind them: field 5 is 0, an ordinary link.
        {L"http://s.test/VexaVirtualCameraOneKeySetup=7,a,b,c,", false, 0, L"", L"", L"", 0},
        {L"http://s.test/VexaVirtualCameraOneKeySetup=7,a,b,c,0", false, 0, L"", L"", L"", 0},
        {L"http://s.test/VexaVirtualCameraOneKeySetup=7,a,b,c", false, 0, L"", L"", L"", 0},
        {L"http://s.test/VexaVirtualCameraOneKeySetup=", false, 0, L"", L"", L"", 0},
        {L"http://s.test/page?x=1,2,3,4,5", false, 0, L"", L"", L"", 0},
        {L"http://s.test/vexavirtualcameraonekeysetup=7,a,b,c,3", false, 0, L"", L"", L"", 0},
    };
    for (const Case& c : cases) {
        OneKeySetupLink link;
        ASSERT_EQ(ParseOneKeySetupLink(c.url, &link), c.link) << CString(c.url).ToUtf8();
        if (!c.link) continue;
        EXPECT_EQ(link.field1, c.field1);
        EXPECT_EQ(link.field2, CString(c.field2));
        EXPECT_EQ(link.field3, CString(c.field3));
        EXPECT_EQ(link.field4, CString(c.field4));
        EXPECT_EQ(link.field5, c.field5);
    }
}

TEST(OneKeySetupTest, TheTargetIsAWebAddressAndOneFileInTheDownloadFolder) {
    struct Case {
        const wchar_t* prefix;
        const wchar_t* file;
        const wchar_t* address;  // null: refused
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"http://d.test/x/", L"setup.exe", L"http://d.test/x/setup.exe",
         L"/opt/vexa/bin/Download/setup.exe"},
        {L"https://d.test/", L"sub/dir/setup.exe", L"https://d.test/sub/dir/setup.exe",
         L"/opt/vexa/bin/Download/setup.exe"},
        {L"http://d.test/", L"a\\b", L"http://d.test/a\\b", L"/opt/vexa/bin/Download/b"},
        {L"http://d.test/", L"../x", L"http://d.test/../x", L"/opt/vexa/bin/Download/x"},
        {L"http://d.test/", L"..", nullptr, nullptr},
        {L"http://d.test/", L"x/", nullptr, nullptr},
        {L"http://d.test/", L"", nullptr, nullptr},
        {L"file:///etc/", L"passwd", nullptr, nullptr},
        {L"", L"http://d.test/setup.exe", L"http://d.test/setup.exe", L"/opt/vexa/bin/Download/setup.exe"},
        {L"javascript:", L"alert(1)", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        OneKeySetupLink link;
        link.field3 = c.prefix;
        link.field4 = c.file;
        CString address;
        CString path;
        const bool ok = OneKeySetupTarget(link, kFolder, &address, &path);
        ASSERT_EQ(ok, c.address != nullptr) << CString(c.file).ToUtf8();
        if (!ok) continue;
        EXPECT_EQ(address, CString(c.address));
        EXPECT_EQ(path, CString(c.path));
    }
}

std::string Hex(const BYTE* bytes, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

TEST(OneKeySetupTest, TheRecordLayoutByteByByte) {
    OneKeySetupLink link;
    link.field1 = 7;
    link.field2 = L"名字";
    link.field5 = -3;
    const OneKeySetupRecord record = BuildOneKeySetupRecord(0x00012345u, link, L"http://d.test/setup.exe",
                                                            L"/opt/vexa/bin/Download/setup.exe");
    ASSERT_EQ(record.size(), 884u);
    EXPECT_EQ(Hex(record.data(), 16),
              "01000000"
              "07000000"
              "45230100"
              "fdffffff");
    EXPECT_EQ(Hex(record.data() + 16, 5), "c3fbd7d600") << "the name in GBK, zero-terminated";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data()) + 116), "http://d.test/setup.exe");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data()) + 372),
              "/opt/vexa/bin/Download/setup.exe");
    // Empty texts leave their fields zero.
    const OneKeySetupRecord empty = BuildOneKeySetupRecord(1, OneKeySetupLink{}, L"", L"");
    for (std::size_t i = 16; i < empty.size(); ++i) ASSERT_EQ(empty[i], 0) << i;
}

TEST(OneKeySetupTest, LongTextsAreCutToTheirFieldsAtACharacterBoundary) {
    OneKeySetupLink link;
    link.field2 = CString(L'名', 60);  // 120 bytes in GBK: 49 characters fit before the terminator
    const CString address(L'a', 300);
    const CString path = CString(L"x") + CString(L'中', 300);  // 1 + 600 bytes
    const OneKeySetupRecord record = BuildOneKeySetupRecord(1, link, address, path);
    const char* bytes = reinterpret_cast<const char*>(record.data());
    EXPECT_EQ(std::strlen(bytes + 16), 98u);
    EXPECT_EQ(std::strlen(bytes + 116), 255u);
    EXPECT_EQ(std::strlen(bytes + 372), 511u) << "an odd start keeps the last whole character";
    EXPECT_EQ(text::GbkToWide(std::string(bytes + 372)), std::wstring(L"x") + std::wstring(255, L'中'));
}

// The downloader's stand-in in another process, with its output read line by line.
class OneKeyPeer {
public:
    OneKeyPeer() {
        int out[2];
        int in[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        char* argv[] = {const_cast<char*>(testing_support::BuildFile("ONEKEY_PEER")), nullptr};
        if (posix_spawn(&m_pid, testing_support::BuildFile("ONEKEY_PEER"), &actions, nullptr, argv,
                        environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(in[0]);
        m_out = ::fdopen(out[0], "r");
        m_in = in[1];
    }
    ~OneKeyPeer() {
        if (m_in >= 0) ::close(m_in);  // the peer ends when its input closes
        if (m_pid > 0) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        if (m_out) std::fclose(m_out);
    }
    OneKeyPeer(const OneKeyPeer&) = delete;
    OneKeyPeer& operator=(const OneKeyPeer&) = delete;
    pid_t Pid() const { return m_pid; }
    std::string ReadLine() {
        std::string text;
        char chunk[4096];
        while (m_out && std::fgets(chunk, sizeof chunk, m_out)) {
            text += chunk;
            if (text.back() == '\n') {
                text.pop_back();
                break;
            }
        }
        return text;
    }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    int m_in = -1;
};

class OneKeyDialogTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) m_oldRuntime = old;
        ASSERT_EQ(::chmod(m_runtime.path().c_str(), 0700), 0);
        ::setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
        sys::SetExecutablePathOverride(CString((m_folder.path() / "VexaVirtualCamera").string()));
        ASSERT_TRUE(m_parent.CreateEx(0, uitest::kClassName, L"parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400,
                                      500, nullptr, nullptr));
        m_panel = MakeWebPanel(&m_parent, L"http://s.test/panel", RECT{0, 0, 240, 400});
        ASSERT_NE(m_panel, nullptr);
        m_fake = m_fakes.Last();
        m_fake->DeliverAll();
        m_fake->ClearCalls();
    }
    void TearDown() override {
        m_panel.reset();
        m_parent.DestroyWindow();
        ui::StopPublishingWindows();
        sys::SetExecutablePathOverride(CString());
        if (m_oldRuntime) {
            ::setenv("XDG_RUNTIME_DIR", m_oldRuntime->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        UiTest::TearDown();
    }
    std::string FolderPath(const char* tail) const { return (m_folder.path() / tail).string(); }

    testing_support::TempDir m_runtime;
    testing_support::TempDir m_folder;
    std::optional<std::string> m_oldRuntime;
    web::FakeWebInstaller m_fakes;
    CWnd m_parent;
    std::unique_ptr<CIEDialog2> m_panel;
    web::FakeWebBackend* m_fake = nullptr;
};

TEST_F(OneKeyDialogTest, AnEmptyFifthFieldNavigatesNormally) {
    const std::string url = "http://s.test/go?VexaVirtualCameraOneKeySetup=7,名字,http://d.test/,setup.exe,";
    m_fake->QueuePageNavigation(url);
    m_fake->DeliverAll();
    EXPECT_EQ(m_fake->Location(), url);
    EXPECT_EQ(m_panel->LastOneKeySetup(), OneKeySetupResult::Nothing);
}

TEST_F(OneKeyDialogTest, ALinkSendsTheRecordToTheDownloadersWindowInAnotherProcess) {
    ASSERT_EQ(LoadResString(IDS_ONE_KEY_DOWNLOADER_TITLE), CString(L"Vexa视频客户端更新"));
    OneKeyPeer peer;
    ASSERT_GT(peer.Pid(), 0);
    ASSERT_EQ(peer.ReadLine(), "ready");

    const std::string url =
        "http://s.test/go?VexaVirtualCameraOneKeySetup=7,名字,http://d.test/x/,setup.exe,3";
    m_fake->QueuePageNavigation(url);
    m_fake->DeliverAll();
    EXPECT_EQ(m_fake->Calls(), std::vector<std::string>{"cancelled " + url});
    EXPECT_EQ(m_panel->LastOneKeySetup(), OneKeySetupResult::SentToWindow);

    OneKeySetupLink link;
    link.field1 = 7;
    link.field2 = L"名字";
    link.field5 = 3;
    const auto window = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(m_panel->m_hWnd));
    const OneKeySetupRecord expected = BuildOneKeySetupRecord(window, link, L"http://d.test/x/setup.exe",
                                                              CString(FolderPath("Download/setup.exe")));
    EXPECT_EQ(peer.ReadLine(), "copydata 1 884 " + Hex(expected.data(), expected.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(expected.data()) + 372),
              FolderPath("Download/setup.exe"));
}

TEST_F(OneKeyDialogTest, WithoutTheDownloaderNothingStartsAndTheNavigationIsStillCancelled) {
    const std::string url = "http://s.test/go?VexaVirtualCameraOneKeySetup=7,n,http://d.test/,setup.exe,3";
    m_fake->QueuePageNavigation(url);
    m_fake->DeliverAll();
    EXPECT_EQ(m_fake->Calls(), std::vector<std::string>{"cancelled " + url});
    EXPECT_EQ(m_panel->LastOneKeySetup(), OneKeySetupResult::Nothing);
    // A link that asks for a file outside the web is cancelled and starts nothing either.
    const std::string local = "http://s.test/go?VexaVirtualCameraOneKeySetup=7,n,file:///etc/,passwd,3";
    m_fake->QueuePageNavigation(local);
    m_fake->DeliverAll();
    EXPECT_EQ(m_panel->LastOneKeySetup(), OneKeySetupResult::Nothing);
    EXPECT_EQ(m_fake->Calls().back(), "cancelled " + local);
}

// Without the downloader's window the downloader program of the program folder is started, from an argument
// vector: the whole text is one argument, so that nothing in it is read by a shell.
TEST_F(OneKeyDialogTest, WithoutItsWindowTheDownloaderProgramGetsTheTextAsOneArgument) {
    const std::filesystem::path program = m_folder.path() / "Fetchel";
    const std::filesystem::path args = m_folder.path() / "Fetchel.args";
    testing_support::WriteFileBytes(program,
                                    "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$0.args.tmp\"\n"
                                    "mv \"$0.args.tmp\" \"$0.args\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string url =
        "http://s.test/go?VexaVirtualCameraOneKeySetup=7,a b;$(touch x),http://d.test/,set up.exe,3";
    m_fake->QueuePageNavigation(url);
    m_fake->DeliverAll();
    EXPECT_EQ(m_panel->LastOneKeySetup(), OneKeySetupResult::StartedProgram);
    // The program writes its arguments and ends; its file appears whole.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(args) && std::chrono::steady_clock::now() < end) {
        std::this_thread::yield();
    }
    ASSERT_TRUE(std::filesystem::exists(args));
    const auto window = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(m_panel->m_hWnd));
    EXPECT_EQ(testing_support::ReadFileBytes(args), "1|Vexa视频客户端更新," + std::to_string(window) +
                                                        ",7,3,a b;$(touch x),http://d.test/set up.exe," +
                                                        FolderPath("Download/set up.exe") + "|");
}

}  // namespace
