// Local sockets and the user's runtime folder: the peer's user id as the kernel reports it (with a peer of
// another user when the test runs as root), the socket file's place and mode, and which runtime folders are
// trusted.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/sys/RuntimeFolder.h"
#include "platform/sys/UnixSocket.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

TEST(UnixSocketTest, PeerUidIsTheConnectingUser) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    sys::UnixSocket a(fds[0]);
    sys::UnixSocket b(fds[1]);
    pid_t pid = 0;
    EXPECT_TRUE(sys::PeerHasUid(a.Fd(), ::getuid(), &pid));
    EXPECT_EQ(pid, ::getpid());
    EXPECT_FALSE(sys::PeerHasUid(a.Fd(), ::getuid() + 1));
    EXPECT_FALSE(sys::PeerHasUid(-1, ::getuid()));
}

TEST(UnixSocketTest, APeerOfAnotherUserIsToldApart) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    testing_support::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string path = (dir / "s.sock").string();
    sys::UnixSocket listener = sys::UnixSocket::Listen(path);
    ASSERT_TRUE(listener.IsValid());
    ASSERT_EQ(::chmod(path.c_str(), 0777), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) _exit(2);
        bool refused = false;
        sys::UnixSocket socket = sys::UnixSocket::Connect(path, &refused);
        char byte = 1;
        _exit(socket.IsValid() && socket.WriteAll(&byte, 1) ? 0 : 3);
    }
    sys::UnixSocket accepted = listener.Accept();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(accepted.IsValid());
    EXPECT_FALSE(sys::PeerHasUid(accepted.Fd(), ::getuid()));
    EXPECT_TRUE(sys::PeerHasUid(accepted.Fd(), kNobody));
}

// A listener that takes no connections lets its queue fill: connecting with a time-out then fails with
// ERROR_TIMEOUT instead of waiting for room for good, and succeeds again once a connection is taken.
TEST(UnixSocketTest, ConnectingToAFullQueueFailsAfterTheTimeOut) {
    testing_support::TempDir dir;
    const std::string path = (dir / "full.sock").string();
    sys::UnixSocket listener = sys::UnixSocket::Listen(path);
    ASSERT_TRUE(listener.IsValid());
    std::vector<sys::UnixSocket> queued;
    for (int i = 0; i < 64; ++i) {
        bool refused = false;
        sys::UnixSocket socket = sys::UnixSocket::Connect(path, &refused, 20);
        if (!socket.IsValid()) {
            EXPECT_FALSE(refused);
            EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
            break;
        }
        queued.push_back(std::move(socket));
    }
    ASSERT_LT(queued.size(), 64u) << "the queue never filled";
    ASSERT_FALSE(queued.empty());
    sys::UnixSocket taken = listener.Accept();
    ASSERT_TRUE(taken.IsValid());
    bool refused = false;
    sys::UnixSocket again = sys::UnixSocket::Connect(path, &refused, 20);
    ASSERT_TRUE(again.IsValid()) << "no room after a connection was taken";
    // The time-out was for connecting only: writes on the sockets wait as long as they need.
    for (const sys::UnixSocket* socket : {&queued.front(), &again}) {
        timeval sendTimeout{1, 1};
        socklen_t length = sizeof sendTimeout;
        ASSERT_EQ(::getsockopt(socket->Fd(), SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, &length), 0);
        EXPECT_EQ(sendTimeout.tv_sec, 0);
        EXPECT_EQ(sendTimeout.tv_usec, 0);
    }
}

// A peer that reads nothing: a bounded write gives up with ERROR_TIMEOUT instead of waiting for it for ever.
TEST(UnixSocketTest, ABoundedWriteGivesUpOnAPeerThatReadsNothing) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    sys::UnixSocket writer(fds[0]);
    sys::UnixSocket reader(fds[1]);
    const std::string block(64 * 1024, 'x');
    // The bound only keeps a broken build from writing for ever.
    int written = 0;
    while (written < 1000 && writer.WriteAllWithin(block.data(), block.size(), 50)) ++written;
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_LT(written, 1000);
    // What went out before is there to read.
    char byte = 0;
    ASSERT_TRUE(reader.ReadAll(&byte, 1));
    EXPECT_EQ(byte, 'x');
}

TEST(UnixSocketTest, ListenMakesAPrivateSocketAndReplacesOnlyStaleSockets) {
    testing_support::TempDir dir;
    const std::string path = (dir / "w.sock").string();
    {
        sys::UnixSocket first = sys::UnixSocket::Listen(path);
        ASSERT_TRUE(first.IsValid());
        struct stat info {};
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    // The first owner went without removing its file: a stale socket, which nobody answers.
    bool refused = false;
    EXPECT_FALSE(sys::UnixSocket::Connect(path, &refused).IsValid());
    EXPECT_TRUE(refused);
    sys::UnixSocket second = sys::UnixSocket::Listen(path);
    ASSERT_TRUE(second.IsValid());
    EXPECT_TRUE(sys::UnixSocket::Connect(path, &refused).IsValid());

    const std::string plain = (dir / "plain").string();
    testing_support::WriteFileBytes(plain, "data");
    EXPECT_FALSE(sys::UnixSocket::Listen(plain).IsValid());
    EXPECT_EQ(testing_support::ReadFileBytes(plain), "data");
    EXPECT_FALSE(sys::UnixSocket::Listen((dir / std::string(120, 'n')).string()).IsValid());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

class RuntimeFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old) m_old = old;
        m_hadOld = old != nullptr;
    }
    void TearDown() override {
        if (m_hadOld) {
            ::setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }
    std::string m_old;
    bool m_hadOld = false;
};

TEST_F(RuntimeFolderTest, UsesOnlyFoldersThatAreSafelyTheUsers) {
    testing_support::TempDir privateDir;
    ASSERT_EQ(::chmod(privateDir.path().c_str(), 0700), 0);
    testing_support::TempDir openDir;
    ASSERT_EQ(::chmod(openDir.path().c_str(), 0755), 0);
    const std::string fallback = "/tmp/vexa-runtime-" + std::to_string(::getuid()) + "/vexa";

    struct Case {
        const char* name;
        const char* xdg;  // null: unset
        std::string expected;
    };
    const Case cases[] = {
        {"a private folder", privateDir.path().c_str(), privateDir.path().string() + "/vexa"},
        {"a folder others may enter", openDir.path().c_str(), fallback},
        {"a relative path", "relative/folder", fallback},
        {"unset", nullptr, fallback},
    };
    for (const Case& c : cases) {
        if (c.xdg) {
            ::setenv("XDG_RUNTIME_DIR", c.xdg, 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        const std::string folder = sys::ProgramRuntimeFolder();
        EXPECT_EQ(folder, c.expected) << c.name;
        EXPECT_TRUE(sys::IsPrivateFolder(folder)) << c.name;
    }
}

TEST_F(RuntimeFolderTest, ALinkOrAnOpenFolderInPlaceOfTheProgramFolder) {
    testing_support::TempDir runtime;
    ASSERT_EQ(::chmod(runtime.path().c_str(), 0700), 0);
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    testing_support::TempDir elsewhere;
    const fs::path program = runtime / "vexa";

    // A link is never followed, even to a folder of this user.
    fs::create_directory_symlink(elsewhere.path(), program);
    SetLastError(0);
    EXPECT_EQ(sys::ProgramRuntimeFolder(), "");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    fs::remove(program);

    // A folder of this user made under a looser mode is narrowed.
    fs::create_directory(program);
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    EXPECT_EQ(sys::ProgramRuntimeFolder(), program.string());
    EXPECT_TRUE(sys::IsPrivateFolder(program.string()));
}

}  // namespace
