// Start-up and teardown of the sound module through CInitModules, against a fake manager that records every
// call: the null creator, the failing initialisations, the order of the teardown, and the globals it leaves
// (every one cleared, the scoring part included).
#include "audio/CInitModules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Logger.h"
#include "interfaces/IPartAudio.h"
#include "interfaces/IPartMixer.h"
#include "interfaces/IPartSoftMixOutput.h"
#include "interfaces/SoundParts.h"
#include "tests/common/NullSoundModuleManager.h"
#include "tests/common/NullSoundParts.h"

namespace {

// One log shared by the fakes and the free functions below, so calls on different objects can be
// compared in one sequence. Tests clear it between phases to look at start-up or teardown alone.
std::vector<std::string> g_calls;

// What the fake manager answers and which parts it has.
struct FakeSetup {
    // For the three results 0 means success; the tests use 5 or 1 as a failure.
    int init = 0;
    int initMixer = 0;
    int initSoftMix = 0;
    // When false, both player getters return null although their calls are still logged.
    bool players = true;
};
// The creator takes no arguments, so a test configures the fake through this global. It is read
// when each call arrives, which means it has to be set before Init runs.
FakeSetup g_setup;

class FakeBase final : public testing_support::NullPartBase {
public:
    FakeBase() { running = false; }
    // A null name is written out as "null", because building a std::string from a null pointer is
    // undefined. Two null names therefore log "OpenDevices null null".
    int OpenDevices(const char* capture, const char* playback) override {
        g_calls.push_back(std::string("OpenDevices ") + (capture ? capture : "null") + " " +
                          (playback ? playback : "null"));
        return 0;
    }
};

class FakeMixer final : public IPartMixer {
public:
    void GetMicVolume(float*) override {}
    void SetMicVolume(float) override {}
    bool GetMicMute(bool*) override { return true; }
    bool SetMicMute(bool) override { return true; }
    int Reserved4() override { return 0; }
    int Reserved5() override { return 0; }
    bool CheckMicrophone(const char*) override { return true; }
    int Reserved7() override { return 0; }
    bool StartSoftMixing(const char*, DeviceList**, int*, bool*) override { return true; }
    void StopSoftMixing(bool*) override {}
    // Logged apart from the manager's own "UninitMixer", so a test can tell the call on the part
    // from the call on the manager.
    void Uninit() override { g_calls.push_back("Mixer Uninit"); }
};

class FakeSong final : public testing_support::NullPlayerBase {
public:
    void Stop() override { g_calls.push_back("Song Stop"); }
};

class FakeAdvanced final : public testing_support::NullPlayerAdv {
public:
    void StopVideo() override { g_calls.push_back("StopVideo"); }
    // The entry tells a null listener from a real one, so the teardown test proves that listeners
    // are detached and not merely set again.
    void SetSongStatusListener(IPlayerStatusListener* l) override {
        g_calls.push_back(l ? "SetSongStatusListener" : "SetSongStatusListener null");
    }
    void StopMedia() override { g_calls.push_back("StopMedia"); }
    void SetStatusListener(IPlayerStatusListener* l) override {
        g_calls.push_back(l ? "SetStatusListener" : "SetStatusListener null");
    }
    void SetVideoListener(IPlayerVideoListener* l) override {
        g_calls.push_back(l ? "SetVideoListener" : "SetVideoListener null");
    }
};

// Only the identity of these parts matters here.
class FakeAudio;
class FakeSoftMix;

class FakeManager final : public testing_support::NullSoundModuleManager {
public:
    int Init() override {
        g_calls.push_back("Init");
        return g_setup.init;
    }
    // The call is logged first, then the object deletes itself, so an instance has to come from
    // new. The parts it handed out are its own members or point at them, so those pointers dangle
    // from here on.
    void Release() override {
        g_calls.push_back("Release");
        delete this;
    }
    IPartBase* GetIPartBaseFunc() override {
        g_calls.push_back("GetIPartBaseFunc");
        return &m_base;
    }
    IPartAudio* GetIPartAudio() override {
        g_calls.push_back("GetIPartAudio");
        // The address of an int gives a pointer that is not null and can be compared or stored.
        // Calling a method through it would be undefined behaviour.
        return reinterpret_cast<IPartAudio*>(&m_audioStandIn);
    }
    IPartPlayerBase* GetIPartPlayerBase() override {
        g_calls.push_back("GetIPartPlayerBase");
        return g_setup.players ? &m_song : nullptr;
    }
    IPartPlayerAdv* GetIPartPlayerAdv() override {
        g_calls.push_back("GetIPartPlayerAdv");
        return g_setup.players ? &m_advanced : nullptr;
    }
    // Not logged, so a call to it would not show up in any expected list.
    int InitGradeModule(IAvGradeListener*, const char*) override { return 1; }
    void UninitGradeModule() override { g_calls.push_back("UninitGradeModule"); }
    int InitSoftMixOutput() override {
        g_calls.push_back("InitSoftMixOutput");
        // With a value other than 0 here, start-up is expected to skip GetIPartSoftMixOutput and
        // leave its global null.
        return g_setup.initSoftMix;
    }
    void UninitSoftMixOutput() override { g_calls.push_back("UninitSoftMixOutput"); }
    IPartSoftMixOutput* GetIPartSoftMixOutput() override {
        g_calls.push_back("GetIPartSoftMixOutput");
        return reinterpret_cast<IPartSoftMixOutput*>(&m_softMixStandIn);
    }
    int InitMixer() override {
        g_calls.push_back("InitMixer");
        return g_setup.initMixer;
    }
    void UninitMixer() override { g_calls.push_back("UninitMixer"); }
    IPartMixer* GetIPartMixer() override {
        g_calls.push_back("GetIPartMixer");
        return &m_mixer;
    }

private:
    // Being private, it rules out instances on the stack and a delete through this type from
    // outside; Release is the way to destroy one.
    ~FakeManager() = default;
    FakeBase m_base;
    FakeMixer m_mixer;
    FakeSong m_song;
    FakeAdvanced m_advanced;
    int m_audioStandIn = 0;
    int m_softMixStandIn = 0;
};

// Stands in for the score display. Only the score factor and the release are logged; the drawing
// methods just report 0.
class FakeGradeView final : public IGradeView {
public:
    int Init() override { return 0; }
    int SetPitchData(const SongGradeData*) override { return 0; }
    int DrawScoreView(const LineGradeRecord*, const GradeImage*, GradeImage*, int) override { return 0; }
    int DrawResult(const SongGradeRecord*, const GradeImage*, GradeImage*, int, double, int, const char16_t*,
                   int) override {
        return 0;
    }
    int DrawSongInfo(const char16_t*, const char16_t*, const char16_t*, const GradeImage*, GradeImage*,
                     int) override {
        return 0;
    }
    int DrawDoubleLineLyric(const char16_t*, const char16_t*, int, double, double, const GradeImage*,
                            GradeImage*, const char16_t*, const char16_t*, int, int) override {
        return 0;
    }
    int DrawSingleLineLyric(const char16_t*, const char16_t*, int, int, int, double, const GradeImage*,
                            GradeImage*, int, int) override {
        return 0;
    }
    int SetStyle(const char16_t*, int, std::uint32_t, std::uint32_t, int, int, std::uint32_t,
                 std::uint32_t) override {
        return 0;
    }
    int DrawCountdown(int, const GradeImage*, GradeImage*) override { return 0; }
    void SetScoreFactor(int owner, float score) override {
        // std::to_string prints six decimals, so owner 2 with 0.5f gives "SetScoreFactor 2
        // 0.500000". A test has to spell the number that way.
        g_calls.push_back("SetScoreFactor " + std::to_string(owner) + " " + std::to_string(score));
    }
    int GetScore(int*) override { return 0; }
    void Release() override {
        g_calls.push_back("GradeView Release");
        delete this;
    }

private:
    ~FakeGradeView() = default;
};

// Creation is not logged, so the first entry a fresh manager can cause is one of its own calls.
// CreateNothing does log, since it leaves no object to do so.
ISoundModuleManager* CreateFake() {
    return new FakeManager();
}
ISoundModuleManager* CreateNothing() {
    g_calls.push_back("Create null");
    return nullptr;
}
void InitGradeView() {
    g_calls.push_back("InitGradeViewDll");
}
void UnInitGradeView() {
    g_calls.push_back("UnInitGradeViewDll");
}

// The entries go in as creator, grade view start, grade view teardown; the last two have the same
// type, so swapping them would still compile.
const SoundModuleEntries kFake{&CreateFake, &InitGradeView, &UnInitGradeView};

// Exact match on the whole entry. It tells neither how often a call came nor in which order; tests
// that need those compare the whole log.
bool Called(const std::string& call) {
    for (const std::string& c : g_calls)
        if (c == call) return true;
    return false;
}

// Uses EXPECT throughout, so one run lists each pointer that was left behind. It does not look at
// mixerReady, which the tests handle themselves.
void ExpectEveryGlobalCleared() {
    EXPECT_EQ(soundModuleManager.load(), nullptr);
    EXPECT_EQ(partBase.load(), nullptr);
    EXPECT_EQ(partAudio.load(), nullptr);
    EXPECT_EQ(partMixer.load(), nullptr);
    EXPECT_EQ(partPlayerAdv.load(), nullptr);
    EXPECT_EQ(partPlayerBase.load(), nullptr);
    EXPECT_EQ(partSoftMixOutput.load(), nullptr);
    EXPECT_EQ(partGrade.load(), nullptr);
    EXPECT_EQ(gradeView.load(), nullptr);
}

class InitModulesTest : public ::testing::Test {
protected:
    // The globals outlive a test, and the previous TearDown may have logged calls, so the log, the
    // answers and mixerReady start afresh here.
    void SetUp() override {
        g_calls.clear();
        g_setup = FakeSetup{};
        mixerReady = 0;
    }
    void TearDown() override {
        // Runs even after a failed ASSERT, so a fake manager or grade view still held in the
        // globals is not carried into the next test.
        CInitModules::Release();
        CLogger::Release();
    }
};

TEST_F(InitModulesTest, AMissingModuleOrCreatorRunsWithoutSound) {
    // The built module is not beside the test program, so the real loader finds none: the null creator too.
    for (const SoundModuleEntries entries :
         {SoundModuleEntries{&CreateNothing, &InitGradeView, &UnInitGradeView},
          SoundModuleEntries{nullptr, &InitGradeView, &UnInitGradeView}}) {
        // Without this, the "UnInitGradeViewDll" logged by the first round's teardown would
        // satisfy the check in the second round.
        g_calls.clear();
        EXPECT_EQ(CInitModules::Instance()->Init(entries), -1);
        EXPECT_FALSE(Called("InitGradeViewDll")) << "no part is fetched and the grade view stays down";
        ExpectEveryGlobalCleared();
        CInitModules::Release();
        EXPECT_TRUE(Called("UnInitGradeViewDll")) << "the teardown always takes the grade view down";
    }
    EXPECT_EQ(CInitModules::Instance()->Init(), -1);
}

TEST_F(InitModulesTest, AFailingInitKeepsTheManagerButFetchesNoPart) {
    // The manager's 5 is not passed on: Init answers -1, the same as when there is no manager at
    // all.
    g_setup.init = 5;
    EXPECT_EQ(CInitModules::Instance()->Init(kFake), -1);
    EXPECT_NE(soundModuleManager.load(), nullptr);
    EXPECT_EQ(partBase.load(), nullptr);
    EXPECT_EQ(partPlayerBase.load(), nullptr);
    EXPECT_FALSE(Called("GetIPartBaseFunc"));
    // Released here and not left to TearDown, so that the log and the globals can still be checked
    // afterwards.
    CInitModules::Release();
    EXPECT_TRUE(Called("Release")) << "the manager is released at the teardown";
    ExpectEveryGlobalCleared();
}

TEST_F(InitModulesTest, StartUpFetchesThePartsItsInitialisationsAllow) {
    struct Case {
        const char* what;
        int initMixer, initSoftMix;
    };
    // A failure of either part is not a failure of start-up: Init returns 0 in all three cases.
    // With "mixer fails", mixerReady stays 0, partMixer stays null and GetIPartMixer is never
    // called, while the soft-mix output is still fetched.
    for (const Case c : {Case{"all", 0, 0}, Case{"mixer fails", 1, 0}, Case{"soft-mix output fails", 0, 1}}) {
        SCOPED_TRACE(c.what);
        g_calls.clear();
        // Reset by hand, as a 1 left by the "all" case could otherwise be taken for the result of
        // "mixer fails".
        mixerReady = 0;
        g_setup.initMixer = c.initMixer;
        g_setup.initSoftMix = c.initSoftMix;
        ASSERT_EQ(CInitModules::Instance()->Init(kFake), 0);
        EXPECT_TRUE(Called("OpenDevices null null")) << "the default devices are opened";
        EXPECT_EQ(mixerReady.load(), c.initMixer == 0 ? 1 : 0);
        EXPECT_EQ(partMixer.load() != nullptr, c.initMixer == 0);
        EXPECT_EQ(Called("GetIPartMixer"), c.initMixer == 0);
        EXPECT_EQ(partSoftMixOutput.load() != nullptr, c.initSoftMix == 0);
        EXPECT_EQ(Called("GetIPartSoftMixOutput"), c.initSoftMix == 0);
        // The later parts are fetched whatever failed before them.
        EXPECT_NE(partAudio.load(), nullptr);
        EXPECT_NE(partPlayerBase.load(), nullptr);
        EXPECT_NE(partPlayerAdv.load(), nullptr);
        EXPECT_TRUE(Called("InitGradeViewDll"));
        CInitModules::Release();
        ExpectEveryGlobalCleared();
    }
}

TEST_F(InitModulesTest, TheTeardownStopsThePlayersBeforeTheManagerGoes) {
    ASSERT_EQ(CInitModules::Instance()->Init(kFake), 0);
    // The right-hand panel's scoring pair, which start-up does not own but must not leave dangling.
    partGrade = reinterpret_cast<IPartGrade*>(&g_setup);
    // Ownership passes to the global: the teardown is expected to call Release, which deletes the
    // object. The partGrade value above is only an address to be cleared.
    gradeView = new FakeGradeView();
    g_calls.clear();
    CInitModules::Release();
    // The parts live inside the manager, so the calls on them have to come before "Release".
    // Likewise the grade view is released before "UnInitGradeViewDll".
    const std::vector<std::string> expected = {"Mixer Uninit",
                                               "SetSongStatusListener null",
                                               "SetStatusListener null",
                                               "SetVideoListener null",
                                               "StopMedia",
                                               "StopVideo",
                                               "Song Stop",
                                               "UninitMixer",
                                               "UninitGradeModule",
                                               "UninitSoftMixOutput",
                                               "Release",
                                               "GradeView Release",
                                               "UnInitGradeViewDll"};
    // Comparing whole vectors makes a missing, extra, repeated or reordered call fail.
    EXPECT_EQ(g_calls, expected);
    ExpectEveryGlobalCleared();
}

TEST_F(InitModulesTest, TheTeardownWithoutPlayersOnlyReleasesTheManager) {
    g_setup.players = false;
    // A failed mixer leaves partMixer null, so "Mixer Uninit" drops out too. With the six player
    // calls and the grade view's release also gone, five of the thirteen entries of the full
    // teardown remain; the manager's "UninitMixer" is still made.
    g_setup.initMixer = 1;
    ASSERT_EQ(CInitModules::Instance()->Init(kFake), 0);
    g_calls.clear();
    CInitModules::Release();
    const std::vector<std::string> expected = {"UninitMixer", "UninitGradeModule", "UninitSoftMixOutput",
                                               "Release", "UnInitGradeViewDll"};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(InitModulesTest, InitAgainReleasesTheManagerItHeld) {
    ASSERT_EQ(CInitModules::Instance()->Init(kFake), 0);
    g_calls.clear();
    ASSERT_EQ(CInitModules::Instance()->Init(kFake), 0);
    // front() on an empty vector is undefined, so this check has to stop the test first.
    ASSERT_FALSE(g_calls.empty());
    // The old manager goes before the new one logs anything, and no call to its players or mixer
    // comes ahead of it, unlike in the full teardown.
    EXPECT_EQ(g_calls.front(), "Release");
    EXPECT_NE(soundModuleManager.load(), nullptr);
}

TEST_F(InitModulesTest, TheScoreFactorReachesOnlyAnExistingScoreDisplay) {
    // Init has not run, so there is no score display: the call answers -1 and logs nothing.
    EXPECT_EQ(CInitModules::Instance()->SetGradeViewScore(1, 0.5f), -1);
    EXPECT_TRUE(g_calls.empty());
    // Set directly, without a manager; the fixture's TearDown releases it.
    gradeView = new FakeGradeView();
    EXPECT_EQ(CInitModules::Instance()->SetGradeViewScore(2, 0.5f), 0);
    EXPECT_TRUE(Called("SetScoreFactor 2 0.500000"));
}

}  // namespace
