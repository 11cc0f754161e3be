// The frame effect passes: their order inside the tick, the camera-only rules of the image-effects and
// effect-module passes, the colour adjustment against hand-computed pixels on a packed odd-width frame, the
// general-effect blending and its early end, and the text pass's elapsed time on a driven clock.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "interfaces/SourceCommands.h"
#include "platform/sys/Clock.h"
#include "tests/common/NullFrameNeighbours.h"
#include "video/EffectSettingsPublisher.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/FramePasses.h"
#include "video/SourceAgentCenter.h"

namespace {

using Log = std::vector<std::string>;

// The two tests that run a whole tick, and the one that checks TouchedPicture, install this shell.
// It answers a message box through LogMessageBox and leaves the rest to NullFrameShell.
class LoggingShell : public testing_support::NullFrameShell {
public:
    int ShowMessageBox(HWND, const CString& text, const CString& caption, UINT) override {
        return LogMessageBox(text, caption);
    }
};

// A tick's view with the right panel showing source and the effect settings the store holds now.
FrameTickFlags ShowingSource(int source) {
    // The settings are read at the moment of the call, so a test changes UserSettings first and
    // calls this afterwards. A later change stays unseen by the passes until BeginTick is given a
    // new set of flags.
    FrameTickFlags flags;
    flags.videoSource = source;
    flags.effects = ReadStoredEffectSettings();
    return flags;
}

// Stands in for the pixel work: each call adds one word to the caller's log and leaves the buffers
// as they are, so a test compares the sequence of calls instead of pixels. The log is held by
// reference and has to outlive this object.
class RecordingImageEffects : public IImageEffects {
public:
    explicit RecordingImageEffects(Log& log) : m_log(log) {}
    void SetFrameFormat(int, int, int, int) override { m_log.push_back("format"); }
    void ShapeFaceAndEyes(BYTE*, BYTE*, const ImageShapeBlock&) override { m_log.push_back("shape"); }
    void MagnifyEyes(BYTE*, BYTE*, const ImageShapeBlock&) override { m_log.push_back("eyes"); }
    void SlimFace(BYTE*, BYTE*, const ImageSlimBlock&) override { m_log.push_back("slimface"); }
    void Smooth(BYTE*, int) override { m_log.push_back("smooth"); }
    void Whiten(BYTE*, BYTE*, int) override { m_log.push_back("whiten"); }
    // The level goes into the entry because the pass derives it from the setting: the camera case
    // below stores a sharpen filter of 19 and expects "sharpen1".
    void Sharpen(BYTE*, BYTE*, int level) override { m_log.push_back("sharpen" + std::to_string(level)); }
    void DigitalZoom(BYTE*, BYTE*, int, int, int) override { m_log.push_back("zoom"); }
    void SlimBody(BYTE*, double) override { m_log.push_back("slimbody"); }
    void Flip(BYTE*, BYTE*, int horizontal) override { m_log.push_back("flip" + std::to_string(horizontal)); }
    void ApplyColorMode(BYTE*, BYTE*, int) override { m_log.push_back("colormode"); }
    void ApplyColorTemplate(BYTE*, BYTE*) override { m_log.push_back("template"); }
    Log& m_log;
};

// One effect row. Drawing logs the bare name and releasing logs "release " before it, so a single
// log tells a row that drew, a row that was unloaded and a row that was left alone, which shows up
// as no entry.
class RecordingModule : public IFrameEffectModule {
public:
    RecordingModule(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    bool Exists() override { return true; }
    bool Ready(int, int) override { return m_ready; }
    void GetFrame(BYTE*, int, int, VideoFrameRef&, DWORD) override { m_log.push_back(m_name); }
    void Release() override { m_log.push_back("release " + m_name); }
    bool PageExists() override { return m_pageExists; }
    bool HasMasks() override { return m_hasMasks; }
    Log& m_log;
    std::string m_name;
    // By default a row is ready, has no page open and holds no masks, so a test changes only the
    // answer it is about.
    bool m_ready = true;
    bool m_pageExists = false;
    bool m_hasMasks = false;
};

// One object plays all four painters, so their entries land in one log and their order can be
// compared. Which of the roles take part depends on the setters a test calls on the passes.
class RecordingOverlays : public IFrameTextEffect,
                          public IFrameLyricOverlay,
                          public IFrameGradeOverlay,
                          public IFrameSceneEffect {
public:
    explicit RecordingOverlays(Log& log) : m_log(log) {}
    bool TextEffectExists() override { return true; }
    // The elapsed time is kept beside the log, not in it, so the order lists do not depend on the
    // clock.
    void RenderTextOnFrame(VideoFrameRef&, DWORD elapsed, double*, int) override {
        m_log.push_back("text");
        m_elapsed.push_back(elapsed);
    }
    // A top of 0 means there is no band: {3, 40} answers true with bottom 3 and top 40, while {0,
    // 0} writes both zeros and answers false.
    bool TextBandSpan(int& bottom, int& top) override {
        bottom = m_band.first;
        top = m_band.second;
        return top > 0;
    }
    bool DrawLyricOverlay(VideoFrameRef&, int, int) override {
        m_log.push_back("lyric");
        return true;
    }
    // Recorded apart from m_log, because this call draws nothing and would otherwise turn up in
    // the lists of drawn passes.
    void KeepClearOfBand(int bottom, int top) override { m_clear.emplace_back(bottom, top); }
    bool DrawGradeOverlay(VideoFrameRef&, int, int) override {
        m_log.push_back("grade");
        return true;
    }
    bool IsPlaying() override { return true; }
    void GetFlashFrame(DWORD, BYTE*, int, int) override { m_log.push_back("scene"); }
    Log& m_log;
    std::vector<DWORD> m_elapsed;
    // The band the text draws, and the bands the lyric overlay was told of.
    std::pair<int, int> m_band{0, 0};
    std::vector<std::pair<int, int>> m_clear;
};

// Effect frames handed out in order; an entry with copied set says the effect drew itself.
class ScriptedPool : public IGeneralEffectPool {
public:
    // Each entry describes one effect frame. A width or height of 0 makes it an empty frame with
    // null data, and value fills every byte, so the frame is one even grey.
    struct Entry {
        int width, height;
        BYTE value;
        bool copied;
        bool colorKey;
        // The frame says it holds fewer bytes than its header describes.
        bool shortData;
    };
    explicit ScriptedPool(std::vector<Entry> entries) : m_entries(std::move(entries)) {}
    int GetCount() override { return int(m_entries.size()); }
    int GetFrame(int index, VideoFrameRef& frame, DWORD, BYTE*, int, int, int& copied) override {
        // Counted on every request, so a test can tell at which entry the pass stopped asking.
        ++m_asked;
        const Entry& e = m_entries[std::size_t(index)];
        copied = e.copied ? 1 : 0;
        // A negative side counts as 0 before the multiplication, so the length cannot wrap round
        // to a huge size. Rows are packed: a 3 x 2 frame takes 3 x 2 x 3 = 18 bytes.
        const std::size_t length = std::size_t(e.width > 0 ? e.width : 0) * (e.height > 0 ? e.height : 0) * 3;
        // Built with true over a buffer that is allocated here and not freed here, whereas
        // FrameOver passes false over pixels that its caller keeps.
        auto* f = new VideoFrame(true);
        BITMAPINFO header{};
        header.bmiHeader.biWidth = e.width;
        header.bmiHeader.biHeight = e.height;
        header.bmiHeader.biBitCount = 24;
        BYTE* data = length ? new BYTE[length] : nullptr;
        for (std::size_t i = 0; i < length; ++i) data[i] = e.value;
        // For a short entry only the stated size is halved, 18 to 9 for a 3 x 2 frame, while the
        // buffer keeps its full length. A pass that ignored the stated size would therefore show
        // up as changed pixels. The key colour is 0 in every entry, and the flag decides whether
        // it counts.
        f->SetHeader(header)
            .SetData(data)
            .SetDataSize(DWORD(e.shortData ? length / 2 : length))
            .SetUseColorKey(e.colorKey)
            .SetColorKey(0);
        frame = VideoFrameRef(f);
        // The answer is 1 even for an empty frame, so it is the frame itself, not the return
        // value, that has to end the pass.
        return 1;
    }
    std::vector<Entry> m_entries;
    int m_asked = 0;
};

// Describes packed rows: for 5 x 3 the image size is 45 bytes, where rows padded to 4 bytes would
// give 48. The positive height means the first row in memory is the bottom one.
BITMAPINFO Header(int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biSizeImage = DWORD(w * h * 3);
    return info;
}

// A tick frame over a packed buffer, as the tick makes it.
VideoFrameRef FrameOver(std::vector<BYTE>& pixels, int w, int h) {
    // The frame points straight into the vector, so what a pass draws can be read back from
    // pixels. The vector must not be resized or destroyed while the frame is in use.
    auto* frame = new VideoFrame(false);
    frame->SetHeader(Header(w, h)).SetData(pixels.data()).SetDataSize(DWORD(pixels.size()));
    return VideoFrameRef(frame);
}

class FramePassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // From here the clock stands still until a test advances it, which makes the elapsed times
        // exact.
        sys::Clock::SetDriven(1'700'000'000'000, 1000);
        for (int r = 0; r < EFFECT_ROW_COUNT; ++r) {
            m_modules.emplace_back(m_log, "row" + std::to_string(r));
        }
        // A second loop, because adding to the vector may move the modules already in it. Their
        // addresses are handed out only once the vector has its final size, and nothing may be
        // added to it after that.
        for (int r = 0; r < EFFECT_ROW_COUNT; ++r) {
            m_passes.SetEffectModule(static_cast<FrameEffectRow>(r), &m_modules[std::size_t(r)]);
        }
    }
    void TearDown() override {
        // The neighbours are process-wide, while the shell and the passes a test installs live
        // only as long as that test, so both are taken out again. The casts pick the overload,
        // since a bare nullptr would fit either one.
        FrameNeighbours::Install(static_cast<IFrameShell*>(nullptr));
        FrameNeighbours::Install(static_cast<IFramePasses*>(nullptr));
        FrameNeighbours::PublishHostPip(false);
        FrameNeighbours::PublishVideoSource(0);
        FrameNeighbours::PublishEffectSettings(FrameEffectSettings{});
        sys::Clock::SetReal();
    }
    // Seven rows are switched on by a setting, the eighth by holding masks. The settings take
    // effect once they are published for a tick or handed to BeginTick, so the callers do that
    // afterwards.
    void SwitchEveryModuleOn() {
        UserSettings* s = UserSettings::Instance();
        s->SetEnableSnowing(1);
        s->SetEnableFIRE2(1);
        s->SetEnableXRAY(1);
        s->SetEnableMutliChannel(1);
        s->SetEnableMirror(1);
        s->SetEnableDigImage(1);
        s->SetEnableDoubleImage(1);
        m_modules[EFFECT_ROW_FACE_MASKS].m_hasMasks = true;
    }

    // Declared first because the modules refer to it: members are destroyed in reverse order, so
    // the log outlives them.
    Log m_log;
    // The passes hold pointers to these elements from SetUp on.
    std::vector<RecordingModule> m_modules;
    CFramePasses m_passes;
};

TEST_F(FramePassesTest, TheTickRunsEveryPassInOrder) {
    LoggingShell shell;
    FrameNeighbours::Install(&shell);
    FrameNeighbours::PublishVideoSource(SOURCE_CMD_CAMERA);
    RecordingImageEffects fx(m_log);
    RecordingOverlays overlays(m_log);
    // The only entry says that it drew itself, so the general pass has one effect to ask for and
    // nothing to blend.
    ScriptedPool pool({{0, 0, 0, true, false, false}});
    m_passes.SetImageEffects(&fx);
    m_passes.SetTextEffect(&overlays);
    m_passes.SetLyricOverlay(&overlays);
    m_passes.SetGradeOverlay(&overlays);
    m_passes.SetSceneEffect(&overlays);
    m_passes.SetGeneralEffectPool(&pool);
    FrameNeighbours::Install(&m_passes);
    SwitchEveryModuleOn();
    // With slim face on and eye magnification off the image pass calls SlimFace and then SlimBody.
    // With both on it would make the combined shape call instead.
    UserSettings::Instance()->SetEnableSlimFace(1);
    // The tick works from the published settings, so this follows the last change to them.
    PublishStoredEffectSettings();

    // One tick gives one full sequence; a second one would append to the same log.
    CFrameOutput::Instance()->Tick();
    CFrameOutput::Release();
    CSourceAgentCenter::Release();

    // Image effects come first, then the module rows in ascending order, then text, lyric line,
    // grade view and scene, so each later painter draws over the earlier ones.
    const Log expected = {"format", "slimface", "slimbody", "row0", "row1",  "row2",  "row3", "row4",
                          "row5",   "row6",     "row7",     "text", "lyric", "grade", "scene"};
    EXPECT_EQ(m_log, expected);
    // The pool writes nothing to the log, so this count is the sign that the general pass ran. Its
    // place among the other passes is not covered by the list above.
    EXPECT_EQ(pool.m_asked, 1);
}

TEST_F(FramePassesTest, HostPictureInPictureSkipsTheFramePassesButNotTheModules) {
    LoggingShell shell;
    FrameNeighbours::Install(&shell);
    FrameNeighbours::PublishVideoSource(SOURCE_CMD_CAMERA);
    // The recorders are installed although none of them should be called: with a painter missing,
    // an empty log would prove nothing about the skipping.
    RecordingImageEffects fx(m_log);
    RecordingOverlays overlays(m_log);
    m_passes.SetImageEffects(&fx);
    m_passes.SetTextEffect(&overlays);
    m_passes.SetLyricOverlay(&overlays);
    m_passes.SetGradeOverlay(&overlays);
    FrameNeighbours::Install(&m_passes);
    SwitchEveryModuleOn();
    PublishStoredEffectSettings();
    // Set after everything else has been switched on, so the flag alone accounts for the missing
    // entries. TearDown clears it again.
    FrameNeighbours::PublishHostPip(true);

    CFrameOutput::Instance()->Tick();
    CFrameOutput::Release();
    CSourceAgentCenter::Release();

    // Snow and fire are made ready but do not draw over the composite.
    const Log expected = {"row2", "row3", "row4", "row5", "row6", "row7"};
    EXPECT_EQ(m_log, expected);
}

TEST_F(FramePassesTest, ImageEffectsFollowTheCameraRule) {
    struct Case {
        int source;
        bool slimFace, magnifyEyes, smooth;
        int sharpen;
        // The whole call sequence is compared, so an extra call fails a case just as a missing one
        // does.
        Log expected;
    };
    // Slim face and magnified eyes together make one combined shape call, eyes alone make their
    // own, and smoothing brings whitening with it. Source 1 has all of them switched on and still
    // loses every face effect and the sharpening; only the body slimming that comes with slim face
    // remains.
    const Case cases[] = {
        {SOURCE_CMD_CAMERA, true, true, false, 0, {"format", "shape", "slimbody"}},
        {SOURCE_CMD_CAMERA, false, true, false, 0, {"format", "eyes"}},
        {SOURCE_CMD_CAMERA, false, false, true, 19, {"format", "smooth", "whiten", "sharpen1"}},
        {1, true, true, true, 19, {"format", "slimbody"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.size());
        UserSettings* s = UserSettings::Instance();
        s->SetEnableSlimFace(c.slimFace);
        s->SetEnableMagnifyEyes(c.magnifyEyes);
        s->SetEnableSmoothFace(c.smooth);
        s->SetFilterSharpen(c.sharpen);
        // Called once per case after the settings, because the image pass follows the settings its
        // tick began with.
        m_passes.BeginTick(ShowingSource(c.source));
        // A fresh log for each case, so entries of the previous one cannot satisfy or spoil this
        // one.
        Log log;
        RecordingImageEffects fx(log);
        m_passes.SetImageEffects(&fx);
        std::vector<BYTE> pixels(4 * 2 * 3);
        VideoFrameRef frame = FrameOver(pixels, 4, 2);
        m_passes.ImageEffects(frame);
        EXPECT_EQ(log, c.expected);
        // fx dies at the end of this round while m_passes lives on, so the pointer is taken back
        // first.
        m_passes.SetImageEffects(nullptr);
    }
}

TEST_F(FramePassesTest, CameraOnlyModulesAreNeitherRunNorReleasedForOtherSources) {
    std::vector<BYTE> pixels(4 * 2 * 3);
    VideoFrameRef frame = FrameOver(pixels, 4, 2);

    SwitchEveryModuleOn();
    // All eight rows are on, yet for source 1 only rows 4 and 6 draw. The other six leave no entry
    // at all, neither a drawing nor a release.
    m_passes.BeginTick(ShowingSource(1));
    m_passes.EffectModules(pixels.data(), 4, 2, frame, 0);
    EXPECT_EQ(m_log, (Log{"row4", "row6"}));

    // Everything off: only the rows for every source release, and a row whose page is open stays loaded.
    m_log.clear();
    // The settings left on and the masks belong to camera-only rows, which stay silent here. Row 4
    // is off and releases. Row 6 is off as well, but its open page keeps it loaded.
    UserSettings* s = UserSettings::Instance();
    s->SetEnableSnowing(0);
    s->SetEnableFIRE2(0);
    s->SetEnableMirror(0);
    s->SetEnableDoubleImage(0);
    m_modules[EFFECT_ROW_DOUBLE_IMAGE].m_pageExists = true;
    m_passes.BeginTick(ShowingSource(1));
    m_passes.EffectModules(pixels.data(), 4, 2, frame, 0);
    EXPECT_EQ(m_log, (Log{"release row4"}));

    // On the camera the switched-off rows release, and a module that is not ready is skipped.
    m_log.clear();
    s->SetEnableXRAY(0);
    s->SetEnableMutliChannel(0);
    s->SetEnableDigImage(0);
    m_passes.BeginTick(ShowingSource(SOURCE_CMD_CAMERA));
    // The masks are still set, so this row would draw if it were ready.
    m_modules[EFFECT_ROW_FACE_MASKS].m_ready = false;
    m_passes.EffectModules(pixels.data(), 4, 2, frame, 0);
    // Two rows are missing: row 6, whose page is still open from the step before, and row 7, which
    // is wanted but not ready and so is neither drawn nor released.
    EXPECT_EQ(m_log, (Log{"release row0", "release row1", "release row2", "release row3", "release row4",
                          "release row5"}));
}

TEST_F(FramePassesTest, ColorAdjustmentOnAPackedOddWidthFrame) {
    // 5 x 3 at 3 bytes a pixel: rows of 15 bytes, which a DIB section pads to 16.
    constexpr int w = 5, h = 3;
    std::vector<BYTE> pixels(w * h * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = 100;      // blue
        pixels[i + 1] = 50;   // green
        pixels[i + 2] = 200;  // red
    }
    // This is pixel 14, bytes 42 to 44 of 45. Rows run from the bottom up, so the last bytes in
    // memory belong to the top row. A pass that stepped 16 bytes a row would look for this pixel
    // at byte 44.
    pixels[(w * 2 + 4) * 3] = 0;  // the last pixel of the top row: blue 0
    UserSettings* s = UserSettings::Instance();
    // Each adjustment follows the settings as its tick began with them.
    const auto adjust = [&] {
        m_passes.BeginTick(ShowingSource(0));
        m_passes.ColorAdjust(Header(w, h), pixels.data());
    };

    // Off, and in the template mode, the picture is not touched.
    const std::vector<BYTE> original = pixels;
    s->SetCustomColorOn(1);
    // Well away from the neutral 100, so that a pass running when it should not would change the
    // pixels.
    s->SetSetColorBright(150);
    adjust();
    EXPECT_EQ(pixels, original);
    s->SetEnableSetColor(1);
    // The switch is on now and the brightness is still 150, so it is the mode alone that keeps the
    // picture as it was.
    s->SetCustomColorOn(COLOR_MODE_TEMPLATE);
    adjust();
    EXPECT_EQ(pixels, original);

    // Neutral balance passes through the picture unchanged.
    s->SetCustomColorOn(1);
    s->SetSetColorBright(100);
    adjust();
    EXPECT_EQ(pixels, original);

    // Red +20, brightness 110 (x 140 / 128), contrast 120 ((c - 128) x 153 / 128 + 128), in that order:
    // red 200 -> 220 -> 240 -> 255 (clamped); green 50 -> 54 -> 40; blue 100 -> 109 -> 106; blue 0 -> 0 ->
    // 128 - 153, clamped to 0.
    s->SetSetColorRed(20);
    // The factors above are the percentages in 128ths with the fraction dropped: 110 x 128 / 100 =
    // 140.8 gives 140, and 120 x 128 / 100 = 153.6 gives 153.
    s->SetSetColorBright(110);
    s->SetSetColorContrast(120);
    adjust();
    for (int p = 0; p < w * h; ++p) {
        SCOPED_TRACE(p);
        // Only pixel 14 started with blue 0. For the rest, (109 - 128) x 153 / 128 = -22.7 is cut
        // to -22, which gives 106.
        EXPECT_EQ(pixels[std::size_t(p) * 3], p == w * 2 + 4 ? 0 : 106);
        // The division cuts towards zero: (54 - 128) x 153 / 128 = -88.4 becomes -88, and 128 - 88
        // = 40. Rounding down would give 39.
        EXPECT_EQ(pixels[std::size_t(p) * 3 + 1], 40);
        EXPECT_EQ(pixels[std::size_t(p) * 3 + 2], 255);
    }
}

TEST_F(FramePassesTest, AnimatedHueRestartsAfterPassingOne) {
    UserSettings::Instance()->SetEnableSetColor(1);
    UserSettings::Instance()->SetCustomColorOn(2);
    m_passes.BeginTick(ShowingSource(0));
    std::vector<BYTE> pixels(2 * 2 * 3, 90);
    // A single BeginTick serves all the calls, so the hue moves on with each ColorAdjust, by 0.02
    // a call. Adding 0.02 fifty times in binary floating point ends a hair above 1, which is why
    // the two checks below bracket the value instead of comparing it with 1.
    for (int tick = 1; tick <= 50; ++tick) m_passes.ColorAdjust(Header(2, 2), pixels.data());
    EXPECT_GT(m_passes.GetAnimatedHue(), 1.0);
    EXPECT_LT(m_passes.GetAnimatedHue(), 1.0 + 1e-9);
    m_passes.ColorAdjust(Header(2, 2), pixels.data());
    // The hue starts again from 0 and takes one step. Subtracting 1 instead would carry the
    // rounding excess of the fifty additions along, which is too large for this comparison.
    EXPECT_DOUBLE_EQ(m_passes.GetAnimatedHue(), 0.02);
}

TEST_F(FramePassesTest, GeneralEffectsBlendInOrderAndStopAtAnEmptyFrame) {
    std::vector<BYTE> pixels(3 * 2 * 3, 100);
    VideoFrameRef frame = FrameOver(pixels, 3, 2);
    // Added saturating (100 + 30 + 200 -> 255 after the second), a self-drawn one skipped, then an empty
    // frame ends the pass before the last effect is even asked for.
    ScriptedPool pool({{3, 2, 30, false, false, false},
                       {3, 2, 99, true, false, false},
                       {3, 2, 200, false, false, false},
                       {0, 0, 0, false, false, false},
                       {3, 2, 1, false, false, false}});
    m_passes.SetGeneralEffectPool(&pool);
    m_passes.GeneralEffects(frame);
    // The self-drawn second entry does not stop the pass; the empty fourth one does, so the fifth
    // is not requested.
    EXPECT_EQ(pool.m_asked, 4);
    // 100 + 30 = 130, and 130 + 200 = 330 is held at 255 instead of wrapping round to 74.
    EXPECT_EQ(pixels, std::vector<BYTE>(pixels.size(), 255));

    // A colour-keyed frame copies everything but its key colour (black here, with a tolerance of 10).
    std::vector<BYTE> second(3 * 2 * 3, 100);
    VideoFrameRef secondFrame = FrameOver(second, 3, 2);
    // The first frame is nothing but key colour and leaves the 100s alone. The second lies outside
    // the tolerance and replaces them: 70 is expected, where adding would have given 170.
    ScriptedPool keyed({{3, 2, 0, false, true, false}, {3, 2, 70, false, true, false}});
    m_passes.SetGeneralEffectPool(&keyed);
    m_passes.GeneralEffects(secondFrame);
    EXPECT_EQ(second, std::vector<BYTE>(second.size(), 70));

    // A frame whose data is shorter than its header says is never read past its end: the pass ends there.
    std::vector<BYTE> third(3 * 2 * 3, 100);
    VideoFrameRef thirdFrame = FrameOver(third, 3, 2);
    // The first frame states 9 bytes where its header needs 18. Had either frame been added, the
    // pixels would read 150 or more; the second one is sound, but the pass has ended before it.
    ScriptedPool shortened({{3, 2, 50, false, false, true}, {3, 2, 50, false, false, false}});
    m_passes.SetGeneralEffectPool(&shortened);
    m_passes.GeneralEffects(thirdFrame);
    EXPECT_EQ(shortened.m_asked, 1);
    EXPECT_EQ(third, std::vector<BYTE>(third.size(), 100));
}

TEST_F(FramePassesTest, TextLyricAndGradeOverlaysRunEachWhenInstalledAlone) {
    RecordingOverlays overlays(m_log);
    std::vector<BYTE> pixels(2 * 2 * 3);
    VideoFrameRef frame = FrameOver(pixels, 2, 2);
    // Each installer takes the passes as an argument, because every round builds new ones holding
    // a single painter. The others are then unset, and the pass has to get by without them.
    const struct {
        std::function<void(CFramePasses&)> install;
        const char* drawn;
    } cases[] = {{[&](CFramePasses& p) { p.SetTextEffect(&overlays); }, "text"},
                 {[&](CFramePasses& p) { p.SetLyricOverlay(&overlays); }, "lyric"},
                 {[&](CFramePasses& p) { p.SetGradeOverlay(&overlays); }, "grade"}};
    for (const auto& c : cases) {
        CFramePasses passes;
        c.install(passes);
        m_log.clear();
        passes.TextAndOverlays(frame);
        EXPECT_EQ(m_log, Log{c.drawn});
    }
}

// The lyric overlay hears of the text band of each tick before it draws, so that its rows stand clear of it;
// without the text effect, of none.
TEST_F(FramePassesTest, TheLyricOverlayHearsOfTheTextBandOfItsTick) {
    RecordingOverlays overlays(m_log);
    std::vector<BYTE> pixels(2 * 2 * 3);
    VideoFrameRef frame = FrameOver(pixels, 2, 2);
    m_passes.SetLyricOverlay(&overlays);
    // With no text effect installed the lyric overlay is still told of a band, the empty {0, 0}.
    m_passes.TextAndOverlays(frame);
    m_passes.SetTextEffect(&overlays);
    overlays.m_band = {3, 40};
    m_passes.TextAndOverlays(frame);
    // The band is asked for again in every run, so the {3, 40} of the run before must not linger.
    overlays.m_band = {0, 0};
    m_passes.TextAndOverlays(frame);
    using Span = std::pair<int, int>;
    EXPECT_EQ(overlays.m_clear, (std::vector<Span>{{0, 0}, {3, 40}, {0, 0}}));
}

TEST_F(FramePassesTest, TextPassGetsTheTimeSinceItsLastRun) {
    RecordingOverlays overlays(m_log);
    m_passes.SetTextEffect(&overlays);
    m_passes.SetLyricOverlay(&overlays);
    m_passes.SetGradeOverlay(&overlays);
    std::vector<BYTE> pixels(2 * 2 * 3);
    VideoFrameRef frame = FrameOver(pixels, 2, 2);
    m_passes.TextAndOverlays(frame);
    sys::Clock::Advance(42);
    m_passes.TextAndOverlays(frame);
    sys::Clock::Advance(1000);
    m_passes.TextAndOverlays(frame);
    // The first run has nothing to measure from and gets 0. The third gets 1000, not 1042: the
    // time counts from the previous run, not from the first one.
    EXPECT_EQ(overlays.m_elapsed, (std::vector<DWORD>{0, 42, 1000}));
}

}  // namespace

namespace {

// Painters that draw, or have nothing to show, as the test says.
class SwitchablePainters : public IFrameTextEffect,
                           public IFrameLyricOverlay,
                           public IFrameGradeOverlay,
                           public IFrameSceneEffect {
public:
    // The flags double as the painters' answers. The passes learn from these return values whether
    // there was something to show, and the drawing methods can therefore stay empty.
    bool TextEffectExists() override { return text; }
    void RenderTextOnFrame(VideoFrameRef&, DWORD, double*, int) override {}
    bool TextBandSpan(int& bottom, int& top) override {
        bottom = top = 0;
        return false;
    }
    bool DrawLyricOverlay(VideoFrameRef&, int, int) override { return lyric; }
    void KeepClearOfBand(int, int) override {}
    bool DrawGradeOverlay(VideoFrameRef&, int, int) override { return grade; }
    bool IsPlaying() override { return scene; }
    void GetFlashFrame(DWORD, BYTE*, int, int) override {}
    bool text = false, lyric = false, grade = false, scene = false;
};

}  // namespace

// The tick keeps an unchanged picture only while no pass drew on it: every pass that may change the pixels
// says so, and one that had nothing to do does not.
TEST_F(FramePassesTest, APassThatMayHaveDrawnSaysSoAndOneThatDidNotDoesNot) {
    LoggingShell shell;
    FrameNeighbours::Install(&shell);
    RecordingImageEffects fx(m_log);
    SwitchablePainters painters;
    ScriptedPool emptyPool({});
    // The entry reports that it drew itself and hands over no pixels, so this also covers an
    // effect that changes the picture without any blending by the pass.
    ScriptedPool pool({{0, 0, 0, true, false, false}});
    m_passes.SetImageEffects(&fx);
    m_passes.SetTextEffect(&painters);
    m_passes.SetLyricOverlay(&painters);
    m_passes.SetGradeOverlay(&painters);
    m_passes.SetSceneEffect(&painters);
    m_passes.SetGeneralEffectPool(&emptyPool);
    // Whatever earlier tests of this process switched on is off.
    UserSettings* settings = UserSettings::Instance();
    settings->SetEnableMirror(0);
    settings->SetEnableDigImage(0);
    settings->SetEnableDoubleImage(0);
    m_modules[EFFECT_ROW_FACE_MASKS].m_hasMasks = false;
    settings->SetEnableSetColor(0);
    settings->SetEnableSlimFace(0);
    settings->SetFlipHorizontal(false);
    settings->SetFlipVertical(false);
    // Each case switches one thing on and off by itself, so a wrong answer points at a single
    // pass; what names it in the failure message.
    const struct {
        const char* what;
        std::function<void(bool)> turn;  // on, then off again
        bool touched;
    } cases[] = {
        {"nothing switched on", [](bool) {}, false},
        {"a lyric line is drawn", [&](bool on) { painters.lyric = on; }, true},
        {"the scoring view is drawn", [&](bool on) { painters.grade = on; }, true},
        {"the text effect shows", [&](bool on) { painters.text = on; }, true},
        {"the scene effect plays", [&](bool on) { painters.scene = on; }, true},
        {"a general effect runs", [&](bool on) { m_passes.SetGeneralEffectPool(on ? &pool : &emptyPool); },
         true},
        {"an effect module is on", [&](bool on) { settings->SetEnableMirror(on ? 1 : 0); }, true},
        {"the picture is flipped", [&](bool on) { settings->SetFlipVertical(on); }, true},
        {"colours are adjusted",
         [&](bool on) {
             settings->SetEnableSetColor(on ? 1 : 0);
             // The mode is set along with the switch because the switch alone does not decide: in
             // the template mode ColorAdjust leaves the picture alone.
             settings->SetCustomColorOn(on ? 1 : 0);
         },
         true},
    };
    std::vector<BYTE> pixels(4 * 2 * 3, 100);
    VideoFrameRef frame = FrameOver(pixels, 4, 2);
    // Runs the passes one after another within one BeginTick, so the answer at the end sums up all
    // of them. BeginTick comes after the case's change because it brings in the settings.
    const auto tick = [&] {
        m_passes.BeginTick(ShowingSource(0));
        m_passes.ImageEffects(frame);
        m_passes.ColorAdjust(Header(4, 2), pixels.data());
        m_passes.EffectModules(pixels.data(), 4, 2, frame, 0);
        m_passes.GeneralEffects(frame);
        m_passes.TextAndOverlays(frame);
        m_passes.SceneEffect(frame);
        return m_passes.TouchedPicture();
    };
    for (const auto& c : cases) {
        c.turn(true);
        EXPECT_EQ(tick(), c.touched) << c.what;
        c.turn(false);
        // The tick before may have reported a drawn picture, so this also checks that the answer
        // does not carry over from one tick to the next.
        EXPECT_FALSE(tick()) << c.what << ", then off again";
    }
}
