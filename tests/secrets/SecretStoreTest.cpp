// The secret store against a private Secret Service (its own bus and keyring, started for the test), and the
// null store that stands in where no service answers. Secrets never reach the log.
#include <stdio.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/PlatformLog.h"
#include "platform/secrets/SecretStore.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/SecretServiceServer.h"
#include "tests/common/TestSupport.h"

using secrets::SecretResult;
using testing_support::SecretServiceServer;
using testing_support::TempDir;

namespace {

// One captured message. The text is a std::string, so it copies the characters behind the pointer
// Capture is handed and can still be read after the logging call has returned.
struct LogLine {
    platform_log::Level level;
    std::string text;
};

// A local static is built on first use and outlives each test, so the free function Capture and
// the fixture can share one list.
std::vector<LogLine>& Lines() {
    static std::vector<LogLine> lines;
    return lines;
}

std::mutex& LinesLock() {
    static std::mutex lock;
    return lock;
}

// The sink is set as a plain function, with no object to carry state, so each line goes into the
// shared list. The lock covers lines logged from other threads.
void Capture(platform_log::Level level, const char* line) {
    std::lock_guard guard(LinesLock());
    Lines().push_back({level, line});
}

class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Lines().clear();
        // SetSink hands back the sink it replaces. TearDown must put that one back, or later tests
        // would go on logging into Capture.
        m_previous = platform_log::SetSink(Capture);
    }
    void TearDown() override { platform_log::SetSink(m_previous); }

    // Returns a copy made under the lock, so a caller can walk the lines while Capture adds more.
    static std::vector<LogLine> Logged() {
        std::lock_guard guard(LinesLock());
        return Lines();
    }

private:
    platform_log::Sink m_previous = nullptr;
};

// What the keyring holds for the account, read by the desktop's own command-line client.
std::string LookupWithSecretTool(const std::string& address, const std::string& account) {
    // The single quotes keep the shell from reading characters of the address or account as
    // syntax, so neither value may hold a single quote itself. Error output is dropped, so only
    // what the client prints as its answer is compared.
    const std::string command = "env DBUS_SESSION_BUS_ADDRESS='" + address +
                                "' secret-tool lookup account '" + account + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    // This text matches no stored secret, so the comparison fails and shows the reason.
    if (pipe == nullptr) return "(secret-tool did not start)";
    std::string out;
    char buffer[256];
    // The buffer is not null-terminated, so exactly n bytes are appended. A count of 0 means end
    // of output or a read error, and both end the loop.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST_F(SecretStoreTest, SecretsAreKeptPerAccountInTheSecretService) {
    VEXA_NEED_INSTALLED(SecretServiceServer::Installed(), "dbus-daemon or gnome-keyring-daemon");
    SecretServiceServer service;
    ASSERT_TRUE(service.Start()) << service.Failure();
    // Set before the store is opened, because the opening call takes no address.
    setenv("DBUS_SESSION_BUS_ADDRESS", service.Address().c_str(), 1);

    // Never the fallback: this must be the service's store.
    std::unique_ptr<secrets::ISecretStore> store = secrets::OpenServiceSecretStore();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->Persistent());

    // C3 A9 is one accented letter in UTF-8, so this secret also shows that bytes outside ASCII
    // come back unchanged.
    const std::string first = "s3cr\xC3\xA9t-one";
    const std::string second = "another secret";
    ASSERT_EQ(store->Store("alice@example.org", first, "Vexa account alice"), SecretResult::Ok);
    // Starts at a failure value, so reading Ok below proves that Lookup wrote it.
    SecretResult result = SecretResult::ServiceFailed;
    EXPECT_EQ(store->Lookup("alice@example.org", &result), first);
    EXPECT_EQ(result, SecretResult::Ok);
    if (std::system("command -v secret-tool > /dev/null") == 0) {
        EXPECT_EQ(LookupWithSecretTool(service.Address(), "alice@example.org"), first)
            << "kept by the keyring";
    }

    EXPECT_EQ(store->Lookup("bob@example.org", &result), std::nullopt) << "another account finds none";
    EXPECT_EQ(result, SecretResult::NotFound);

    // Storing again replaces; other accounts keep theirs.
    ASSERT_EQ(store->Store("bob@example.org", second, "Vexa account bob"), SecretResult::Ok);
    // From here both accounts hold the same secret. Clearing alice below must therefore go by
    // account, not by value, for bob's to survive.
    ASSERT_EQ(store->Store("alice@example.org", second, "Vexa account alice"), SecretResult::Ok);
    EXPECT_EQ(store->Lookup("alice@example.org"), second);
    EXPECT_EQ(store->Lookup("bob@example.org"), second);

    EXPECT_EQ(store->Clear("alice@example.org"), SecretResult::Ok);
    EXPECT_EQ(store->Lookup("alice@example.org", &result), std::nullopt) << "a cleared secret is gone";
    EXPECT_EQ(result, SecretResult::NotFound);
    EXPECT_EQ(store->Clear("alice@example.org"), SecretResult::NotFound);
    EXPECT_EQ(store->Lookup("bob@example.org"), second);

    // A fresh store finds what the first one left.
    EXPECT_EQ(secrets::OpenSecretStore()->Lookup("bob@example.org"), second);

    // The list reaches back to SetUp, so it covers storing, looking up and clearing alike.
    for (const LogLine& line : Logged()) {
        EXPECT_EQ(line.text.find(first), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(second), std::string::npos) << line.text;
    }
}

TEST_F(SecretStoreTest, WithoutABusTheNullStoreKeepsNothingAndSaysSo) {
    TempDir temp;
    // The socket path lies in a fresh folder where nothing is created, so connecting to it must
    // fail.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (temp / "no-bus").string()).c_str(), 1);
    unsetenv("DISPLAY");

    EXPECT_EQ(secrets::OpenServiceSecretStore(), nullptr);
    // Drops what the failed opening above logged, so the two lines counted below come from
    // OpenSecretStore alone.
    Lines().clear();
    std::unique_ptr<secrets::ISecretStore> store = secrets::OpenSecretStore();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->Persistent());
    const std::vector<LogLine> logged = Logged();
    ASSERT_EQ(logged.size(), 2u) << "why there is no service, then that nothing is remembered";
    EXPECT_EQ(logged[1].level, platform_log::Level::Warning);
    EXPECT_NE(logged[1].text.find("will not be remembered"), std::string::npos) << logged[1].text;

    EXPECT_EQ(store->Store("alice@example.org", "hunter2", "label"), SecretResult::NotKept);
    // Starts at Ok, so NotKept below can only come from Lookup.
    SecretResult result = SecretResult::Ok;
    EXPECT_EQ(store->Lookup("alice@example.org", &result), std::nullopt);
    EXPECT_EQ(result, SecretResult::NotKept);
    EXPECT_EQ(store->Clear("alice@example.org"), SecretResult::NotKept);
    EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << "nothing written";
    for (const LogLine& line : Logged()) EXPECT_EQ(line.text.find("hunter2"), std::string::npos);
}

TEST_F(SecretStoreTest, TheNullStoreOnItsOwn) {
    std::unique_ptr<secrets::ISecretStore> store = secrets::CreateNullSecretStore();
    EXPECT_FALSE(store->Persistent());
    EXPECT_EQ(store->Store("a", "b", "c"), SecretResult::NotKept);
    EXPECT_EQ(store->Lookup("a"), std::nullopt);
    EXPECT_EQ(store->Clear("a"), SecretResult::NotKept);
    // Neither making the null store nor using it logs anything. The warning in the test before
    // this one therefore belongs to OpenSecretStore.
    EXPECT_TRUE(Logged().empty());
}

}  // namespace
