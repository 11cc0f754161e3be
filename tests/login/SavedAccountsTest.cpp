// The login core: the saved-accounts file (layout, privacy, records), the digests in the secret store and
// the reading of the account server's reply.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "login/AccountCredentials.h"
#include "login/LoginState.h"
#include "login/SavedAccounts.h"
#include "platform/secrets/SecretStore.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/SecretServiceServer.h"
#include "tests/common/TestSupport.h"
#include "tests/login/LoginTestSupport.h"

using login_test::MemorySecretStore;
using testing_support::TempDir;

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

CString PathText(const std::filesystem::path& path) {
    return CString(path.string());
}

TEST(SavedAccountsFile, LayoutScrambleAndMarker) {
    const CString records = L"abcdefgh,|1,0;user2,|0,0;ijklmnopq,|1,1;";  // 40 units
    ASSERT_EQ(records.GetLength(), 40);
    const std::string bytes = EncodeSavedAccounts(records);
    ASSERT_EQ(bytes.size(), 108u);

    // Each unit is u ^ V ^ L, the marker units u ^ V only.
    const auto v = static_cast<std::uint16_t>(AccountsScrambleValue() & 0xFFFF);
    const auto unit = [&](std::size_t i) {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                          (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    EXPECT_EQ(unit(0), static_cast<std::uint16_t>(L'a' ^ v ^ 40));
    EXPECT_EQ(unit(40), static_cast<std::uint16_t>(AccountsFileMarker()[0] ^ v));
    EXPECT_EQ(unit(53), v) << "the marker's zero unit";
    EXPECT_EQ(std::wcslen(AccountsFileMarker()), 13u);

    CString back;
    ASSERT_TRUE(DecodeSavedAccounts(bytes, back));
    EXPECT_EQ(back, records);

    // The marker must match exactly; a file of only the marker is an empty record text.
    std::string broken = bytes;
    broken[bytes.size() - 4] ^= 1;
    EXPECT_FALSE(DecodeSavedAccounts(broken, back));
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_TRUE(DecodeSavedAccounts(EncodeSavedAccounts(CString()), back));
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_FALSE(DecodeSavedAccounts(bytes.substr(0, 27), back));

    // Text beyond the basic plane takes two units, as the file has always counted them.
    const CString wide = L"\U0001F600x,|0,0;";
    EXPECT_EQ(EncodeSavedAccounts(wide).size(), 2u * 9 + 28);
    ASSERT_TRUE(DecodeSavedAccounts(EncodeSavedAccounts(wide), back));
    EXPECT_EQ(back, wide);
}

TEST(SavedAccountsFile, WrittenPrivateAndReadOnlyWhenPrivate) {
    TempDir dir;
    const auto file = dir / "Users" / "DeFault" / "Information.dat";
    const CString records = L"anna,|1,1;";
    ASSERT_TRUE(WriteSavedAccounts(PathText(file), records));
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ReadBytes(file).size(), 2u * 10 + 28);
    EXPECT_EQ(ReadSavedAccounts(PathText(file)), records);
    // Nothing but the file is left in the folder (the temporary file was renamed).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);

    // Group or other bits: the file is ignored.
    for (mode_t mode : {0640u, 0604u, 0660u}) {
        ::chmod(file.c_str(), mode);
        EXPECT_TRUE(ReadSavedAccounts(PathText(file)).IsEmpty()) << std::oct << mode;
    }
    // Rewriting makes it private again.
    ASSERT_TRUE(WriteSavedAccounts(PathText(file), records));
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ReadSavedAccounts(PathText(file)), records);
    EXPECT_TRUE(ReadSavedAccounts(PathText(dir / "missing.dat")).IsEmpty());
}

TEST(SavedAccountsFile, AFileOfAnotherUserIsIgnored) {
    TempDir dir;
    const auto file = dir / "Information.dat";
    ASSERT_TRUE(WriteSavedAccounts(PathText(file), L"anna,|1,1;"));
    ASSERT_FALSE(ReadSavedAccounts(PathText(file)).IsEmpty());
    // A private file handed to another user (possible when the tests run as root), else root's own files.
    const uid_t other = ::geteuid() == 0 ? 65534 : 0;
    if (::chown(file.c_str(), other, static_cast<gid_t>(-1)) == 0) {
        EXPECT_EQ(ModeOf(file), 0600u);
        EXPECT_TRUE(ReadSavedAccounts(PathText(file)).IsEmpty());
    } else {
        EXPECT_TRUE(ReadSavedAccounts(L"/etc/passwd").IsEmpty()) << "owned by root";
    }
    // A symbolic link is not followed, even to a file of our own.
    ASSERT_TRUE(WriteSavedAccounts(PathText(dir / "own.dat"), L"anna,|1,1;"));
    std::filesystem::create_symlink(dir / "own.dat", dir / "link.dat");
    EXPECT_TRUE(ReadSavedAccounts(PathText(dir / "link.dat")).IsEmpty());
}

TEST(SavedAccountRecords, ParsingStopsAtTheFirstBrokenRecord) {
    struct Case {
        const wchar_t* text;
        std::size_t count;
    };
    const Case cases[] = {
        {L"a,d1|1,0;b,|0,1;", 2},
        {L"a,d1|1,0;broken;b,|0,1;", 1},
        {L"a,d1|1,0;nocomma|0,0;b,|0,1;", 1},
        {L"a,d1|1,0;b,|x,1;c,|0,0;", 1},
        {L"a,d1|1,0", 0},
        {L"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseAccountRecords(c.text).size(), c.count) << CString(c.text).ToUtf8();

    const auto accounts = ParseAccountRecords(L"Anna,0123|1,1;bob,|0,0;");
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].user, CString(L"Anna"));
    EXPECT_EQ(accounts[0].password, CString(L"0123"));
    EXPECT_EQ(accounts[0].remember, 1);
    EXPECT_EQ(accounts[0].autoLogin, 1);
    EXPECT_EQ(FindSavedAccount(accounts, L"ANNA"), &accounts[0]);
    EXPECT_EQ(FindSavedAccount(accounts, L"carl"), nullptr);
}

TEST(SavedAccountRecords, TheLoggedInAccountGoesFirst) {
    const auto saved = ParseAccountRecords(L"anna,|1,0;bob,|0,0;");
    SavedAccount current{L"bob", L"", 1, 1};
    EXPECT_EQ(BuildAccountsText(saved, current), CString(L"bob,|1,1;anna,|1,0;"));
    // A name differing in case is another account: both records stay, the typed one first.
    current = {L"Anna", L"", 0, 0};
    EXPECT_EQ(BuildAccountsText(saved, current), CString(L"Anna,|0,0;anna,|1,0;bob,|0,0;"));
    EXPECT_EQ(BuildAccountsText({}, current), CString(L"Anna,|0,0;"));
}

TEST(SavedAccountRecords, NamesThatWouldSplitARecordAreRefused) {
    for (const wchar_t* name : {L"a|b", L"a,b", L"a;b", L"", L"|"}) EXPECT_FALSE(IsStorableAccountName(name));
    for (const wchar_t* name : {L"anna", L"用户 1", L"a.b@c"}) EXPECT_TRUE(IsStorableAccountName(name));
}

TEST(AccountCredentialsTest, DigestsLiveInTheStoreNeverInTheFile) {
    TempDir dir;
    const CString file = PathText(dir / "Information.dat");
    MemorySecretStore store;
    AccountCredentials credentials(store);
    EXPECT_TRUE(credentials.Remembers());

    const CString digest = L"0123456789abcdef0123456789abcdef";
    EXPECT_TRUE(credentials.Store(L"anna", digest));
    EXPECT_EQ(store.secrets["anna"], digest.ToUtf8());
    EXPECT_EQ(credentials.Lookup(L"anna"), digest);
    EXPECT_TRUE(credentials.Lookup(L"Anna").IsEmpty()) << "keyed by the name as typed";
    credentials.Clear(L"anna");
    EXPECT_TRUE(store.secrets.empty());
    EXPECT_TRUE(credentials.Lookup(L"anna").IsEmpty());

    // An older file holding digests: they move into the store and the file is rewritten blank.
    ASSERT_TRUE(WriteSavedAccounts(file, L"anna," + digest + L"|1,1;bob,fedcba|0,0;"));
    const auto accounts = credentials.LoadAccounts(file);
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_TRUE(accounts[0].password.IsEmpty());
    EXPECT_EQ(store.secrets["anna"], digest.ToUtf8());
    EXPECT_EQ(store.secrets.count("bob"), 0u) << "a digest without the remember flag is only dropped";
    EXPECT_EQ(ReadSavedAccounts(file), CString(L"anna,|1,1;bob,|0,0;"));
    EXPECT_EQ(ReadBytes(dir / "Information.dat").find("0123"), std::string::npos);

    // With the null store nothing is kept, and the digest still leaves the file.
    auto nullStore = secrets::CreateNullSecretStore();
    AccountCredentials forgetful(*nullStore);
    EXPECT_FALSE(forgetful.Remembers());
    ASSERT_TRUE(WriteSavedAccounts(file, L"anna," + digest + L"|1,1;"));
    EXPECT_TRUE(forgetful.LoadAccounts(file)[0].password.IsEmpty());
    EXPECT_EQ(ReadSavedAccounts(file), CString(L"anna,|1,1;"));
    EXPECT_FALSE(forgetful.Store(L"anna", digest));
    EXPECT_TRUE(forgetful.Lookup(L"anna").IsEmpty());
}

TEST(AccountCredentialsTest, RoundTripThroughAPrivateSecretService) {
    using testing_support::SecretServiceServer;
    VEXA_NEED_INSTALLED(SecretServiceServer::Installed(), "dbus-daemon or gnome-keyring-daemon");
    SecretServiceServer service;
    ASSERT_TRUE(service.Start()) << service.Failure();
    const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = previous ? previous : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", service.Address().c_str(), 1);
    {
        std::unique_ptr<secrets::ISecretStore> store = secrets::OpenServiceSecretStore();
        ASSERT_NE(store, nullptr);
        AccountCredentials credentials(*store);
        EXPECT_TRUE(credentials.Remembers());
        const CString digest = L"00112233445566778899aabbccddeeff";
        EXPECT_TRUE(credentials.Store(L"anna", digest));
        EXPECT_TRUE(credentials.Store(L"Anna", L"ffeeddccbbaa99887766554433221100"));
        EXPECT_EQ(credentials.Lookup(L"anna"), digest);
        credentials.Clear(L"anna");
        EXPECT_TRUE(credentials.Lookup(L"anna").IsEmpty());
        EXPECT_FALSE(credentials.Lookup(L"Anna").IsEmpty()) << "the case-different account keeps its own";
    }
    if (previous)
        setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(LoginReply, ParsedIntoTheLoginState) {
    struct Case {
        const wchar_t* reply;
        int result;
        int loggedIn;
        int vip;
        const wchar_t* nickname;  // null: unchanged ("before")
    };
    const Case cases[] = {
        {L"1;0;Nick", kLoginReplyOk, 1, 0, L"Nick"},
        {L"1;1;Nick more", kLoginReplyOk, 1, 1, L"Nick"},
        {L"0;0;x", kLoginReplyRefused, 0, 0, L"x"},
        {L"1;x;Nick", kLoginReplyRefused, 0, 0, nullptr},
        {L"", kLoginReplyEmpty, 0, 5, nullptr},
        {L"1;0;", kLoginReplyRefused, 0, 0, nullptr},
        {L"no separator", kLoginReplyRefused, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        LoginState state;
        state.loggedIn = 1;
        state.vip = 5;
        state.nickname = L"before";
        EXPECT_EQ(ParseLoginReply(c.reply, state), c.result) << CString(c.reply).ToUtf8();
        EXPECT_EQ(state.loggedIn, c.loggedIn) << CString(c.reply).ToUtf8();
        EXPECT_EQ(state.vip, c.vip) << CString(c.reply).ToUtf8();
        EXPECT_EQ(state.nickname, CString(c.nickname ? c.nickname : L"before")) << CString(c.reply).ToUtf8();
    }
    LoginState state;
    const CString longNick(L'n', 40);
    EXPECT_EQ(ParseLoginReply(L"1;0;" + longNick, state), kLoginReplyOk);
    EXPECT_EQ(state.nickname, CString(L'n', 30));
}

}  // namespace
