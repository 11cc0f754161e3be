/*
 * Checks a settings store that keeps its values in ini files and a few folders in the registry. A
 * test usually writes ini text by hand, builds a new store through Fresh, Loaded or LoadedAs, and
 * compares the getters, the raw ini values and the registry with what it expects. The store is a
 * process-wide singleton, so a pointer taken before one of those helpers is dead afterwards. Tests
 * over whole kinds of keys define macros and then include the key list, which expands them per
 * key. The last tests cover the change hook and a kill during a save.
 */
#include "core/UserSettings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/IniFile.h"
#include "core/Logger.h"
#include "core/RegistryFunctions.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Profile.h"
#include "platform/sys/Registry.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AppFolder;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Turns a path into the program's string type. U below goes the other way, to UTF-8, so that
// comparisons use plain strings and failures print readable text.
CString W(const fs::path& path) {
    return CString(path.string().c_str());
}
std::string U(const CString& text) {
    return text.ToUtf8();
}

// The value of a key as the file holds it, or "<missing>".
std::string IniValue(const fs::path& ini, const wchar_t* key, const wchar_t* section = L"General") {
    CString value;
    // The marker tells an absent key apart from one that is stored with an empty value.
    if (!profile::ReadString(W(ini), section, key, value)) return "<missing>";
    return U(value);
}

std::string RegValue(HKEY root, const wchar_t* name) {
    // The marker remains if the read finds nothing to put in its place.
    CString value(L"<missing>");
    RegReadString(root, L"Software\\ZAQOVI", name, value);
    return U(value);
}

// Tells how a value is stored, not what it holds. An absent key or value gives REG_NONE.
DWORD RegType(HKEY root, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, L"Software\\ZAQOVI", 0, KEY_READ, &key) != 0) return REG_NONE;
    DWORD type = REG_NONE;
    DWORD bytes = 0;
    // With no data buffer the query reports only the type and the size.
    RegQueryValueEx(key, name, nullptr, &type, nullptr, &bytes);
    RegCloseKey(key);
    return type;
}

// Creates the key if it does not exist, so a test can plant a value before the store has ever run.
// It must return void, because the ASSERT macros leave the function with a bare return.
void SetRegString(HKEY root, const wchar_t* name, const CString& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(root, L"Software\\ZAQOVI", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              0);
    // The size is in bytes and includes the terminator: "Users" has 5 characters, so it takes 6
    // times the width of wchar_t.
    const auto bytes = static_cast<DWORD>((value.GetLength() + 1) * sizeof(wchar_t));
    ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()), bytes),
              0);
    RegCloseKey(key);
}

// Gives each test its own program folder, media folders and media-folder settings. The registry
// and the store outlive a single test, so SetUp and TearDown clear them.
class UserSettingsTest : public ::testing::Test {
protected:
    UserSettingsTest() {
        // The desktop's names of the user's media folders, this fixture's own (the process's file is put back
        // at the end).
        m_userDirs = fs::path(std::getenv("XDG_CONFIG_HOME")) / "user-dirs.dirs";
        // Read before the overwrite below, so the destructor can put the same bytes back.
        m_savedUserDirs = ReadFileBytes(m_userDirs);
        // The folders have names the program could not arrive at by itself. A test that finds
        // photos in "Bilder" therefore shows that this file was read.
        WriteFileBytes(m_userDirs, "XDG_PICTURES_DIR=\"" + Pictures().string() + "\"\nXDG_VIDEOS_DIR=\"" +
                                       Videos().string() + "\"\nXDG_MUSIC_DIR=\"" + Music().string() +
                                       "\"\n");
    }
    ~UserSettingsTest() override { WriteFileBytes(m_userDirs, m_savedUserDirs); }

    // Also called by hand inside tests that loop over cases, to forget the folders the case before
    // had registered.
    void SetUp() override {
        // The per-user registry outlives a test when several run in one process; start from an empty key.
        HKEY key = nullptr;
        // Only the per-user key is cleared. A test that sets a machine-wide value has to handle it
        // itself.
        if (RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\ZAQOVI", 0, KEY_ALL_ACCESS, &key) == 0) {
            for (const wchar_t* name : {L"SongListPath", L"MyPhotoPath", L"OutPutPath"})
                RegDeleteValue(key, name);
            RegCloseKey(key);
        }
    }
    // The store is dropped here, while the fixture's folders still exist, and the clock is put
    // back for tests that do not drive it.
    void TearDown() override {
        UserSettings::Release();
        sys::Clock::SetReal();
    }

    // A brand-new store, as after a restart.
    UserSettings* Fresh() {
        // Instance would otherwise return the store already in memory, and nothing would be read
        // anew. Pointers from earlier calls are invalid from here on.
        UserSettings::Release();
        return UserSettings::Instance();
    }
    UserSettings* Loaded() {
        UserSettings* settings = Fresh();
        settings->Load();
        return settings;
    }
    // The name and the login are set before Load, because Load uses them to decide which ini to
    // read and where the user's folder is.
    UserSettings* LoadedAs(const CString& user) {
        UserSettings* settings = Fresh();
        settings->SetUserName(user);
        settings->SetLoggedIn(1);
        settings->Load();
        return settings;
    }

    fs::path Root() const { return m_app.root(); }
    fs::path Pictures() const { return m_media / "Bilder"; }
    fs::path Videos() const { return m_media / "Filme"; }
    fs::path Music() const { return m_media / "Musik"; }
    CString ExeFolder() const { return W(m_app.bin()); }
    // Beside the executable; holds the values shared by everyone, such as AUTOCHECK. UserIni below
    // is one user's file, and "DeFault" is the folder used while nobody is logged in.
    fs::path ExeIni() const { return m_app.bin() / "VexaVirtualCamera.ini"; }
    fs::path UserIni(const std::string& user = "DeFault") const {
        return Root() / "Users" / user / "VexaVirtualCamera.ini";
    }

    AppFolder m_app;
    TempDir m_media;
    fs::path m_userDirs;
    std::string m_savedUserDirs;
};

// Every plain key holds its table default, as the constructor sets it and as Load reads a missing key.
void ExpectTableDefaults(const UserSettings& s, const CString& exeFolder, const char* when) {
// Each macro turns one kind of key into one check, and the include at the end expands them for the
// whole list. The key's name is turned into text, so a failure says which key is wrong.
#define SETTINGS_FLAG(key, def) EXPECT_EQ(s.Get##key(), def) << #key << " " << when;
#define SETTINGS_INT(key, def) EXPECT_EQ(s.Get##key(), def) << #key << " " << when;
#define SETTINGS_STRING(key, def) EXPECT_EQ(U(s.Get##key()), U(CString(def))) << #key << " " << when;
// The default is a path built from the program's folder, so only the part after that folder stands
// in the key list.
#define SETTINGS_EXE_STRING(key, suffix) \
    EXPECT_EQ(U(s.Get##key()), U(exeFolder + suffix)) << #key << " " << when;
// Left empty: these folders get their defaults from Load, not from the table, and the tests below
// check them one by one.
#define SETTINGS_FOLDER(key)
#define DESK_FLAG(key, def) EXPECT_EQ(s.Get##key(), def) << #key << " " << when;
#define DESK_INT(key) EXPECT_EQ(s.Get##key(), 0) << #key << " " << when;
#define DESK_STRING(key) EXPECT_TRUE(s.Get##key().IsEmpty()) << #key << " " << when;
#include "core/SettingsKeys.def"
}

// Covers a first start with no ini present: the table defaults, the folders derived by Load, which
// folders are made and which are not, and what the first Save puts into which file.
TEST_F(UserSettingsTest, FirstStartWithoutIniFilesGivesDefaultsAndMakesTheFolders) {
    // Checked before and after Load, since defaults come from two places: the constructor and the
    // reading of an absent key.
    ExpectTableDefaults(*Fresh(), ExeFolder(), "after construction");
    UserSettings* s = Loaded();
    ExpectTableDefaults(*s, ExeFolder(), "after Load");

    // Defaults as documented for the keys, so that a slip in the key table shows.
    struct IntCase {
        // The getters return int or UINT. Widening both sides to long long lets one table hold -1
        // and 16777215 without sign trouble.
        const char* key;
        long long actual;
        long long expected;
    };
    // These numbers are written out on purpose. The check above takes its expectation from the
    // same key list as the store and would agree with a wrong entry there.
    const IntCase ints[] = {
        {"MixerFirstType", s->GetMixerFirstType(), -1},
        {"SnowingThreshold", s->GetSnowingThreshold(), 80},
        {"EnableShowVscapOutput", s->GetEnableShowVscapOutput(), 1},
        {"FocusHor", s->GetFocusHor(), 100},
        {"EnableyClr", s->GetEnableyClr(), 16777215},
        {"DigImageThreshold", s->GetDigImageThreshold(), 25},
        {"DoubleImageHorizontal", s->GetDoubleImageHorizontal(), 200},
        {"DoubleImageMode", s->GetDoubleImageMode(), 1},
        {"DoubleMute", s->GetDoubleMute(), 1},
        {"MutliChannelMinSize", s->GetMutliChannelMinSize(), 50},
        {"FilterWhitening", s->GetFilterWhitening(), 45},
        {"FilterChin", s->GetFilterChin(), 8},
        {"MicCompressorOutput", s->GetMicCompressorOutput(), 18},
        {"MicDelay_CDtotalTime", s->GetMicDelay_CDtotalTime(), 10},
        {"MicDelay_interTime", s->GetMicDelay_interTime(), 17},
        {"MicReverb_KTVWetDb", s->GetMicReverb_KTVWetDb(), 20},
        {"MicBBEHight", s->GetMicBBEHight(), 3},
        {"SoundEffectVolumeValue", s->GetSoundEffectVolumeValue(), 60},
        {"FontType", s->GetFontType(), 56},
        {"TranSpeed", s->GetTranSpeed(), 30},
        {"LyricFontType", s->GetLyricFontType(), 7},
        {"LyricScrollColor", s->GetLyricScrollColor(), 14877444},
        {"LyricDoubleLine", s->GetLyricDoubleLine(), 2},
        {"LyricBordeAlpha", s->GetLyricBordeAlpha(), 196},
        {"RecordScreenKeyValue", s->GetRecordScreenKeyValue(), 83},
        {"ExitFullScreenKeyValue", s->GetExitFullScreenKeyValue(), 27},
        {"Close2Minimize", s->GetClose2Minimize(), 1},
        {"AUTOCHECK", s->GetAUTOCHECK(), 0},
        {"DeskInit", s->GetDeskInit(), 1},
        {"DeskWndWidth", s->GetDeskWndWidth(), 0},
        {"TextEffectOn (runtime)", s->GetTextEffectOn(), 1},
        {"SetColorHue (runtime)", s->GetSetColorHue(), 180},
        {"ImgFilterAlpha (runtime)", s->GetImgFilterAlpha(), 50},
    };
    for (const IntCase& c : ints) EXPECT_EQ(c.actual, c.expected) << c.key;
    EXPECT_EQ(U(s->GetMicReverbIRSelect()), "HIFI");
    EXPECT_EQ(U(s->GetMicEQSettingCopy()), "0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(U(s->GetLyricStrFontType()), "黑体");
    EXPECT_EQ(U(s->GetRecordScreenShortCutKey()), "Alt + A");
    EXPECT_EQ(U(s->GetExitFullScreenShortCutKey()), "Esc");
    EXPECT_EQ(U(s->GetEnableyBGPath()), (m_app.bin() / "videowait.gif").string());
    EXPECT_EQ(U(s->GetImgFilterMask()), "经典lomo.jpg");
    // No scene has been captured yet, so the pointer is null until the first SetDigImageCapBG.
    EXPECT_EQ(s->GetDigImageCapBG(), nullptr);

    // Users' folders lie beside "bin"; nobody is logged in, so everything goes to the default user's folder.
    const fs::path users = Root() / "Users";
    // Despite its name this value holds the folder that contains the users' folders, and other
    // paths are formed from it.
    EXPECT_EQ(U(s->GetSongListPath()), users.string());
    // Songs, lyrics, photos and recordings go to the user's own media folders, as the desktop names them.
    EXPECT_EQ(U(s->GetDownloadSongPath()), (Music() / "Songs").string());
    EXPECT_EQ(U(s->GetDownloadLyricPath()), (Music() / "Lyrics").string());
    EXPECT_EQ(U(s->GetMyPhotoPath()), Pictures().string());
    EXPECT_EQ(U(s->GetOutPutPath()), Videos().string());
    // The category folders lie under the program's own folder, unlike the media folders above.
    EXPECT_EQ(U(s->GetEffectPath()), (m_app.bin() / "Effect/cartoon").string());
    EXPECT_EQ(U(s->GetLightPath()), (m_app.bin() / "Effect/light").string());
    EXPECT_EQ(U(s->GetEffectBasePath()), (m_app.bin() / "MagicFace/MaskEffect").string());
    EXPECT_EQ(U(s->GetHistoryKtvLstPath()), (m_app.bin() / "HistoryKtvLst.dat").string());
    EXPECT_EQ(U(s->GetFaceXmlPath()), (m_app.bin() / "MagicFace/face.xml").string());
    EXPECT_EQ(U(s->GetEfcLstPath()), (users / "EfcLst.dat").string());
    EXPECT_EQ(U(s->GetEmoTab3LstPath()), (users / "EmoTab3Lst.dat").string());
    EXPECT_EQ(U(s->GetMscTab4LstPath()), (users / "MscTab4Lst.dat").string());
    EXPECT_EQ(U(s->GetEmoPsnEfcLstPath()), (users / "EmoPsnEfcLst.dat").string());
    EXPECT_EQ(U(s->GetFlashFilter()), "*.SWF;*.PKG");
    EXPECT_EQ(U(s->GetCartoonFilter()),
              "*.GIF;*.PKG;*.JPG;*.BMP;*.TGA;*.JPEG;*.JPE;*.JFIF;*.TIF;*.TIFF;*.PNG;*.EFC;*.SWF");
    EXPECT_EQ(U(s->GetFrameFilter()),
              "*.GIF;*.PKG;*.JPG;*.BMP;*.TGA;*.JPEG;*.JPE;*.JFIF;*.TIF;*.TIFF;*.PNG;*.SWF");

    for (const fs::path& folder :
         {Music() / "Songs", Music() / "Lyrics", Pictures(), Videos(), m_app.bin() / "Effect/cartoon",
          m_app.bin() / "Effect/frame", m_app.bin() / "Effect/other", m_app.bin() / "Effect/emo/tab1",
          m_app.bin() / "Effect/emo/tab4", m_app.bin() / "Effect/sound/tab2",
          m_app.bin() / "MagicFace/MaskEffect"}) {
        // Load itself has made these folders; the test created none of them.
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
    // The lyric, photo and output folders are not made in the program's own folder.
    for (const fs::path& folder :
         {m_app.bin() / "MyPhotos", users / "DeFault/MyPhotos", users / "DeFault/Output",
          users / "DeFault/Download/Lyrics", users / "DeFault/Download/Songs"}) {
        EXPECT_FALSE(fs::exists(folder)) << folder;
    }

    // Load alone writes no ini. The file appears with the first Save.
    EXPECT_FALSE(fs::exists(UserIni()));
    s->Save();
    EXPECT_EQ(IniValue(UserIni(), L"SnowingThreshold"), "80");
    // Stored without the program's folder: "bin/Effect/cartoon" under the root becomes
    // "/Effect/cartoon", so the setting still fits when the program is moved.
    EXPECT_EQ(IniValue(UserIni(), L"EffectPath"), "/Effect/cartoon");
    EXPECT_EQ(IniValue(UserIni(), L"EffectNumber"), "0");
    // AUTOCHECK goes to the executable's ini and the other keys to the user's. The next line
    // checks that nothing leaks the other way.
    EXPECT_EQ(IniValue(ExeIni(), L"AUTOCHECK"), "0");
    EXPECT_EQ(IniValue(ExeIni(), L"SnowingThreshold"), "<missing>");
}

// Load registers three folders. The users folder is kept relative while it lies inside the program
// folder; photos and output are written as full paths.
TEST_F(UserSettingsTest, LoadWritesTheUsersFolderAndTheFinalFoldersToTheRegistry) {
    UserSettings* s = Loaded();
    // The users folder lies inside the program folder and is kept relative to it.
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, L"SongListPath"), "Users");
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, L"MyPhotoPath"), U(s->GetMyPhotoPath()));
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, L"OutPutPath"), U(s->GetOutPutPath()));
    for (const wchar_t* name : {L"SongListPath", L"MyPhotoPath", L"OutPutPath"}) {
        // All three are expandable strings, even when the text contains nothing to expand.
        EXPECT_EQ(RegType(HKEY_CURRENT_USER, name), REG_EXPAND_SZ) << U(CString(name));
    }

    // A users folder already registered wins over everything else.
    TempDir elsewhere;
    // Does not exist yet. Load must make it, which the directory check below shows.
    const fs::path registered = elsewhere / "shared users";
    SetRegString(HKEY_CURRENT_USER, L"SongListPath", W(registered));
    s = Loaded();
    EXPECT_EQ(U(s->GetSongListPath()), registered.string());
    EXPECT_TRUE(fs::is_directory(registered));
    // Outside the program folder there is nothing to be relative to, so the full path is kept.
    EXPECT_EQ(RegValue(HKEY_CURRENT_USER, L"SongListPath"), registered.string());
}

// The machine-wide MainRun value names the installed program, and the users folder goes beside
// that program's "bin". Without a usable "bin" in the path, the folder beside the running
// program's own "bin" is used.
TEST_F(UserSettingsTest, InstalledProgramPathDecidesTheUsersFolder) {
    TempDir install;
    const std::string base = install.path().string();
    struct Case {
        const char* name;
        std::string mainRun;  // empty: no value
        std::string expected;
    };
    const Case cases[] = {
        // The part before the first "bin" folder keeps its "/", so two separators meet before Users.
        {"bin folder", base + "/x/bin/VexaVirtualCamera", base + "/x//Users"},
        {"bin folder in capitals", base + "/y/BIN/VexaVirtualCamera", base + "/y//Users"},
        {"first of two bin folders", base + "/bin/z/bin/VexaVirtualCamera", base + "//Users"},
        {"quoted", "\"" + base + "/q/bin/VexaVirtualCamera\"", base + "/q//Users"},
        {"bin only inside a longer name", base + "/cabin/VexaVirtualCamera", (Root() / "Users").string()},
        {"no value", "", (Root() / "Users").string()},
    };
    for (const Case& c : cases) {
        // Clears the users folder registered by the case before. A registered folder takes
        // precedence, and each later case would otherwise report the first one's result.
        SetUp();
        if (!c.mainRun.empty()) {
            SetRegString(HKEY_LOCAL_MACHINE, L"MainRun", CString(c.mainRun.c_str()));
        } else {
            // The machine-wide value is not cleared by SetUp, so the case without a value has to
            // delete what the cases before it left.
            HKEY key = nullptr;
            if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"Software\\ZAQOVI", 0, KEY_ALL_ACCESS, &key) == 0) {
                RegDeleteValue(key, L"MainRun");
                RegCloseKey(key);
            }
        }
        UserSettings* s = Fresh();
        // Fresh is enough here: the constructor already settles the users folder and registers it,
        // before any Load.
        EXPECT_EQ(U(s->GetSongListPath()), c.expected) << c.name;
        // The two fallback cases land in the running program's root, and only there is the short
        // form "Users" registered.
        const bool inside = c.expected == (Root() / "Users").string();
        EXPECT_EQ(RegValue(HKEY_CURRENT_USER, L"SongListPath"), inside ? "Users" : c.expected) << c.name;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.name;
    }
}

// A user's 8-bit ini with one NUL byte in a key (of an even length, as UTF-16 files have) is the user's file:
// its values are used, and a save adds the program's keys as 8-bit lines (it once took the file for UTF-16,
// used none of its values and appended a UTF-16 copy of the defaults).
TEST_F(UserSettingsTest, OneNulByteInTheUsersIniVoidsNothing) {
    // The NUL sits inside the key "Tran", so that one line is spoilt while the lines on either
    // side are ordinary.
    const char raw[] = "[General]\r\nSnowingThreshold=66\r\nTran\0Speed=7\r\nTextTop=19\r\n";
    // The length is given explicitly, because a plain C string would end at the embedded NUL. The
    // minus one leaves out the literal's own terminator.
    const std::string ini(raw, sizeof raw - 1);
    // 11 + 21 + 14 + 12 bytes make 58. An odd length could not be UTF-16 at all, and the test
    // would then prove less.
    ASSERT_EQ(ini.size() % 2, 0u);
    WriteFileBytes(UserIni(), ini);
    UserSettings* s = Loaded();
    EXPECT_EQ(s->GetSnowingThreshold(), 66);
    EXPECT_EQ(s->GetTextTop(), 19);
    ASSERT_TRUE(s->Save()) << U(s->GetSaveFailure());
    const std::string saved = ReadFileBytes(UserIni());
    // The user's bytes remain in front, unchanged and including the NUL; the save only adds after
    // them.
    EXPECT_EQ(saved.substr(0, ini.size()), ini);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\0'), 1) << "no UTF-16 line was added";
    // Searched as narrow text after a CRLF, which shows that new lines are 8-bit and follow the
    // line ending the file already uses.
    EXPECT_NE(saved.find("\r\nEffectNumber="), std::string::npos);
    // Read once more from the saved file, to show that the added lines did not change how it is
    // understood.
    EXPECT_EQ(Loaded()->GetSnowingThreshold(), 66);
}

// A user's ini whose NUL bytes would make the clear pattern of UTF-16 once an odd number of bytes were added
// to its first section (they stand balanced on both sides now, so it reads as 8-bit text; runs long enough
// that the lines of a whole save do not thin them out) is never saved so.
// A save adds one of two value lengths: the one that would turn the file into other text fails and says
// why, and the file keeps reading as it did; the other reads back as saved.
TEST_F(UserSettingsTest, ASaveThatWouldTurnTheIniIntoOtherTextIsRefusedAndSaysWhy) {
    // The length is passed to the string, since the second character is a NUL. 2000 pairs make a
    // run of 4000 bytes.
    std::string pattern;
    for (int i = 0; i < 2000; ++i) pattern += std::string("[\0", 2);
    // The first run of NUL bytes starts at an odd offset, the second at an even one.
    std::string ini = ";" + pattern + "\n[General]\nSnowingThreshold=66\n[Zed]\nz=";
    // The second run has to start at an even offset. The text before it counts 1 + 4000 + 11 + 20
    // + 6 + 2 = 4040 bytes, which is even already, so nothing is inserted now; the line keeps the
    // layout right if the head is edited. The insertion goes before "z=" and only lengthens that
    // key.
    if (ini.size() % 2 != 0) ini.insert(ini.size() - 2, "z");
    ini += pattern + "\n";
    int refused = 0;
    // The two values differ by one byte, so exactly one of them makes the save move the second run
    // by an odd number. The NUL bytes of both runs then fall on offsets of the same parity, which
    // is the pattern of UTF-16.
    for (const wchar_t* value : {L"ab", L"abc"}) {
        WriteFileBytes(UserIni(), ini);
        UserSettings* s = Loaded();
        // The starting file must read as 8-bit text; otherwise a refusal below would say nothing
        // about the save.
        ASSERT_EQ(s->GetSnowingThreshold(), 66);
        s->SetLastEffectFile(value);
        if (s->Save()) {
            // Read back through a new store, so the value comes from the file and not from memory.
            EXPECT_EQ(U(Loaded()->GetLastEffectFile()), U(value)) << "saved, it reads back as saved";
            continue;
        }
        ++refused;
        EXPECT_NE(U(s->GetSaveFailure()).find("it holds bytes a save would turn into other text"),
                  std::string::npos)
            << U(s->GetSaveFailure());
        // A refused save leaves the file byte for byte as it was, not partly written.
        EXPECT_EQ(ReadFileBytes(UserIni()), ini);
        EXPECT_EQ(Loaded()->GetSnowingThreshold(), 66);
    }
    // One refusal, not two and not none, shows that the outcome depends on the resulting bytes and
    // not on the file as such.
    EXPECT_EQ(refused, 1);
}

// A user without an ini of their own starts from the executable's ini, not from the default
// user's. Each of the two files holds a different threshold, so the number read tells which one
// was used.
TEST_F(UserSettingsTest, LoggedInUserWithoutAnIniStartsFromTheExecutablesIni) {
    WriteFileBytes(ExeIni(), "[General]\nSnowingThreshold=55\nAUTOCHECK=1\n");
    WriteFileBytes(UserIni(), "[General]\nSnowingThreshold=66\n");

    EXPECT_EQ(Loaded()->GetSnowingThreshold(), 66);
    UserSettings* s = LoadedAs(L"alice");
    // 55 comes from the executable's ini; 66 would mean that the default user's settings had been
    // taken over.
    EXPECT_EQ(s->GetSnowingThreshold(), 55);
    EXPECT_EQ(s->GetAUTOCHECK(), 1);
    const fs::path alice = Root() / "Users/alice";
    EXPECT_EQ(U(s->GetDownloadSongPath()), (Music() / "Songs").string());
    EXPECT_TRUE(fs::is_directory(alice)) << "the account's own folder, for its ini";
    EXPECT_EQ(U(s->GetMyPhotoPath()), Pictures().string());
    EXPECT_EQ(U(s->GetOutPutPath()), Videos().string());
    EXPECT_TRUE(fs::is_directory(Videos()));

    s->SetSnowingThreshold(44);
    s->Save();
    // The first save gives alice her own file. The two files that served as possible sources must
    // keep 66 and 55.
    EXPECT_EQ(IniValue(UserIni("alice"), L"SnowingThreshold"), "44");
    EXPECT_EQ(IniValue(UserIni("alice"), L"DEFAULTUSERNAME"), "alice");
    EXPECT_EQ(IniValue(UserIni(), L"SnowingThreshold"), "66");
    EXPECT_EQ(IniValue(ExeIni(), L"SnowingThreshold"), "55");

    // The user's own ini is read from now on; the stored name is never read back.
    s = LoadedAs(L"alice");
    EXPECT_EQ(s->GetSnowingThreshold(), 44);
    s = Loaded();
    // With nobody logged in the name is empty, even though alice's ini contains it: the stored
    // name is for information only.
    EXPECT_TRUE(s->GetUserName().IsEmpty());
    EXPECT_EQ(s->GetSnowingThreshold(), 66);
}

// Sets each key to a value that differs from its default, saves, and compares in a new store. A
// key left out of either the saving or the loading would come back as its default and fail.
TEST_F(UserSettingsTest, EveryPlainKeySurvivesSaveAndLoad) {
    TempDir elsewhere;
    const CString other = W(elsewhere.path());
    UserSettings* s = Loaded();
// A flag whose default is off gets 7, not 1, to show below that any nonzero value is stored as 1.
#define SETTINGS_FLAG(key, def) s->Set##key((def) ? 0 : 7);
// These flags are switched on here and must come back off.
#define SETTINGS_FLAG_OFF(key) s->Set##key(1);
// The result can never equal the default: -d-3 equals d only for d = -1.5. A default of 80 gives
// -83 and -1 gives -2, so negative numbers are covered as well.
#define SETTINGS_INT(key, def) s->Set##key(-(def)-3);
// The text contains a blank, a character outside ASCII and a comma, so quoting, encoding and
// splitting are all tried. The key's name in it shows up values stored under the wrong key.
#define SETTINGS_STRING(key, def) s->Set##key(L"v " #key L" 值,1");
#define SETTINGS_FOLDER(key) s->Set##key(other + L"/" #key);
#define DESK_FLAG(key, def) s->Set##key((def) ? 0 : 1);
#define DESK_INT(key) s->Set##key(-7);
#define DESK_STRING(key) s->Set##key(L"v " #key);
#include "core/SettingsKeys.def"
    s->Save();
    // The desktop lyrics have a save of their own; Save does not stand in for it.
    s->SaveDeskLyricSettings();

    s = Loaded();
// The same key list is expanded a second time with checks in place of setters, so a new key is
// covered as soon as it is in the list.
#define SETTINGS_FLAG(key, def) EXPECT_EQ(s->Get##key(), (def) ? 0 : 1) << #key;
#define SETTINGS_FLAG_OFF(key) EXPECT_EQ(s->Get##key(), 0) << #key;
#define SETTINGS_INT(key, def) EXPECT_EQ(s->Get##key(), -(def)-3) << #key;
#define SETTINGS_STRING(key, def) EXPECT_EQ(U(s->Get##key()), U(CString(L"v " #key L" 值,1"))) << #key;
#define SETTINGS_FOLDER(key) EXPECT_EQ(U(s->Get##key()), U(other + L"/" #key)) << #key;
#define DESK_FLAG(key, def) EXPECT_EQ(s->Get##key(), (def) ? 0 : 1) << #key;
#define DESK_INT(key) EXPECT_EQ(s->Get##key(), -7) << #key;
#define DESK_STRING(key) EXPECT_EQ(U(s->Get##key()), U(CString(L"v " #key))) << #key;
#include "core/SettingsKeys.def"
    // A flag is stored as "1" whatever nonzero value it held.
    EXPECT_EQ(IniValue(UserIni(), L"EnableMirror"), "1");
    EXPECT_EQ(IniValue(UserIni(), L"DeskInit"), "0");
}

// Covers the keys that do not simply go from memory to the same key in the user's ini: they live
// in another file, are stored relative, are cleaned up, or spread over several sections.
TEST_F(UserSettingsTest, KeysWithTheirOwnHandlingSurviveSaveAndLoad) {
    TempDir elsewhere;
    const fs::path photos = elsewhere / "my photos";
    UserSettings* s = Loaded();
    s->SetAUTOCHECK(1);
    s->SetTranSpeed(77);
    // Lies inside the program folder, so only "/Effect/mine" is stored, and the full path is
    // rebuilt on loading.
    s->SetEffectPath(ExeFolder() + L"/Effect/mine");
    s->SetSoundPath(ExeFolder() + L"/Sounds");
    s->SetMyPhotoPath(W(photos));
    // The trailing slash is there to be dropped; the path read back further down has none.
    s->SetOutPutPath(W(photos / "out") + L"/");
    // Only the name is set, not the login, so the save still goes to the default user's ini.
    s->SetUserName(L"kept only in the file");
    // The fields are type, LID, HID, file and display name, in the order the checks below read
    // them.
    s->AddEffect({3, 11, 12, L"/effects/a.pkg", L"第一"});
    s->AddEffect({5, 0, 0, L"", L"second"});
    s->Save();

    EXPECT_EQ(IniValue(ExeIni(), L"AUTOCHECK"), "1");
    EXPECT_EQ(IniValue(UserIni(), L"AUTOCHECK"), "<missing>");
    EXPECT_EQ(IniValue(UserIni(), L"EffectPath"), "/Effect/mine");
    EXPECT_EQ(IniValue(UserIni(), L"SoundPath"), "/Sounds");
    EXPECT_EQ(IniValue(UserIni(), L"MyPhotoPath"), photos.string());
    EXPECT_EQ(IniValue(UserIni(), L"DEFAULTUSERNAME"), "kept only in the file");
    EXPECT_EQ(IniValue(UserIni(), L"EffectNumber"), "2");
    // The sections are numbered from 1, so Effect1 belongs to the first entry, whose HID is 12.
    EXPECT_EQ(IniValue(UserIni(), L"HID", L"Effect1"), "12");

    s = Loaded();
    EXPECT_EQ(s->GetAUTOCHECK(), 1);
    EXPECT_EQ(s->GetTranSpeed(), 77u);
    EXPECT_EQ(U(s->GetEffectPath()), (m_app.bin() / "Effect/mine").string());
    // The sound folder's subfolders are made under the stored folder, not only under the default
    // one.
    EXPECT_TRUE(fs::is_directory(m_app.bin() / "Sounds/tab3"));
    EXPECT_EQ(U(s->GetMyPhotoPath()), photos.string());
    EXPECT_EQ(U(s->GetOutPutPath()), (photos / "out").string());
    EXPECT_TRUE(fs::is_directory(photos / "out"));
    ASSERT_EQ(s->GetEffects().size(), 2u);
    const EffectEntry& first = s->GetEffects()[0];
    EXPECT_EQ(first.Type, 3);
    EXPECT_EQ(first.LID, 11);
    EXPECT_EQ(first.HID, 12);
    EXPECT_EQ(U(first.File), "/effects/a.pkg");
    EXPECT_EQ(U(first.DisplayName), "第一");
    EXPECT_EQ(U(s->GetEffects()[1].DisplayName), "second");

    // A shorter list leaves the former sections in the file; EffectNumber bounds the reading.
    s->RemoveAllEffects();
    s->AddEffect({7, 0, 0, L"x", L"only"});
    s->Save();
    // The stale section is really still there; the single entry read below therefore comes from
    // the count and not from an erased section.
    EXPECT_EQ(IniValue(UserIni(), L"DisplayName", L"Effect2"), "second");
    s = Loaded();
    ASSERT_EQ(s->GetEffects().size(), 1u);
    EXPECT_EQ(s->GetEffects()[0].Type, 7);
}

// Effects that are on while the program runs are not switched on again at the next start: the save
// writes 0 for them. Mirror and double image are the two in this table that keep their state.
TEST_F(UserSettingsTest, SwitchedOnEffectsAreSavedOffExceptMirrorAndDoubleImage) {
    WriteFileBytes(
        UserIni(),
        "[General]\nEnableSnowing=1\nEnableFIRE1=1\nEnableFIRE2=1\nEnableXRAY=1\nEnableDigImage=1\n"
        "EnableSetColor=1\nEnableMutliChannel=1\nEnableMirror=1\nEnableDoubleImage=1\n");
    UserSettings* s = Loaded();
    const struct {
        const wchar_t* key;
        // Filled when the table is built, before Save runs, so it shows what was loaded even if
        // the save changes the flags in memory.
        int loaded;
        const char* saved;
    } cases[] = {
        {L"EnableSnowing", s->GetEnableSnowing(), "0"},
        {L"EnableFIRE1", s->GetEnableFIRE1(), "0"},
        {L"EnableFIRE2", s->GetEnableFIRE2(), "0"},
        {L"EnableXRAY", s->GetEnableXRAY(), "0"},
        {L"EnableDigImage", s->GetEnableDigImage(), "0"},
        {L"EnableSetColor", s->GetEnableSetColor(), "0"},
        {L"EnableMutliChannel", s->GetEnableMutliChannel(), "0"},
        {L"EnableMirror", s->GetEnableMirror(), "1"},
        {L"EnableDoubleImage", s->GetEnableDoubleImage(), "1"},
    };
    s->Save();
    for (const auto& c : cases) {
        EXPECT_EQ(c.loaded, 1) << U(CString(c.key));
        EXPECT_EQ(IniValue(UserIni(), c.key), c.saved) << U(CString(c.key));
    }
}

// Flags and numbers are read by different rules. A flag is on only for a number above zero, and
// text counts as off. A number keeps its sign and takes its leading digits. An absent flag takes
// its default, and so does one with nothing after the equals sign.
TEST_F(UserSettingsTest, StoredNumbersAreReadAsTheirKindSays) {
    struct Case {
        const char* line;  // empty: the key is missing
        // A member function pointer, so that each line can name the getter that belongs to it.
        int (UserSettings::*get)() const;
        int expected;
    };
    const Case cases[] = {
        {"EnableMirror=2", &UserSettings::GetEnableMirror, 1},
        {"EnableMirror=-1", &UserSettings::GetEnableMirror, 0},
        {"EnableMirror=abc", &UserSettings::GetEnableMirror, 0},
        {"", &UserSettings::GetClose2Minimize, 1},
        {"Close2Minimize=", &UserSettings::GetClose2Minimize, 1},
        {"Close2Minimize=0", &UserSettings::GetClose2Minimize, 0},
        {"", &UserSettings::GetMixerFirstType, -1},
        {"MixerFirstType=2", &UserSettings::GetMixerFirstType, 2},
        {"LyricShowType=-1", &UserSettings::GetLyricShowType, -1},
        {"FocusZoom=12abc", &UserSettings::GetFocusZoom, 12},
        {"FocusZoom=abc", &UserSettings::GetFocusZoom, 0},
    };
    for (const Case& c : cases) {
        // For an absent key the file still has its section, so the test concerns the key and not a
        // file that does not exist.
        WriteFileBytes(UserIni(), std::string("[General]\n") + c.line + "\n");
        EXPECT_EQ((Loaded()->*c.get)(), c.expected) << "'" << c.line << "'";
    }
}

// Out-of-range speeds are pulled to the nearer limit when read: 0 becomes 1 and 250 becomes 100.
// -5 ends at 100, as a very large unsigned number would, and text counts as 0 and so becomes 1.
// Only an absent key gives the default of 30.
TEST_F(UserSettingsTest, ScrollingSpeedIsLimitedToOneToHundred) {
    const struct {
        const char* stored;
        UINT expected;
    } cases[] = {{"0", 1}, {"1", 1}, {"100", 100}, {"250", 100}, {"-5", 100}, {"abc", 1}, {nullptr, 30}};
    for (const auto& c : cases) {
        WriteFileBytes(UserIni(), c.stored ? std::string("[General]\nTranSpeed=") + c.stored + "\n" : "");
        EXPECT_EQ(Loaded()->GetTranSpeed(), c.expected) << (c.stored ? c.stored : "missing");
    }
}

// A key that is present but empty is treated as if it were absent, so a blank entry cannot leave
// the program without a font or a shortcut.
TEST_F(UserSettingsTest, EmptyTextsFallBackToTheirDefaults) {
    WriteFileBytes(
        UserIni(),
        "[General]\nMicReverbIRSelect=\nMicEQSetting=\nExitFullScreenShortCutKey=\nEnableyBGPath=\n"
        "MutliChannelBGPath=/movies/wait.avi\nLyricStrFontType=\nDigImageBGPath=\n");
    UserSettings* s = Loaded();
    EXPECT_EQ(U(s->GetMicReverbIRSelect()), "HIFI");
    EXPECT_EQ(U(s->GetMicEQSetting()), "0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(U(s->GetExitFullScreenShortCutKey()), "Esc");
    EXPECT_EQ(U(s->GetEnableyBGPath()), (m_app.bin() / "videowait.gif").string());
    // A stored text is kept as it is; the file need not exist.
    EXPECT_EQ(U(s->GetMutliChannelBGPath()), "/movies/wait.avi");
    EXPECT_EQ(U(s->GetLyricStrFontType()), "黑体");
    // This key has no text to fall back to, so it stays empty.
    EXPECT_TRUE(s->GetDigImageBGPath().IsEmpty());
}

// EffectNumber alone decides how many entries there are. Sections that do not exist give entries
// with zero and empty texts, which keeps the positions of the others.
TEST_F(UserSettingsTest, SavedEffectCountBoundsTheSectionsRead) {
    WriteFileBytes(UserIni(), "[General]\nEffectNumber=3\n[Effect1]\nType=4\nFile=/a.pkg\nDisplayName=a\n");
    UserSettings* s = Loaded();
    // Three entries although only Effect1 is in the file.
    ASSERT_EQ(s->GetEffects().size(), 3u);
    EXPECT_EQ(s->GetEffects()[0].Type, 4);
    EXPECT_EQ(s->GetEffects()[2].Type, 0);
    EXPECT_TRUE(s->GetEffects()[2].File.IsEmpty());
    EXPECT_TRUE(s->GetEffects()[2].DisplayName.IsEmpty());

    // A damaged count neither hangs nor fills memory: no more entries than the panel can hold.
    for (const char* count : {"21", "1000", "2000000000"}) {
        WriteFileBytes(UserIni(), std::string("[General]\nEffectNumber=") + count + "\n");
        // The list stops at 20. Even 21 is cut, which puts the limit exactly there, and two
        // billion must not lead to two billion reads.
        EXPECT_EQ(Loaded()->GetEffects().size(), 20u) << count;
    }
    WriteFileBytes(UserIni(), "[General]\nEffectNumber=-4\n");
    // A negative count gives an empty list; read as unsigned it would be huge instead.
    EXPECT_TRUE(Loaded()->GetEffects().empty());
}

// The desktop lyrics are shared by all users: bob is logged in, yet they are read from and saved
// to the default user's ini.
TEST_F(UserSettingsTest, DesktopLyricsLiveInTheDefaultUsersIni) {
    WriteFileBytes(UserIni(), "[General]\nDeskWndHeight=300\nDeskLocked=1\nDeskFamilyName=宋体\n");
    UserSettings* s = LoadedAs(L"bob");
    EXPECT_EQ(U(s->GetDeskLyricIniPath()), UserIni().string());
    EXPECT_EQ(s->GetDeskWndWidth(), 0);
    EXPECT_EQ(s->GetDeskWndHeight(), 300);
    // Still 1 because the file has no DeskInit. The save below turns it to 0, in memory and in the
    // file, which records that the window's settings have been stored once.
    EXPECT_EQ(s->GetDeskInit(), 1);
    EXPECT_EQ(s->GetDeskIsDoubleLine(), 1);
    EXPECT_EQ(s->GetDeskLocked(), 1);
    EXPECT_EQ(U(s->GetDeskFamilyName()), "宋体");

    s->SetDeskWndWidth(640);
    // Not a key of the desktop window by name, but SaveDeskLyricSettings writes it too, to the
    // same file.
    s->SetLyricShowType(2);
    s->SaveDeskLyricSettings();
    EXPECT_EQ(s->GetDeskInit(), 0);
    EXPECT_EQ(IniValue(UserIni(), L"DeskInit"), "0");
    EXPECT_EQ(IniValue(UserIni(), L"DeskWndWidth"), "640");
    EXPECT_EQ(IniValue(UserIni(), L"LyricShowType"), "2");
    // This save writes only the desktop lyrics, so it gives bob no ini of his own.
    EXPECT_FALSE(fs::exists(UserIni("bob")));
}

// The flag has its own load and save and belongs to the program, not to a user. Whether this is
// the first run is settled when it is loaded.
TEST_F(UserSettingsTest, DisplayTipsLiveInTheExecutablesIni) {
    UserSettings* s = Loaded();
    s->LoadDisplayTips();
    EXPECT_EQ(s->GetDisplayTips(), 0);
    EXPECT_TRUE(s->IsFirstRun());
    // The first run's main window sets the flag at once; the run stays the first.
    s->SetDisplayTips(1);
    // Setting the flag must not change the answer, or code running later in the same start would
    // no longer see a first run.
    EXPECT_TRUE(s->IsFirstRun());
    s->SaveDisplayTips();
    EXPECT_EQ(IniValue(ExeIni(), L"DisplayTips"), "1");
    // A new store takes the place of a restart. It finds the saved 1, and so this is no longer the
    // first run.
    s = Fresh();
    s->LoadDisplayTips();
    EXPECT_EQ(s->GetDisplayTips(), 1);
    EXPECT_FALSE(s->IsFirstRun());
}

// Only the last extension of the file name is replaced. Dots in folder names do not count, and a
// name that merely begins with a dot has no extension, so ".vexa" becomes ".vexa.ini".
TEST_F(UserSettingsTest, ExecutableIniIsNamedAfterTheExecutableFileOnly) {
    const struct {
        const char* exe;
        const char* ini;
    } cases[] = {
        {"/opt/vexa.v2/bin/VexaVirtualCamera", "/opt/vexa.v2/bin/VexaVirtualCamera.ini"},
        {"/opt/app/bin/VexaVirtualCamera.exe", "/opt/app/bin/VexaVirtualCamera.ini"},
        {"/opt/app/bin/Vexa.Virtual.Camera", "/opt/app/bin/Vexa.Virtual.ini"},
        {"/opt/app/bin/.vexa", "/opt/app/bin/.vexa.ini"},
    };
    for (const auto& c : cases) {
        // The path is derived from text alone; none of these folders has to exist.
        sys::SetExecutablePathOverride(CString(c.exe));
        EXPECT_EQ(U(UserSettings::GetExecutableIniPath()), c.ini) << c.exe;
    }
}

// The dot in "vexa.v2" must not be taken for the start of an extension, which would cut the path
// off at the folder.
TEST_F(UserSettingsTest, ProgramFolderWithADotKeepsItsIniPaths) {
    TempDir temp;
    const fs::path root = temp / "vexa.v2";
    fs::create_directories(root / "bin");
    // Set before Loaded, because a new store derives its paths from the executable when it is
    // built.
    sys::SetExecutablePathOverride(W(root / "bin/VexaVirtualCamera"));
    UserSettings* s = Loaded();
    s->Save();
    EXPECT_TRUE(fs::exists(root / "bin/VexaVirtualCamera.ini"));
    EXPECT_TRUE(fs::exists(root / "Users/DeFault/VexaVirtualCamera.ini"));
    EXPECT_EQ(U(s->GetMyPhotoPath()), Pictures().string());
}

// Without a "bin" folder there is no place for users' folders beside it. The logged-in user, the
// desktop lyrics and the program's own keys then all share the one ini next to the executable.
TEST_F(UserSettingsTest, ExecutableOutsideABinFolderUsesItsOwnIniForEveryone) {
    TempDir temp;
    const fs::path flat = temp / "flat";
    fs::create_directories(flat);
    sys::SetExecutablePathOverride(W(flat / "VexaVirtualCamera"));
    const fs::path ini = flat / "VexaVirtualCamera.ini";

    UserSettings* s = LoadedAs(L"carol");
    EXPECT_EQ(U(s->GetUserIniPath()), ini.string());
    EXPECT_EQ(U(s->GetDeskLyricIniPath()), ini.string());
    EXPECT_EQ(U(s->GetMyPhotoPath()), Pictures().string());
    s->SetFocusZoom(9);
    s->Save();
    EXPECT_EQ(IniValue(ini, L"FocusZoom"), "9");
    // AUTOCHECK and FocusZoom, which otherwise go to different files, are now in the same one.
    EXPECT_EQ(IniValue(ini, L"AUTOCHECK"), "0");
}

// The search respects case and takes the last of the matches found from the left without overlap.
// In "aaa" the match for "aa" at the start uses up two letters and leaves one, so the result is
// "Usersa" and not "aUsers". An empty search text changes nothing.
TEST_F(UserSettingsTest, ReplaceLastReplacesOnlyTheLastOccurrence) {
    const struct {
        const char* text;
        const char* find;
        const char* expected;
    } cases[] = {
        {"c:/bin/x/bin/a.ini", "bin", "c:/bin/x/Users/a.ini"},
        {"c:/x/a.ini", "bin", "c:/x/a.ini"},
        {"c:/BIN/a.ini", "bin", "c:/BIN/a.ini"},
        {"aaa", "aa", "Usersa"},
        {"abc", "", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(U(UserSettings::ReplaceLast(CString(c.text), CString(c.find), L"Users")), c.expected)
            << c.text << " / " << c.find;
    }
}

// Unlike ReplaceLast this one compares whole path elements and ignores case, so "cabin" and
// "binary" are left alone. Of several matches only the last is replaced, and one at the very end
// of the path counts too.
TEST_F(UserSettingsTest, ReplaceBinFolderMatchesAWholePathElementWithoutCase) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/a/bin/x/bin/f.ini", "/a/bin/x/Users/f.ini"},
        {"/a/cabin/bin/f", "/a/cabin/Users/f"},
        {"/a/Bin/f", "/a/Users/f"},
        {"/a/binary/f", "/a/binary/f"},
        {"/a/bin", "/a/Users"},
        {"/a/x/f", "/a/x/f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(U(UserSettings::ReplaceBinFolder(CString(c.path), L"Users")), c.expected) << c.path;
    }
}

// The name becomes a folder under Users, so neither kind of slash may be in it, and it may not be
// empty or consist only of dots. Dots beside other characters are fine, as in "a..b".
TEST_F(UserSettingsTest, UserNameMustBeOnePathElement) {
    const struct {
        const wchar_t* name;
        bool usable;
    } cases[] = {{L"alice", true}, {L".hidden", true}, {L"a..b", true}, {L"张三", true}, {L"", false},
                 {L".", false},    {L"..", false},     {L"...", false}, {L"a/b", false}, {L"a\\b", false}};
    for (const auto& c : cases)
        EXPECT_EQ(UserSettings::IsUsableUserName(c.name), c.usable) << U(CString(c.name));
}

// Such a name leaves the store without a user ini, so it reads the executable's ini instead and a
// save touches no user's file.
TEST_F(UserSettingsTest, UnusableUserNameNeverFormsAPath) {
    WriteFileBytes(ExeIni(), "[General]\nSnowingThreshold=55\n");
    WriteFileBytes(UserIni(), "[General]\nSnowingThreshold=66\n");
    // An ini where the escaping name would lead.
    WriteFileBytes(Root() / "VexaVirtualCamera.ini", "[General]\nSnowingThreshold=77\n");

    // Taken as folders under Users, these would lead to the root itself, to "escape" in the root,
    // and to "a" with "b" inside it. The checks after the loop look in those places.
    for (const wchar_t* name : {L"..", L"../escape", L"a/b"}) {
        UserSettings* s = LoadedAs(name);
        // 66 would mean that it fell back to the default user, and 77 that the path was followed
        // out of Users.
        EXPECT_EQ(s->GetSnowingThreshold(), 55) << U(CString(name));
        EXPECT_TRUE(s->GetUserIniPath().IsEmpty()) << U(CString(name));
        EXPECT_EQ(U(s->GetDownloadSongPath()), (Music() / "Songs").string());
        s->SetSnowingThreshold(1);
        s->Save();
    }
    // The three saves above tried to store 1. Both files still hold what the test wrote.
    EXPECT_EQ(IniValue(UserIni(), L"SnowingThreshold"), "66");
    EXPECT_EQ(IniValue(Root() / "VexaVirtualCamera.ini", L"SnowingThreshold"), "77");
    EXPECT_FALSE(fs::exists(Root() / "escape"));
    EXPECT_FALSE(fs::exists(Root() / "Users/a"));
}

// A stored folder may be absolute, relative, inside the program folder or impossible to make. Load
// turns each into a full path, makes the folder, and registers the result.
TEST_F(UserSettingsTest, StoredPhotoFolderIsResolvedAndMade) {
    TempDir elsewhere;
    // A plain file where a folder would be needed, so "a file/pics" cannot be made even by root.
    WriteFileBytes(elsewhere / "a file", "x");
    const std::string defaultPhotos = Pictures().string();
    const struct {
        const char* name;
        std::string stored;
        std::string expected;
    } cases[] = {
        {"absolute folder elsewhere", (elsewhere / "pics").string(), (elsewhere / "pics").string()},
        {"bin in a folder elsewhere stays", (elsewhere / "bin/pics").string(),
         (elsewhere / "bin/pics").string()},
        {"inside the program folder moves to the user's", (m_app.bin() / "Pics").string(),
         (Root() / "Users/DeFault/Pics").string()},
        {"top folder missing: relative to the program folder", "/NoSuchTopFolder/Pics",
         (Root() / "Users/DeFault/NoSuchTopFolder/Pics").string()},
        {"cannot be made", (elsewhere / "a file/pics").string(), defaultPhotos},
        {"relative to the program folder", "Users/DeFault/Pics", (Root() / "Users/DeFault/Pics").string()},
    };
    for (const auto& c : cases) {
        WriteFileBytes(UserIni(), "[General]\nMyPhotoPath=" + c.stored + "\n");
        // The folder registered by the case before is still in the registry, so this also shows
        // that the ini's value counts and not the registered one.
        UserSettings* s = Loaded();
        EXPECT_EQ(U(s->GetMyPhotoPath()), c.expected) << c.name;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.name;
        // The registry gets the resolved full path, even where the ini holds a relative one.
        EXPECT_EQ(RegValue(HKEY_CURRENT_USER, L"MyPhotoPath"), c.expected) << c.name;
    }
}

// The program folder moved: places stored inside it are relative to it and move along; absolute places an
// earlier version stored in a program folder that is gone now are the same places in this one; the old folder
// is not made again. A place elsewhere stays where the user put it.
TEST_F(UserSettingsTest, PlacesInsideTheProgramFolderFollowItWhenItIsMoved) {
    TempDir elsewhere;
    // Never created here, which is what marks it as a program folder that is gone.
    const fs::path gone = elsewhere / "old program";
    const struct {
        const char* name;
        std::string stored;
        std::string expected;
        std::string storedAgain;
    } cases[] = {
        {"relative", "Users/DeFault/Download/Songs", (Root() / "Users/DeFault/Download/Songs").string(),
         "Users/DeFault/Download/Songs"},
        {"absolute in this program folder", (Root() / "Users/DeFault/Songs").string(),
         (Root() / "Users/DeFault/Songs").string(), "Users/DeFault/Songs"},
        {"absolute in a program folder that is gone", (gone / "Users/DeFault/Download/Songs").string(),
         (Root() / "Users/DeFault/Download/Songs").string(), "Users/DeFault/Download/Songs"},
        {"in the gone folder's bin", (gone / "bin/Songs").string(), (m_app.bin() / "Songs").string(),
         "bin/Songs"},
        {"elsewhere, a folder named Users in a folder that is there", (elsewhere / "Users/mine").string(),
         (elsewhere / "Users/mine").string(), (elsewhere / "Users/mine").string()},
        {"elsewhere, nothing of the program's", (gone / "music").string(), (gone / "music").string(),
         (gone / "music").string()},
    };
    for (const auto& c : cases) {
        // Drops the folders registered by the case before, so each case starts from the same
        // registry.
        SetUp();
        WriteFileBytes(UserIni(),
                       "[General]\nDownloadSongPath=" + c.stored + "\nDownloadLyricPath=" + c.stored + "\n");
        // Points the registered users folder into the gone program folder. Here it must not win:
        // the checks below expect this program's own Users folder and its short form in the
        // registry.
        SetRegString(HKEY_CURRENT_USER, L"SongListPath", W(gone / "Users"));
        UserSettings* s = Loaded();
        EXPECT_EQ(U(s->GetSongListPath()), (Root() / "Users").string()) << c.name;
        EXPECT_EQ(RegValue(HKEY_CURRENT_USER, L"SongListPath"), "Users") << c.name;
        EXPECT_EQ(U(s->GetDownloadSongPath()), c.expected) << c.name;
        EXPECT_EQ(U(s->GetDownloadLyricPath()), c.expected) << c.name;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.name;
        s->Save();
        // The rewritten form matters as much as the resolved one: a full path stored now would be
        // wrong again after the next move.
        EXPECT_EQ(IniValue(UserIni(), L"DownloadSongPath"), c.storedAgain) << c.name;
        EXPECT_EQ(IniValue(UserIni(), L"DownloadLyricPath"), c.storedAgain) << c.name;
        // Only for the cases that resolve into this program. In them nothing may have been made in
        // the old place.
        if (c.expected.starts_with(Root().string())) {
            EXPECT_FALSE(fs::exists(gone / "Users")) << c.name;
        }
        // The case with the music folder makes the old folder while loading. Removing it keeps
        // "gone" true for any case that follows.
        fs::remove_all(gone);
    }
}

// Lyrics, photos and recordings are the user's own files: by default they go to the user's media folders,
// never into the program's folder (which an installed copy may not write into); a stored setting that names
// a folder of the user's choice is kept.
TEST_F(UserSettingsTest, LyricsPhotosAndRecordingsDefaultToTheUsersFoldersAndStoredFoldersAreKept) {
    TempDir chosen;
    const struct {
        const char* name;
        std::string ini;
        std::string lyrics, photos, recordings;
    } cases[] = {
        {"nothing stored", "[General]\n", (Music() / "Lyrics").string(), Pictures().string(),
         Videos().string()},
        {"every folder stored",
         "[General]\nDownloadLyricPath=" + (chosen / "lrc").string() + "\nMyPhotoPath=" +
             (chosen / "shots").string() + "\nOutPutPath=" + (chosen / "takes").string() + "\n",
         (chosen / "lrc").string(), (chosen / "shots").string(), (chosen / "takes").string()},
        {"only the photos stored", "[General]\nMyPhotoPath=" + (chosen / "shots").string() + "\n",
         (Music() / "Lyrics").string(), (chosen / "shots").string(), Videos().string()},
    };
    for (const auto& c : cases) {
        WriteFileBytes(UserIni(), c.ini);
        UserSettings* s = Loaded();
        EXPECT_EQ(U(s->GetDownloadLyricPath()), c.lyrics) << c.name;
        EXPECT_EQ(U(s->GetMyPhotoPath()), c.photos) << c.name;
        EXPECT_EQ(U(s->GetOutPutPath()), c.recordings) << c.name;
        // Both the default folders and the chosen ones are made by Load; the test has created none
        // of them.
        for (const std::string& folder : {c.lyrics, c.photos, c.recordings})
            EXPECT_TRUE(fs::is_directory(folder)) << c.name << ": " << folder;
        EXPECT_EQ(RegValue(HKEY_CURRENT_USER, L"MyPhotoPath"), c.photos) << c.name;
        EXPECT_EQ(RegValue(HKEY_CURRENT_USER, L"OutPutPath"), c.recordings) << c.name;
        // New photos go to the same folder the getter reports, joined with a single slash.
        EXPECT_TRUE(s->MakePhotoFileName().ToUtf8().starts_with(c.photos + "/Vexa_")) << c.name;
    }
}

// Exactly one slash is taken off, so a path ending in two keeps one. A lone "/" stays as it is,
// since removing it would turn the root into an empty path.
TEST_F(UserSettingsTest, FolderGettersDropOneTrailingSlash) {
    using Setter = void (UserSettings::*)(const CString&);
    using Getter = CString (UserSettings::*)() const;
    // Pairs each setter with its getter, so that one table of paths runs through all four folders.
    const struct {
        const char* name;
        Setter set;
        Getter get;
    } accessors[] = {
        {"MyPhotoPath", &UserSettings::SetMyPhotoPath, &UserSettings::GetMyPhotoPath},
        {"OutPutPath", &UserSettings::SetOutPutPath, &UserSettings::GetOutPutPath},
        {"DownloadSongPath", &UserSettings::SetDownloadSongPath, &UserSettings::GetDownloadSongPath},
        {"DownloadLyricPath", &UserSettings::SetDownloadLyricPath, &UserSettings::GetDownloadLyricPath},
    };
    const struct {
        const wchar_t* stored;
        const char* expected;
    } cases[] = {{L"/d/photos/", "/d/photos"},
                 {L"/d/photos", "/d/photos"},
                 {L"/d/photos//", "/d/photos/"},
                 {L"/", "/"},
                 {L"", ""}};
    // No Load is needed: only the setters and getters are at work, and one store serves all the
    // cases.
    UserSettings* s = Fresh();
    for (const auto& a : accessors) {
        for (const auto& c : cases) {
            (s->*a.set)(c.stored);
            EXPECT_EQ(U((s->*a.get)()), c.expected) << a.name << " " << U(CString(c.stored));
        }
    }
}

// Category folders are stored relative to the program folder. A folder outside it has no such
// form, so the save writes nothing for that key and the file keeps what it had.
TEST_F(UserSettingsTest, CategoryFolderOutsideTheProgramFolderIsNotStoredAsAWrongRelativePath) {
    TempDir elsewhere;
    WriteFileBytes(UserIni(), "[General]\nFramePath=/Effect/myframes\n");
    UserSettings* s = Loaded();
    EXPECT_EQ(U(s->GetFramePath()), (m_app.bin() / "Effect/myframes").string());
    EXPECT_TRUE(fs::is_directory(m_app.bin() / "Effect/myframes"));

    s->SetFramePath(W(elsewhere / "frames"));
    // Shares the program folder's name as a prefix without lying inside it.
    s->SetOtherPath(ExeFolder() + L"2/other");
    s->Save();
    EXPECT_EQ(IniValue(UserIni(), L"FramePath"), "/Effect/myframes");
    // The key was not in the file before and must not appear now. FramePath above keeps its former
    // value for the same reason.
    EXPECT_EQ(IniValue(UserIni(), L"OtherPath"), "<missing>");
}

// A save that fails must leave a trace in the log, since the caller here does not look at the
// result.
TEST_F(UserSettingsTest, SaveReportsAnIniThatCannotBeWritten) {
    UserSettings* s = Loaded();
    // A logger made for this program folder, writing its file only.
    CLogger::Release();
    CLogger::Instance()->SetSinks(LOG_SINK_FILE);
    // The user's folder is taken by a file, so the ini cannot be made.
    WriteFileBytes(Root() / "Users/dave", "not a folder");
    // The user changes only after Load, so the trouble with the folder is met by the save and not
    // by the loading.
    s->SetUserName(L"dave");
    s->SetLoggedIn(1);
    s->Save();
    // Released before its files are read, so that the lines it wrote are in them.
    CLogger::Release();

    EXPECT_FALSE(fs::is_directory(Root() / "Users/dave"));
    std::string log;
    for (const auto& entry : fs::directory_iterator(m_app.bin() / "Log")) log += ReadFileBytes(entry.path());
    EXPECT_NE(log.find("Settings not saved"), std::string::npos) << log;
    EXPECT_NE(log.find("Error"), std::string::npos) << log;
}

// A file that cannot be written fails every value alike: one Error line says which file and why, and Save
// tells its caller (the program says so on its console).
TEST_F(UserSettingsTest, SaveReportsOnceWhyAFileCannotBeWritten) {
    // One way of making the file unwritable, the way back, and the text the report must contain.
    // The actions refer to the test's local names and may run only within it.
    struct Case {
        const char* name;
        bool needsUnprivileged;
        std::function<void()> damage;
        std::function<void()> repair;
        std::string reason;
    };
    const fs::path userFolder = Root() / "Users/DeFault";
    const Case cases[] = {
        {"the user's ini is a folder", false, [&] { fs::create_directories(UserIni() / "inside"); },
         [&] { fs::remove_all(UserIni()); }, "<" + UserIni().string() + "> is a folder, not a file"},
        {"the user's folder is read-only", true,
         [&] { fs::permissions(userFolder, fs::perms::owner_write, fs::perm_options::remove); },
         [&] { fs::permissions(userFolder, fs::perms::owner_write, fs::perm_options::add); },
         "the folder <" + userFolder.string() + "> is read-only"},
    };
    for (const Case& c : cases) {
        if (c.needsUnprivileged && ::geteuid() == 0) continue;  // root writes into read-only folders
        // Each case starts without a user ini; the case before may have left one.
        fs::remove(UserIni());
        UserSettings* s = Loaded();
        // Clears the lines written so far. The count of errors below then belongs to this save
        // alone.
        fs::remove_all(m_app.bin() / "Log");
        CLogger::Release();
        CLogger::Instance()->SetSinks(LOG_SINK_FILE);
        // Comes after Load, which thus meets a good folder, so that only the save fails.
        c.damage();
        const bool saved = s->Save();
        const std::string failure = U(s->GetSaveFailure());
        CLogger::Release();
        // Put right before the checks, so a failing check cannot leave a read-only folder behind
        // for the next case or for the cleanup.
        c.repair();

        EXPECT_FALSE(saved) << c.name;
        EXPECT_NE(failure.find(c.reason), std::string::npos) << c.name << ": " << failure;
        std::string log;
        for (const auto& entry : fs::directory_iterator(m_app.bin() / "Log"))
            log += ReadFileBytes(entry.path());
        std::size_t errors = 0;
        for (std::size_t at = log.find("[Error]"); at != std::string::npos; at = log.find("[Error]", at + 1))
            ++errors;
        // The save writes many values, and each of them fails. Still there is one line in all, not
        // one per value.
        EXPECT_EQ(errors, 1u) << c.name << ":\n" << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.name << ":\n" << log;
    }
    // Mended, the same save succeeds and says nothing.
    UserSettings* s = Loaded();
    EXPECT_TRUE(s->Save());
    // The failure text belongs to the latest save, so it is empty after one that succeeded.
    EXPECT_TRUE(s->GetSaveFailure().IsEmpty());
}

// The name carries the tick count, and the number is raised until no file of that name exists.
TEST_F(UserSettingsTest, PhotoFileNameIsNewAndNamedAfterTheTickCount) {
    // The second argument sets the tick count, which gives the 5000 in the expected name.
    sys::Clock::SetDriven(1'700'000'000'000, 5000);
    TempDir elsewhere;
    const fs::path photos = elsewhere / "new/photos";
    UserSettings* s = Fresh();
    // The trailing slash must not end up doubled in the file name.
    s->SetMyPhotoPath(W(photos) + L"/");

    const CString first = s->MakePhotoFileName();
    EXPECT_EQ(U(first), (photos / "Vexa_5000.JPG").string());
    // Asking for a name also makes the folder, including its parent, so the caller can write the
    // photo at once.
    EXPECT_TRUE(fs::is_directory(photos));

    WriteFileBytes(photos / "Vexa_5000.JPG", "taken");
    WriteFileBytes(photos / "Vexa_5001.JPG", "taken");
    // The driven clock has not moved, so the search starts at 5000 again. 5000 and 5001 are taken,
    // which leaves 5002.
    EXPECT_EQ(U(s->MakePhotoFileName()), (photos / "Vexa_5002.JPG").string());
}

// The store copies the bytes it is given, so the caller may reuse or free its buffer straight
// afterwards.
TEST_F(UserSettingsTest, CapturedSceneIsAPrivateCopy) {
    UserSettings* s = Fresh();
    std::vector<BYTE> frame = {1, 2, 3, 4, 5, 6};
    s->SetDigImageCapBG(frame.data(), frame.size());
    // Changes the source after the call. A store that kept only the pointer would now show 99.
    frame[0] = 99;
    ASSERT_NE(s->GetDigImageCapBG(), nullptr);
    EXPECT_EQ(s->GetDigImageCapBG()[0], 1);
    EXPECT_EQ(s->GetDigImageCapBGSize(), 6u);

    // A null pointer is ignored whatever size comes with it, and the former scene stays.
    s->SetDigImageCapBG(nullptr, 3);
    EXPECT_EQ(s->GetDigImageCapBGSize(), 6u);
    const BYTE other[] = {7, 8, 9};
    s->SetDigImageCapBG(other, 3);
    // The size follows the new scene, so nothing of the longer one before it is counted.
    EXPECT_EQ(s->GetDigImageCapBGSize(), 3u);
    EXPECT_EQ(s->GetDigImageCapBG()[2], 9);
}

// The change hook's calls, counted, and the mirror flag as the store held it at the latest call.
std::atomic<int> g_changes{0};
std::atomic<int> g_mirrorAtChange{-1};
// Reads the store from inside the hook, as a real listener would, so the tests can tell whether
// the new value is already visible at the time of the call. The counters are atomic because one
// test writes from a second thread.
void CountChange() {
    ++g_changes;
    g_mirrorAtChange = UserSettings::Instance()->GetEnableMirror();
}
std::atomic<int> g_otherChanges{0};
void CountOtherChange() {
    ++g_otherChanges;
}

// The hook reports writes, not changes: setting the same value twice calls it twice. Setters with
// other names count by the key they write, so SetHorizontalFlip is heard through FlipHorizontal
// and SetCustomColorOn through SetColorMode.
TEST_F(UserSettingsTest, TheChangeHookHearsEveryWriteOfItsKeysAndNoOtherKey) {
    UserSettings* s = Fresh();
    const SettingsKey observed[] = {SettingsKey::EnableMirror, SettingsKey::FocusZoom,
                                    SettingsKey::FlipHorizontal, SettingsKey::SetColorMode,
                                    SettingsKey::DeskAlpha};
    s->SetChangeHook(&CountChange, observed);
    const struct {
        const char* write;
        std::function<void(UserSettings&)> run;
        int calls;
    } cases[] = {
        {"an observed flag", [](UserSettings& u) { u.SetEnableMirror(1); }, 1},
        {"the same value again", [](UserSettings& u) { u.SetEnableMirror(1); }, 1},
        {"an observed number", [](UserSettings& u) { u.SetFocusZoom(40); }, 1},
        {"an observed flip, by its other name", [](UserSettings& u) { u.SetHorizontalFlip(true); }, 1},
        {"the colour mode", [](UserSettings& u) { u.SetCustomColorOn(2); }, 1},
        {"an observed desktop-lyrics number", [](UserSettings& u) { u.SetDeskAlpha(3); }, 1},
        {"an unobserved flag", [](UserSettings& u) { u.SetEnableSnowing(1); }, 0},
        {"the observed number's neighbour", [](UserSettings& u) { u.SetFocusHor(3); }, 0},
        {"the other flip", [](UserSettings& u) { u.SetVerticalFlip(true); }, 0},
        {"a text key", [](UserSettings& u) { u.SetLastEffectFile(L"x.efc"); }, 0},
        {"a value kept only while the program runs", [](UserSettings& u) { u.SetSetColorHue(20); }, 0},
    };
    for (const auto& c : cases) {
        // Reset for each case, so the expected count is that of a single setter call.
        g_changes = 0;
        c.run(*s);
        EXPECT_EQ(g_changes.load(), c.calls) << c.write;
    }
}

// The store has one hook with one set of keys. Setting another replaces both, and setting null
// removes the hook even though keys are given with it.
TEST_F(UserSettingsTest, AnotherHookReplacesTheFirstAndANullHookHearsNothing) {
    UserSettings* s = Fresh();
    const SettingsKey mirror[] = {SettingsKey::EnableMirror};
    const SettingsKey zoom[] = {SettingsKey::FocusZoom};
    s->SetChangeHook(&CountChange, mirror);
    s->SetChangeHook(&CountOtherChange, zoom);
    g_changes = 0;
    g_otherChanges = 0;
    s->SetEnableMirror(1);
    EXPECT_EQ(g_changes + g_otherChanges, 0) << "the first hook's key is no longer observed";
    s->SetFocusZoom(5);
    EXPECT_EQ(g_changes.load(), 0);
    EXPECT_EQ(g_otherChanges.load(), 1);

    s->SetChangeHook(nullptr, zoom);
    s->SetFocusZoom(6);
    EXPECT_EQ(g_otherChanges.load(), 1) << "removed";
}

// The count runs 0 inside the batches, 1 after the other thread's write, 2 when the outer batch
// ends, still 2 after a batch with nothing observed, and 3 after a single write.
TEST_F(UserSettingsTest, WritesInABatchCallTheHookOnceWhenTheOutermostBatchEnds) {
    UserSettings* s = Fresh();
    const SettingsKey observed[] = {SettingsKey::EnableMirror, SettingsKey::FocusZoom};
    s->SetChangeHook(&CountChange, observed);
    g_changes = 0;
    {
        // The batch lasts as long as this object, so the closing brace of its scope is what
        // releases the held call.
        const UserSettings::ChangeBatch outer;
        s->SetEnableMirror(1);
        {
            const UserSettings::ChangeBatch inner;
            s->SetFocusZoom(5);
        }
        EXPECT_EQ(g_changes.load(), 0) << "after the inner batch";
        s->SetFocusZoom(6);
        // Another thread's writes are its own: this thread's batch does not hold them back.
        std::thread([s] { s->SetFocusZoom(7); }).join();
        EXPECT_EQ(g_changes.load(), 1) << "another thread's write";
        // Forgets what the other thread's call saw. The 1 expected further down can then come only
        // from the call at the end of the batch.
        g_mirrorAtChange = -1;
    }
    // Three observed writes were made in the two nested batches, and they add up to one call.
    EXPECT_EQ(g_changes.load(), 2) << "the batch ended";
    EXPECT_EQ(g_mirrorAtChange.load(), 1) << "the hook runs after the batch's writes";

    {
        const UserSettings::ChangeBatch batch;
        s->SetEnableSnowing(1);
    }
    EXPECT_EQ(g_changes.load(), 2) << "a batch of unobserved writes";
    s->SetEnableMirror(0);
    EXPECT_EQ(g_changes.load(), 3) << "a write after the batch";
}

// A reload may change any key: the hook runs once, after the store holds what was read.
TEST_F(UserSettingsTest, ALoadCallsTheHookOnceWithTheValuesRead) {
    UserSettings* s = Loaded();
    s->SetEnableMirror(1);
    ASSERT_TRUE(s->Save());
    // Memory now holds 0 and the file 1. Only a call made after the values were taken over can see
    // the 1.
    s->SetEnableMirror(0);

    std::vector<SettingsKey> every;
    // Builds the list by counting, which relies on the keys being numbered from 0 without gaps.
    for (std::size_t key = 0; key < kSettingsKeyCount; ++key) every.push_back(static_cast<SettingsKey>(key));
    for (const bool observing : {true, false}) {
        s->SetChangeHook(&CountChange,
                         observing ? std::span<const SettingsKey>(every) : std::span<const SettingsKey>());
        g_changes = 0;
        g_mirrorAtChange = -1;
        s->Load();
        EXPECT_EQ(g_changes.load(), 1) << (observing ? "every key observed" : "no key observed");
        EXPECT_EQ(g_mirrorAtChange.load(), 1) << (observing ? "every key observed" : "no key observed");
        // The hook is taken off before the flag goes back to 0. The next round's load then has a
        // difference to restore again.
        s->SetChangeHook(nullptr, {});
        s->SetEnableMirror(0);
    }
}

}  // namespace

namespace {

// Every integer key of the user's ini (or, with desk, of the desktop-lyrics ini) set to value.
void SetEveryIntKey(UserSettings& s, int value) {
// Only the integer kinds are defined, so the include produces setters for those keys and nothing
// for the others.
#define SETTINGS_INT(key, def) s.Set##key(value);
#define DESK_INT(key) s.Set##key(value);
#include "core/SettingsKeys.def"
}

// The distinct values the file holds for the integer keys of one ini (the user's, or the desktop lyrics').
std::vector<std::string> IntKeyValues(const fs::path& ini, bool desk) {
    std::vector<std::string> values;
    auto note = [&](const wchar_t* key) {
        // An absent key takes part with its marker, so a partly written file shows up as a second
        // value.
        std::string value = IniValue(ini, key);
        if (std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(std::move(value));
    };
    if (desk) {
// The empty wide literal joined to the key's name turns that name into a wide string.
#define DESK_INT(key) note(L"" #key);
#include "core/SettingsKeys.def"
    } else {
#define SETTINGS_INT(key, def) note(L"" #key);
#include "core/SettingsKeys.def"
    }
    return values;
}

}  // namespace

// A process killed (SIGKILL) at any moment of a save leaves each ini file either as the save before left it
// or as this one writes it, never some values of each: the values of one file go to it in one replace. A
// child process saves over and over, each save with all its integer keys at a new value; it is killed at
// a random moment of a save.
TEST_F(UserSettingsTest, AKillDuringASaveLeavesEachFileAllOldOrAllNew) {
    UserSettings* s = Loaded();
    // Gives the files a complete first state. A kill during the very first save of the child then
    // has a state to fall back to.
    SetEveryIntKey(*s, 1000);
    ASSERT_TRUE(s->Save());
    s->SaveDeskLyricSettings();
    // The fixed seed repeats the same draws in each run. The exact moment of a kill still depends
    // on how fast the saves are.
    std::mt19937 random(20261218);
    for (int round = 0; round < 12; ++round) {
        int saved[2];
        // The child sends one byte over this pipe after each finished pair of saves, which is how
        // the parent follows its progress.
        ASSERT_EQ(::pipe(saved), 0);
        // The child starts with a copy of the loaded store, and what it sets there does not reach
        // the parent's. The two meet only in the files and the pipe.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(saved[0]);
            // Has no end of its own: the child saves until it is killed.
            for (int generation = 1;; ++generation) {
                // Successive saves always differ: in round 2 the fifth save writes 3005 to each
                // key and the sixth 3006.
                SetEveryIntKey(*s, 1000 + round * 1000 + generation);
                (void)s->Save();
                s->SaveDeskLyricSettings();
                const char done = 1;
                // Leaves without running the test framework's cleanup or any destructors, which
                // belong to the parent.
                if (::write(saved[1], &done, 1) != 1) ::_exit(1);
            }
        }
        ::close(saved[1]);
        // A few whole saves, timed, then the kill lands at a random moment of the next.
        const int wholeSaves = static_cast<int>(random() % 3) + 2;
        char done = 0;
        // The first byte only starts the clock, which keeps the child's start-up out of the
        // measured time.
        ASSERT_EQ(::read(saved[0], &done, 1), 1);
        const auto first = std::chrono::steady_clock::now();
        for (int i = 1; i < wholeSaves; ++i) ASSERT_EQ(::read(saved[0], &done, 1), 1);
        // With 4 whole saves, 3 more bytes are read after the first, and the elapsed time is
        // divided by 3.
        const auto oneSave = (std::chrono::steady_clock::now() - first) / (wholeSaves - 1);
        // Sleeps for between 0 and 999 thousandths of one save, so over the rounds the kills are
        // spread across the whole length of a save.
        std::this_thread::sleep_for(oneSave * static_cast<int>(random() % 1000) / 1000);
        ::kill(child, SIGKILL);
        int status = 0;
        // The files are read only after the child is gone, so nothing can still be writing to
        // them.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(saved[0]);
        // Confirms that the signal ended the child. Had it left through _exit, no save would have
        // been interrupted and the round would prove nothing.
        EXPECT_TRUE(WIFSIGNALED(status)) << "round " << round;

        // With nobody logged in both sets of keys belong to the default user's ini, but separate
        // calls write them. A kill between the two calls may leave them one save apart, so each
        // set is checked for itself.
        for (const bool desk : {false, true}) {
            const fs::path ini = desk ? fs::path(U(s->GetDeskLyricIniPath())) : UserIni();
            const std::vector<std::string> values = IntKeyValues(ini, desk);
            EXPECT_EQ(values.size(), 1u)
                << "round " << round << ", " << ini << " holds the values of " << values.size() << " saves";
            ASSERT_FALSE(values.empty());
            // A file without any of the keys would also give a single value, the marker, and must
            // not pass for a complete save.
            EXPECT_NE(values[0], "<missing>") << "round " << round << ", " << ini;
        }
    }
}
