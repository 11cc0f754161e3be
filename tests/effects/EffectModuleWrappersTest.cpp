// The effect-module wrappers over a fresh program folder: each loads its module and resolves its exports; a
// missing module leaves the wrapper unloaded and every call skipped; a missing export is skipped; unloading
// frees the module; Reinit re-initialises only at a new size; the background-video wrappers choose picture or
// video by extension without case, never play an empty path, and pass video frames on only while the module
// wants them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "effects/BackgroundVideoModules.h"
#include "effects/EfcFile.h"
#include "effects/EffectModulePasses.h"
#include "effects/EffectModuleWrappers.h"
#include "effects/EffectPools.h"
#include "platform/ui/MessageQueue.h"
#include "tests/common/NullFrameNeighbours.h"
#include "tests/common/RecordingFrameMedia.h"
#include "tests/common/TestSupport.h"
#include "tests/modules/ModuleTestSupport.h"
#include "tools/EffectSamples.h"
#include "video/FrameNeighbours.h"

using namespace modtest;
namespace fs = std::filesystem;

namespace {

// Size of the first init: GetFrame takes only a pointer for most wrappers, so a buffer must have
// the size its module was last initialised at. A frame here is 480 * 360 * 3 = 518400 bytes.
constexpr int W = 480;
constexpr int H = 360;

using testing_support::RecordingMedia;

// Stands in for the render panel. It keeps the layout calls so that a test can tell whether a
// wrapper reached the panel at all, and with which size.
class RecordingRenderPanel : public testing_support::NullFrameRenderPanel {
public:
    void LayoutHostPip(int width, int height) override { layouts.push_back({width, height}); }
    void DrawHostPipBorder(VideoFrameRef&, int, int) override {}
    std::vector<std::pair<int, int>> layouts;
};

// The wrappers are process-wide singletons while the program folder, media and panel belong to one
// test. TearDown therefore releases every wrapper, so that the next test creates it again from its
// own folder.
class WrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The neighbours are installed before a test body runs, because a wrapper may call them as
        // soon as it is created, re-initialised or given a background.
        FrameNeighbours::Install(&m_media);
        FrameNeighbours::Install(&m_panel);
    }
    void TearDown() override {
        // The wrappers go first, while the media and the panel they may call are still installed.
        // Most tests create only some of them, so Release has to accept a wrapper that was never
        // made.
        CMySnowDll::Release();
        CMyFireDll::Release();
        CMyMirrorDll::Release();
        CMyMutliChannelDll::Release();
        CMyHostDoubleFrameDll::Release();
        CMyImageEffectsDll::Release();
        CMyFaceTracker::Release();
        CMyDoubleImageDll::Release();
        CMyXRAYDll::Release();
        CMyDigImageDll::Release();
        // The cast picks the overload, since a bare nullptr would fit both Install functions. The
        // pointers are cleared here because the members they point to are destroyed right after
        // TearDown.
        FrameNeighbours::Install(static_cast<IFrameMedia*>(nullptr));
        FrameNeighbours::Install(static_cast<IFrameRenderPanel*>(nullptr));
    }
    // Turns the short name of the table into the file's path: "Snow/Nivo" becomes Snow/Nivo.so
    // under the bin folder.
    fs::path Module(const char* folderAndBase) const {
        return m_app.bin() / (std::string(folderAndBase) + ".so");
    }

    // Declared first and so destroyed last: the folder outlives the media and the panel.
    testing_support::AppFolder m_app;
    RecordingMedia m_media;
    RecordingRenderPanel m_panel;
};

// True while the shared library at path is mapped into this process.
bool IsMapped(const fs::path& path) {
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so the question
    // itself loads nothing. A handle that is returned counts as one more reference.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    // Gives back the reference taken by the probe. Without this the module would stay mapped after
    // its wrapper unloads it, and the later checks for an unmapped module would fail.
    dlclose(handle);
    return true;
}

// Per wrapper: its module file, how to make it and read its loaded flag, a frame call that must change
// nothing while the module is missing, and its unload.
struct WrapperCase {
    // Folder and base name without the extension, in the form Module() expects.
    const char* module;
    // Goes through Instance(), so the first call also creates the wrapper and loads its module. A
    // test that removes or swaps a module file must do it before this call.
    std::function<int()> loaded;
    // Expects a frame of W x H and works on it in place, which lets a test compare the whole
    // buffer afterwards.
    std::function<void(Frame&)> frameCall;
    // An empty function tests as false, and the tests use that to pass over such wrappers. The
    // size differs from W x H, so a loaded wrapper really has to initialise again.
    std::function<int()> reinit;  // Reinit (640, 480), or null for the wrappers without one
    // Frees the module but leaves the singleton in place, so the other calls can still be tried on
    // it.
    std::function<void()> unload;
};

// The lambdas capture nothing and ask for Instance() at each call, so a table holds no pointer
// that a release could leave behind. The image-effects wrapper has no row because it loads only
// through an explicit Load and has no frame call; the tests handle it separately.
std::vector<WrapperCase> Wrappers() {
    return {
        {"Snow/Nivo", [] { return CMySnowDll::Instance()->IsLoaded(); },
         [](Frame& f) { CMySnowDll::Instance()->GetFrame(f.data()); },
         [] { return CMySnowDll::Instance()->Reinit(640, 480); }, [] { CMySnowDll::Instance()->Unload(); }},
        {"Fire/Pyrel", [] { return CMyFireDll::Instance()->IsLoaded(); },
         [](Frame& f) { CMyFireDll::Instance()->Fire(f.data(), 0); },
         [] { return CMyFireDll::Instance()->Reinit(640, 480); }, [] { CMyFireDll::Instance()->Unload(); }},
        {"Mirror/Vitro", [] { return CMyMirrorDll::Instance()->IsLoaded(); },
         [](Frame& f) { CMyMirrorDll::Instance()->GetFrame(f.data(), W, H); }, nullptr,
         [] { CMyMirrorDll::Instance()->Unload(); }},
        {"MutliChannel/Polkan", [] { return CMyMutliChannelDll::Instance()->IsLoaded(); },
         [](Frame& f) { CMyMutliChannelDll::Instance()->GetFrame(f.data()); },
         [] { return CMyMutliChannelDll::Instance()->Reinit(640, 480); },
         [] { CMyMutliChannelDll::Instance()->Unload(); }},
        {"HostDoubleframe/Dorvan", [] { return CMyHostDoubleFrameDll::Instance()->IsLoaded(); },
         [](Frame& f) { CMyHostDoubleFrameDll::Instance()->GetFrame(f.data()); },
         [] { return CMyHostDoubleFrameDll::Instance()->Reinit(640, 480); },
         [] { CMyHostDoubleFrameDll::Instance()->Unload(); }},
        {"MagicFace/TrelaDll", [] { return CMyFaceTracker::Instance()->IsLoaded(); },
         [](Frame& f) { (void)CMyFaceTracker::Instance()->MergeMaskEffect(f.data(), W, H, 0); }, nullptr,
         [] { CMyFaceTracker::Instance()->Unload(); }},
        {"DoubleImage/Twofal", [] { return CMyDoubleImageDll::Instance()->IsLoaded(); },
         [](Frame& f) { CMyDoubleImageDll::Instance()->GetFrame(f.data()); },
         [] { return CMyDoubleImageDll::Instance()->Reinit(640, 480); },
         [] { CMyDoubleImageDll::Instance()->Unload(); }},
        {"XRay/OsselDll", [] { return CMyXRAYDll::Instance()->IsLoaded(); },
         [](Frame& f) { CMyXRAYDll::Instance()->GetFrame(f.data()); },
         [] { return CMyXRAYDll::Instance()->Reinit(640, 480); }, [] { CMyXRAYDll::Instance()->Unload(); }},
        {"DigImage/Quibrel", [] { return CMyDigImageDll::Instance()->IsLoaded(); },
         [](Frame& f) { CMyDigImageDll::Instance()->GetFrame(f.data()); },
         [] { return CMyDigImageDll::Instance()->Reinit(640, 480); },
         [] { CMyDigImageDll::Instance()->Unload(); }},
    };
}

TEST_F(WrapperTest, EachWrapperLoadsItsModuleFromTheProgramFolder) {
    for (const WrapperCase& c : Wrappers()) {
        EXPECT_EQ(c.loaded(), 1) << c.module;
        // The mirror and face-tracker rows have no Reinit; their frame calls take the width and
        // height directly.
        if (c.reinit) {
            EXPECT_EQ(c.reinit(), 1) << c.module;
        }
    }
    CMyImageEffectsDll* fx = CMyImageEffectsDll::Instance();
    EXPECT_EQ(fx->IsLoaded(), 0) << "the image-effects wrapper loads only when asked";
    EXPECT_EQ(fx->Load(), 1);
    // A non-null object shows that the export was not only found but could be called.
    EXPECT_NE(fx->CreateObject(), nullptr);
}

TEST_F(WrapperTest, AMissingModuleLeavesItsWrapperUnloadedAndEveryCallSkipped) {
    // The files must be gone before the first Instance() call; a module that is already loaded
    // would not notice the removal.
    for (const WrapperCase& c : Wrappers()) fs::remove(Module(c.module));
    fs::remove(Module("ImageEffects/Graval"));
    for (const WrapperCase& c : Wrappers()) {
        SCOPED_TRACE(c.module);
        EXPECT_EQ(c.loaded(), 0);
        // A plain blue frame makes any write visible, as the comparison below covers every byte
        // and not just a sample pixel.
        Frame f = Filled(W, H, kBlue);
        c.frameCall(f);
        EXPECT_EQ(f, Filled(W, H, kBlue));
        if (c.reinit) {
            // Without a module Reinit reports 0. This differs from a module that is loaded but
            // lacks the export, where Reinit still gives 1.
            EXPECT_EQ(c.reinit(), 0);
        }
    }
    CMyImageEffectsDll* fx = CMyImageEffectsDll::Instance();
    EXPECT_EQ(fx->Load(), 0);
    EXPECT_EQ(fx->CreateObject(), nullptr);
}

TEST_F(WrapperTest, UnloadFreesTheModuleAndEveryLaterCallIsSkipped) {
    for (const WrapperCase& c : Wrappers()) {
        SCOPED_TRACE(c.module);
        // Loads the module and stops the test if that fails, since the checks after the unload
        // would otherwise pass without proving anything.
        ASSERT_EQ(c.loaded(), 1);
        EXPECT_TRUE(IsMapped(Module(c.module)));
        c.unload();
        // Asking again goes through Instance() once more, so this also shows that an unloaded
        // wrapper does not quietly load its module again.
        EXPECT_EQ(c.loaded(), 0);
        // The flag alone could be cleared with the library still in memory; this checks that the
        // last reference is gone.
        EXPECT_FALSE(IsMapped(Module(c.module)));
        Frame f = Filled(W, H, kBlue);
        c.frameCall(f);
        EXPECT_EQ(f, Filled(W, H, kBlue));
        if (c.reinit) {
            EXPECT_EQ(c.reinit(), 0);
        }
    }
    // The image-effects wrapper loads again after an unload: its exports are resolved afresh.
    CMyImageEffectsDll* fx = CMyImageEffectsDll::Instance();
    // Kept in a variable because the same file is looked up after the unload and again after the
    // second load.
    const fs::path graval = Module("ImageEffects/Graval");
    ASSERT_EQ(fx->Load(), 1);
    fx->Unload();
    EXPECT_FALSE(IsMapped(graval));
    // The export's address belonged to the unmapped library, so the wrapper must have forgotten
    // it; calling through it would crash.
    EXPECT_EQ(fx->CreateObject(), nullptr);
    ASSERT_EQ(fx->Load(), 1);
    EXPECT_TRUE(IsMapped(graval));
    EXPECT_NE(fx->CreateObject(), nullptr);
}

TEST_F(WrapperTest, AModuleWithoutTheExportsLoadsButItsCallsAreSkipped) {
    // Another module under the snow module's name: none of snow's exports is there. The old file goes first:
    // it is the build's own, linked.
    fs::remove(Module("Snow/Nivo"));
    // The mirror module is a valid library, so opening it succeeds and only the lookup of the
    // exports by name fails. A damaged file would test the missing-module path instead.
    fs::copy_file(Module("Mirror/Vitro"), Module("Snow/Nivo"));
    CMySnowDll* snow = CMySnowDll::Instance();
    // For this wrapper, loaded means that the library is open and says nothing about its exports.
    EXPECT_EQ(snow->IsLoaded(), 1);
    Frame f = Filled(W, H, kBlue);
    snow->GetFrame(f.data());
    snow->SetThreshold(10);
    // The size is new, but there is no export to call. The step is skipped and the result is still
    // 1, because the module itself is loaded.
    EXPECT_EQ(snow->Reinit(640, 480), 1);
    // Checked after all three calls, so neither the frame call nor the two setters may have
    // touched the buffer.
    EXPECT_EQ(f, Filled(W, H, kBlue));
}

TEST_F(WrapperTest, ImageEffectsCountAsLoadedOnlyWithBothExports) {
    fs::remove(Module("ImageEffects/Graval"));
    fs::copy_file(Module("Mirror/Vitro"), Module("ImageEffects/Graval"));
    CMyImageEffectsDll* fx = CMyImageEffectsDll::Instance();
    // The same swap that leaves the snow wrapper loaded makes Load fail here, because this wrapper
    // needs both of its exports before it counts as loaded.
    EXPECT_EQ(fx->Load(), 0);
    EXPECT_EQ(fx->IsLoaded(), 0);
    EXPECT_EQ(fx->CreateObject(), nullptr);
    EXPECT_FALSE(IsMapped(Module("ImageEffects/Graval"))) << "a module lacking an export is freed again";
}

TEST_F(WrapperTest, ReinitWorksOnlyAtANewSize) {
    // Multi-channel re-applies its settings at a new size: a background picture of the settings shows.
    WritePicture(m_app.bin() / "back.bmp", 32, 24, kGreen);
    // Set before the wrapper exists, so if the picture is missing from the first frame it is not
    // because the setting came too late.
    UserSettings::Instance()->SetMutliChannelBGPath(CString((m_app.bin() / "back.bmp").wstring().c_str()));
    UserSettings::Instance()->SetMutliChannelMasterSize(0);  // copies lower than the frame: background above
    CMyMutliChannelDll* channel = CMyMutliChannelDll::Instance();
    Frame f = Filled(W, H, kBlue);
    // An unchanged size counts as success although nothing is done; the result alone cannot tell
    // the two cases apart, so the pixel below does.
    EXPECT_EQ(channel->Reinit(W, H), 1) << "the size of the first init";
    channel->GetFrame(f.data());
    // Samples column 2 of row 358, a place the small copies leave free, so the background would
    // show there if the settings had been sent.
    EXPECT_FALSE(Near(Pixel(f, W, 2, H - 2), kGreen)) << "no settings sent at the same size";
    EXPECT_EQ(channel->Reinit(320, 240), 1);
    // The module now works at 320 x 240, so it needs a new buffer of that size; row 238 is the
    // same spot, two rows short of the height.
    Frame g = Filled(320, 240, kBlue);
    channel->GetFrame(g.data());
    EXPECT_TRUE(Near(Pixel(g, 320, 2, 238), kGreen)) << Str(Pixel(g, 320, 2, 238));
}

TEST_F(WrapperTest, MultiChannelPeopleSettingGivesTheNumberOfCopies) {
    // Settings 0 to 3 give 2 * n + 3 copies, so 2 gives 7. Values outside that range, here 4 and
    // -1, fall back to the 3 copies of setting 0.
    const std::pair<int, int> cases[] = {{0, 3}, {1, 5}, {2, 7}, {3, 9}, {4, 3}, {-1, 3}};
    for (auto [people, copies] : cases) EXPECT_EQ(CMyMutliChannelDll::ChannelCount(people), copies) << people;
}

TEST_F(WrapperTest, HostDoubleFrameWithARejectedMaskKeepsItsSizeAndTriesAgain) {
    CMyHostDoubleFrameDll* host = CMyHostDoubleFrameDll::Instance();
    ASSERT_EQ(host->IsLoaded(), 1);
    // This folder is spelled with a capital F, unlike the module's own HostDoubleframe. On a
    // case-sensitive file system these are two different folders, so keep both spellings.
    const fs::path mask = m_app.bin() / "HostDoubleFrame" / "mask.jpg";
    testing_support::WriteFileBytes(mask, "not a picture");
    // The mask exists but cannot be decoded, so the whole re-initialisation fails, and the panel
    // must not be told of a size the module did not accept.
    EXPECT_EQ(host->Reinit(640, 480), 0);
    EXPECT_TRUE(m_panel.layouts.empty());
    // A mask file is optional: with none present the same call succeeds, while one that cannot be
    // read is an error.
    fs::remove(mask);
    EXPECT_EQ(host->Reinit(640, 480), 1) << "the old size was kept, so the size differs again";
    ASSERT_EQ(m_panel.layouts.size(), 1u);
    EXPECT_EQ(m_panel.layouts[0], std::make_pair(640, 480));
    // The width alternates between 640 and 320, so each of the 20 calls differs from the size
    // before it, starting with 640 x 240 after 640 x 480. None of them may be answered by the
    // same-size shortcut.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(host->Reinit(i % 2 ? 320 : 640, 240), 1);
}

// Needs no fixture, since the choice depends only on the path text and the flag; none of these
// files exist.
TEST(BackgroundChoice, PictureExtensionsCompareWithoutCase) {
    struct Case {
        const wchar_t* path;
        bool picture;
        // Expected result with the second argument true, which adds .jpeg to the picture
        // extensions; .jpg, .bmp and .gif count either way.
        bool pictureWithJpeg;
    };
    // The empty path is no picture under either flag, so a caller has to treat it separately from
    // a video path.
    const Case cases[] = {
        {L"/p/bg.jpg", true, true},     {L"/p/bg.JPG", true, true},     {L"/p/bg.Bmp", true, true},
        {L"/p/bg.gif", true, true},     {L"/p/bg.jpeg", false, true},   {L"/p/bg.JPEG", false, true},
        {L"/p/clip.mp4", false, false}, {L"/p/clip.avi", false, false}, {L"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPictureBackground(c.path, false), c.picture) << CString(c.path).ToUtf8();
        EXPECT_EQ(IsPictureBackground(c.path, true), c.pictureWithJpeg) << CString(c.path).ToUtf8();
    }
}

TEST_F(WrapperTest, AnEmptyBackgroundPathPlaysNothing) {
    UserSettings* settings = UserSettings::Instance();
    settings->SetDoubleImageBGPath(CString());
    // Despite its name, this setting holds the background path of the x-ray wrapper.
    settings->SetEnableyBGPath(CString());
    settings->SetDigImageBGPath(CString());
    CMyDoubleImageDll::Instance()->ApplyBackground();
    CMyXRAYDll::Instance()->ApplyBackground();
    CMyDigImageDll::Instance()->ApplyBackground();
    EXPECT_TRUE(m_media.played.empty());
    // No video was started, so the wrapper must not claim that background frames are on their way.
    EXPECT_EQ(CMyDoubleImageDll::Instance()->GetIsSetBKFrame(), 0);
    EXPECT_EQ(CMyDigImageDll::Instance()->IsBackgroundReady(), 0);
}

TEST_F(WrapperTest, AnUpperCasePictureBackgroundIsAPictureForEveryWrapper) {
    const fs::path picture = m_app.bin() / "BG.JPG";
    WritePicture(picture, 32, 24, kGreen);  // BMP content: the decoder goes by content, not by name
    const CString path(picture.wstring().c_str());
    UserSettings* settings = UserSettings::Instance();
    settings->SetDoubleImageBGPath(path);
    settings->SetEnableyBGPath(path);
    settings->SetDigImageBGPath(path);
    const Frame empty = Filled(W, H, kBlue);
    // Background replacement compares each frame with this captured scene, so it needs one of
    // exactly W x H x 3 bytes. The other two wrappers work without it.
    settings->SetDigImageCapBG(empty.data(), empty.size());
    CMyDoubleImageDll::Instance()->ApplyBackground();
    CMyXRAYDll::Instance()->ApplyBackground();
    CMyDigImageDll::Instance()->ApplyBackground();
    EXPECT_TRUE(m_media.played.empty());
    // One stop for each of the three wrappers: choosing a picture ends any video that might still
    // play.
    EXPECT_EQ(m_media.stops, 3);
    EXPECT_EQ(CMyDigImageDll::Instance()->IsBackgroundReady(), 1);
    // Each keys the red person out of the blue backdrop in front of the green picture.
    std::vector<std::pair<const char*, std::function<void(Frame&)>>> calls = {
        {"double image", [](Frame& f) { CMyDoubleImageDll::Instance()->GetFrame(f.data()); }},
        {"x-ray", [](Frame& f) { CMyXRAYDll::Instance()->GetFrame(f.data()); }},
        {"background replacement", [](Frame& f) { CMyDigImageDll::Instance()->GetFrame(f.data()); }},
    };
    // Each wrapper gets its own fresh frame because the calls write into the buffer they are
    // given.
    for (auto& [name, call] : calls) {
        Frame f = Filled(W, H, kBlue);
        // The red block covers x from 180 to 300 and y from 100 to 260, so (240, 180) lies well
        // inside it and (5, 5) lies in the blue that is to be replaced.
        FillRect(f, W, 180, 100, 300, 260, kRed);
        call(f);
        EXPECT_TRUE(Near(Pixel(f, W, 5, 5), kGreen)) << name << " " << Str(Pixel(f, W, 5, 5));
        EXPECT_TRUE(Near(Pixel(f, W, 240, 180), kRed)) << name;
    }
}

TEST_F(WrapperTest, AVideoBackgroundIsPlayedWithTheWrapperAsListener) {
    UserSettings* settings = UserSettings::Instance();
    // OnVideo passes frames on only while the effect is switched on, so this has to be set before
    // the frame is sent below.
    settings->SetEnableXRAY(1);
    settings->SetEnableyBGPath(L"/videos/clip.mp4");
    CMyXRAYDll* xray = CMyXRAYDll::Instance();
    xray->ApplyBackground();
    ASSERT_EQ(m_media.played.size(), 1u);
    EXPECT_EQ(m_media.played[0], CString(L"/videos/clip.mp4"));
    // The cast compares the same base-class pointer that the player was given; with several bases
    // its address can differ from that of the object.
    EXPECT_EQ(m_media.lastListener, static_cast<IPlayerVideoListener*>(xray));
    EXPECT_TRUE(m_media.lastMute);
    // Nothing in this test sets the size, so it arrives while the video is started. The frame sent
    // below has to match it.
    EXPECT_EQ(xray->GetBkVideoWidth(), 64);
    // The state is kept in two places, the settings and the wrapper, and both have to say that
    // video frames are expected.
    EXPECT_EQ(settings->GetXRAYIsBkframe(), 1);
    EXPECT_EQ(xray->GetIsSetBKFrame(), 1);

    // The player's frames reach the module: the background becomes the video's picture.
    const Frame video = Filled(64, 48, kGreen);
    // Sends one frame by hand in place of the player: 64 * 48 * 3 = 9216 bytes.
    xray->OnVideo(64, 48, video.data(), int(video.size()));
    Frame f = Filled(W, H, kBlue);
    FillRect(f, W, 180, 100, 300, 260, kRed);
    xray->GetFrame(f.data());
    EXPECT_TRUE(Near(Pixel(f, W, 5, 5), kGreen)) << Str(Pixel(f, W, 5, 5));
}

TEST_F(WrapperTest, VideoFramesAreDroppedUnlessTheEffectIsOnAndTheModuleWantsThem) {
    UserSettings* settings = UserSettings::Instance();
    CMyXRAYDll* xray = CMyXRAYDll::Instance();
    // The OnVideo calls below pass 0 x 0, so the frame size has to be known beforehand.
    xray->SetBkVideoSize(64, 48);
    const Frame video = Filled(64, 48, kGreen);
    // Uses an all-blue frame, so the whole picture is keyed out and the corner turns green only if
    // a video frame got through. The frame is new at each call because GetFrame changes it.
    auto backgroundShown = [&] {
        Frame f = Filled(W, H, kBlue);
        xray->GetFrame(f.data());
        return Near(Pixel(f, W, 5, 5), kGreen);
    };
    // The effect is on but ApplyBackground has not run, which separates the module's wish for
    // frames from the switch.
    settings->SetEnableXRAY(1);
    xray->OnVideo(0, 0, video.data(), int(video.size()));  // the module wants no frames yet
    EXPECT_FALSE(backgroundShown());
    // Now the other way round: the video is started and the module wants frames, but the switch is
    // off.
    settings->SetEnableXRAY(0);
    settings->SetEnableyBGPath(L"/videos/clip.mp4");
    xray->ApplyBackground();
    xray->OnVideo(0, 0, video.data(), int(video.size()));  // the effect is off
    EXPECT_FALSE(backgroundShown());
    // A null frame of length 0 has to pass without harm, and the wrapper must still take the next
    // real one.
    xray->OnVideo(0, 0, nullptr, 0);
    // Only the switch changes before the same frame is sent again, so it alone was the reason for
    // the earlier drop.
    settings->SetEnableXRAY(1);
    xray->OnVideo(0, 0, video.data(), int(video.size()));
    EXPECT_TRUE(backgroundShown());
}

TEST_F(WrapperTest, ACapturedSceneOfAnotherSizeIsNotHandedToTheModule) {
    UserSettings* settings = UserSettings::Instance();
    const fs::path picture = m_app.bin() / "bg.bmp";
    WritePicture(picture, 32, 24, kGreen);
    settings->SetDigImageBGPath(CString(picture.wstring().c_str()));
    // 100 * 100 * 3 = 30000 bytes against the 518400 of a full frame; a module reading it as a
    // whole scene would run past its end.
    const Frame small = Filled(100, 100, kBlue);  // shorter than 480 x 360 x 3
    settings->SetDigImageCapBG(small.data(), small.size());
    CMyDigImageDll* dig = CMyDigImageDll::Instance();
    dig->ApplyBackground();
    // Ready speaks of the background picture only, so it is 1 even though no usable scene was
    // captured.
    EXPECT_EQ(dig->IsBackgroundReady(), 1);
    Frame f = Filled(W, H, kBlue);
    dig->GetFrame(f.data());
    EXPECT_EQ(f, Filled(W, H, kBlue)) << "no scene to key against: nothing changes";
}

}  // namespace

// ---- the mask pool as the face tracker reads it

namespace {

// Opens a package, hands it to the mask pool and waits for its worker. It returns void because the
// ASSERT macros leave a function with a plain return; a failure ends only this helper, not the
// calling test.
void LoadMask(const std::string& path) {
    auto* file = new CEfcFile;
    ASSERT_TRUE(file->OpenRead(CString(path.c_str())));
    // The reading order matters: the extension comes before the pictures.
    ASSERT_TRUE(file->ReadExtension());
    ASSERT_TRUE(file->ReadImg());
    // From here on the reference owns the file, and the pool takes its own share through it. The
    // raw pointer stays usable below because this reference lives until the function ends.
    const EfcFileRef package(file);
    MaskEffectPool& pool = *MaskEffectPool::Instance();
    ASSERT_EQ(pool.Add(package, CString(path.c_str())), 1);
    int w = 0, h = 0;  // waits until the worker has loaded the pictures
    ASSERT_EQ(pool.GetWorker(file->Header().ItemId())->GetSourceSize(w, h), 1);
}

// BGRA of the picture's pixel at (x, y) counted from its top.
std::array<int, 4> MaskPixel(const FaceMaskPicture& m, int x, int y) {
    // The rows are stored from the bottom up. For a 40 x 30 picture, (3, 3) is in stored row 30 -
    // 1 - 3 = 26, so its offset is (26 * 40 + 3) * 4 = 4172.
    const BYTE* p = m.pixels + (std::size_t(m.height - 1 - y) * std::size_t(m.width) + std::size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(MaskPoolFaceSource, HandsTheTrackerDecodedBottomUpMaskPictures) {
    testing_support::TempDir dir;
    ASSERT_TRUE(samples::WriteSamplePackages(dir.path().string()));
    CMaskPoolFaceSource source;
    source.Refresh();
    // Refresh must cope with a pool that has not been created yet, as LoadMask creates it only
    // below.
    EXPECT_EQ(source.GetMaskCount(), 0) << "no pool, no masks";

    // Its pictures kept encoded (a PNG sequence): the first has an opaque red block at the top left.
    LoadMask((dir / "SampleSequence.efc").string());
    // A GIF mask, decoded by its worker: a green block at the top left in its first picture.
    LoadMask((dir / "SampleMask.efc").string());
    // The source does not follow the pool by itself: the masks loaded since the last Refresh count
    // only from here, numbered in the order they were added.
    source.Refresh();
    ASSERT_EQ(source.GetMaskCount(), 2);
    struct Case {
        int index;
        // In the byte order of MaskPixel, so {0, 0, 255, 255} is opaque red and {0, 255, 0, 255}
        // is opaque green.
        std::array<int, 4> topLeft;
    };
    for (const Case& c : {Case{0, {0, 0, 255, 255}}, Case{1, {0, 255, 0, 255}}}) {
        SCOPED_TRACE(c.index);
        FaceMaskPicture mask;
        ASSERT_TRUE(source.GetMask(c.index, 0, mask));
        ASSERT_EQ(mask.width, 40);
        ASSERT_EQ(mask.height, 30);
        EXPECT_EQ(MaskPixel(mask, 3, 3), c.topLeft);
        // Row 27 is close to where row 3 would land in a flipped picture (29 - 3 = 26), so an
        // upside-down mask would show its block here.
        EXPECT_NE(MaskPixel(mask, 3, 27), c.topLeft) << "the block is at the top, not the bottom";
    }
    FaceMaskPicture none;
    // With two masks the valid indexes are 0 and 1; the first one beyond them is refused.
    EXPECT_FALSE(source.GetMask(2, 0, none));
    // The pool is emptied but still exists, so this covers a different case from the missing pool
    // at the start.
    MaskEffectPool::Instance()->RemoveAll();
    source.Refresh();
    EXPECT_EQ(source.GetMaskCount(), 0);
    // The pool goes before this thread's message queue, the same order the pool tests use.
    MaskEffectPool::Release();
    ui::DestroyThreadMessageQueue();
}
