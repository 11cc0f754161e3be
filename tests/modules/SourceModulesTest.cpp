// Our stand-in modules as the program meets them, loaded from the program folder the build assembles: the
// still image and the slide show fill a slot at the size asked for (bottom-up, and at 640 x 480 once asked),
// the slide show moves on to the next picture and makes a photo's thumbnail; the camera finds no device in a
// folder without capture devices; the screen capture reads the screen of its own Xvfb and fails cleanly
// without a display; the video writer's ".wmv" reads back upright, with its sound, and timed by the clock:
// pictures at any rate and sound that starts late or stalls come out as long as the time recorded, in step.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "interfaces/ISourceAgent.h"
#include "interfaces/ISourceModule.h"
#include "interfaces/PictureRecord.h"
#include "interfaces/ScreenCaptureMessages.h"
#include "interfaces/SourcePanelMessages.h"
#include "platform/base/TextConv.h"
#include "platform/controls/Button.h"
#include "platform/controls/ListView.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageLoader.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Module.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/MediaReadBack.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/TestSupport.h"
#include "tests/modules/ScreenPainter.h"
#include "tests/ui/UiTestSupport.h"

extern char** environ;

using namespace uitest;

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

const fs::path kBin = fs::path(testing_support::BuildAppDir()) / "bin";

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    // The pixel (B, G, R) at column x of bottom-up row y.
    const unsigned char* At(int x, int y) const { return pixels.data() + (std::size_t(y) * width + x) * 3; }
};

// A slot that keeps the newest picture and lets the test wait for one that satisfies a condition.
class FrameCatcher : public ISourceAgent {
public:
    int PutFrame(int width, int height, const unsigned char* data, int length) override {
        std::lock_guard<std::mutex> lock(m_lock);
        EXPECT_EQ(length, width * height * 3);
        m_last.width = width;
        m_last.height = height;
        m_last.pixels.assign(data, data + length);
        ++m_count;
        m_arrived.notify_all();
        return 0;
    }
    int SetState(int) override { return 0; }
    // Every picture is stored anew, so each delivery is seen.
    int RepeatFrame(int, int) override { return -1; }

    // The first picture for which test holds, waiting for new ones as they come (at most 30 s, a hang guard).
    bool WaitFor(const std::function<bool(const Frame&)>& test, Frame* out = nullptr) {
        std::unique_lock<std::mutex> lock(m_lock);
        const bool found =
            m_arrived.wait_for(lock, std::chrono::seconds(30), [&] { return m_count > 0 && test(m_last); });
        if (found && out != nullptr) *out = m_last;
        return found;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_arrived;
    Frame m_last;
    long m_count = 0;
};

// A slot that keeps what it was given as the program's slot does: a producer may ask it to keep the picture
// it holds, until the test puts another picture there (as a re-size does). It counts both kinds of delivery.
class KeepingSlot : public ISourceAgent {
public:
    int PutFrame(int width, int height, const unsigned char* data, int length) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_last.width = width;
        m_last.height = height;
        m_last.pixels.assign(data, data + length);
        m_holds = true;
        ++m_puts;
        m_arrived.notify_all();
        return 0;
    }
    int SetState(int) override { return 0; }
    int RepeatFrame(int width, int height) override {
        std::lock_guard<std::mutex> lock(m_lock);
        const bool kept = m_holds && width == m_last.width && height == m_last.height;
        if (kept) ++m_repeats;
        m_arrived.notify_all();
        return kept ? 0 : -1;
    }
    // Another picture takes the slot's place; the producer's is gone.
    void Replace() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_holds = false;
        m_last.pixels.assign(m_last.pixels.size(), 0);
    }
    // Waits (at most 30 s, a hang guard) until test holds for the picture, the puts and the repeats so far.
    bool WaitFor(const std::function<bool(const Frame&, long puts, long repeats)>& test) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_arrived.wait_for(lock, std::chrono::seconds(30),
                                  [&] { return test(m_last, m_puts, m_repeats); });
    }
    long Puts() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_puts;
    }
    long Repeats() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_repeats;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_arrived;
    Frame m_last;
    bool m_holds = false;
    long m_puts = 0;
    long m_repeats = 0;
};

// A loaded module, freed at the end of the test.
class Module {
public:
    explicit Module(const fs::path& path)
        : m_handle(LoadLibrary(CString(path.string().c_str()).GetString())) {}
    ~Module() {
        if (m_handle != nullptr) FreeLibrary(m_handle);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    bool Loaded() const { return m_handle != nullptr; }
    template <typename F>
    F Get(const char* name) const {
        return reinterpret_cast<F>(GetProcAddress(m_handle, name));
    }

private:
    HMODULE m_handle;
};

// A source object released (joined and deleted) when the test ends.
struct SourceReleaser {
    void operator()(ISourceModule* module) const { module->Release(); }
};
using SourcePtr = std::unique_ptr<ISourceModule, SourceReleaser>;

// A picture of width x height, top half topColour and bottom half bottomColour (BGRA), saved as PNG.
void MakeTwoToned(const fs::path& path, int width, int height, std::uint32_t top, std::uint32_t bottom) {
    std::vector<std::uint8_t> bgra(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t colour = y < height / 2 ? top : bottom;
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = bgra.data() + (std::size_t(y) * width + x) * 4;
            p[0] = colour & 0xFF;
            p[1] = (colour >> 8) & 0xFF;
            p[2] = (colour >> 16) & 0xFF;
            p[3] = 0xFF;
        }
    }
    ASSERT_TRUE(image::SavePng(path.string(), image::ImageView::Bgra(bgra.data(), width, height), false));
}

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

bool IsColour(const unsigned char* bgr, std::uint32_t colour) {
    auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
    return near(bgr[0], colour & 0xFF) && near(bgr[1], (colour >> 8) & 0xFF) &&
           near(bgr[2], (colour >> 16) & 0xFF);
}

std::wstring Wide(const fs::path& path) {
    return text::Utf8ToWide(path.string());
}

}  // namespace

TEST(StillImageModule, FillsItsSlotUprightAtTheSizeAskedFor) {
    TempDir temp;
    MakeTwoToned(temp / "still.png", 40, 30, kRed, kBlue);
    testing_support::WriteFileBytes(temp / "not-a-picture.png", "plain text");
    Module module(kBin / "SourceImage/Quarn.so");
    ASSERT_TRUE(module.Loaded());
    auto getInterface = module.Get<ISourceModule* (*)()>("GetSourceImageInterface");
    auto setDefaultImage = module.Get<int (*)(const wchar_t*)>("SetDefaultImage");
    ASSERT_TRUE(getInterface && setDefaultImage);

    FrameCatcher slot;  // outlives the source, whose thread writes into it until released
    SourcePtr source(getInterface());
    ASSERT_EQ(source->Connect(nullptr, &slot, 480, 360), 0);
    EXPECT_EQ(setDefaultImage(Wide(temp / "still.png").c_str()), 0);
    EXPECT_EQ(setDefaultImage(Wide(temp / "not-a-picture.png").c_str()), -1) << "the old picture stays";
    ASSERT_EQ(source->Start(), 0);
    EXPECT_EQ(source->IsRunning(), 1);

    Frame frame;
    ASSERT_TRUE(slot.WaitFor([](const Frame& f) { return f.width == 480; }, &frame));
    EXPECT_EQ(frame.height, 360);
    EXPECT_TRUE(IsColour(frame.At(240, 0), kBlue)) << "the bottom row comes first";
    EXPECT_TRUE(IsColour(frame.At(240, 359), kRed));

    // The driver asks for 640 x 480: accepted, reported, and delivered from the next tick on.
    EXPECT_NE(source->SetFrameSize(640, 480), 0);
    int width = 0, height = 0;
    source->GetFrameSize(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    ASSERT_TRUE(slot.WaitFor([](const Frame& f) { return f.width == 640 && f.height == 480; }, &frame));
    EXPECT_TRUE(IsColour(frame.At(320, 0), kBlue));
    EXPECT_TRUE(IsColour(frame.At(320, 479), kRed));

    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 480}, {640, -1}, {1024, 480}}) {
        EXPECT_EQ(source->SetFrameSize(w, h), 0) << w << " x " << h << " is refused";
    }
    EXPECT_EQ(source->Stop(), 0);
    EXPECT_EQ(source->IsRunning(), 0);
}

// The picture goes into the slot once; after that the slot is asked to keep it, tick after tick, until the
// slot lost it, another picture is set or another size is asked for: then it is put again.
TEST(StillImageModule, PutsItsPictureOnceAndAgainOnlyWhenTheSlotNeedsIt) {
    TempDir temp;
    MakeTwoToned(temp / "first.png", 40, 30, kRed, kBlue);
    MakeTwoToned(temp / "second.png", 40, 30, kGreen, kGreen);
    Module module(kBin / "SourceImage/Quarn.so");
    ASSERT_TRUE(module.Loaded());
    auto setDefaultImage = module.Get<int (*)(const wchar_t*)>("SetDefaultImage");
    KeepingSlot slot;  // outlives the source, whose thread writes into it until released
    SourcePtr source(module.Get<ISourceModule* (*)()>("GetSourceImageInterface")());
    ASSERT_EQ(source->Connect(nullptr, &slot, 480, 360), 0);
    ASSERT_EQ(setDefaultImage(Wide(temp / "first.png").c_str()), 0);
    ASSERT_EQ(source->Start(), 0);

    const auto firstPicture = [](const Frame& f) {
        return f.width == 480 && IsColour(f.At(240, 0), kBlue) && IsColour(f.At(240, 359), kRed);
    };
    ASSERT_TRUE(
        slot.WaitFor([&](const Frame& f, long, long repeats) { return firstPicture(f) && repeats >= 3; }));
    EXPECT_EQ(slot.Puts(), 1) << "an unchanged picture is put once";

    const struct {
        const char* what;
        std::function<void()> act;
        std::function<bool(const Frame&)> picture;
    } cases[] = {
        {"the slot lost the picture", [&] { slot.Replace(); }, firstPicture},
        {"another picture is set", [&] { ASSERT_EQ(setDefaultImage(Wide(temp / "second.png").c_str()), 0); },
         [](const Frame& f) { return f.width == 480 && IsColour(f.At(240, 180), kGreen); }},
        {"another size is asked for", [&] { ASSERT_NE(source->SetFrameSize(640, 480), 0); },
         [](const Frame& f) {
             return f.width == 640 && f.height == 480 && IsColour(f.At(320, 240), kGreen);
         }},
    };
    for (const auto& c : cases) {
        const long puts = slot.Puts();
        c.act();
        long putsAfter = 0;
        EXPECT_TRUE(slot.WaitFor([&](const Frame& f, long p, long) {
            putsAfter = p;
            return p > puts && c.picture(f);
        })) << c.what;
        EXPECT_EQ(putsAfter, puts + 1) << c.what;
        const long repeats = slot.Repeats();
        EXPECT_TRUE(slot.WaitFor([&](const Frame&, long, long r) { return r >= repeats + 2; })) << c.what;
        EXPECT_EQ(slot.Puts(), putsAfter) << c.what << ": then the slot is asked to keep it";
    }
    EXPECT_EQ(source->Stop(), 0);
}

class SlideShowModuleTest : public UiTest {};

TEST_F(SlideShowModuleTest, ShowsThePhotoFolderInTurnAtTheSizeAskedFor) {
    TempDir photos;
    MakeTwoToned(photos / "a.png", 64, 48, kRed, kRed);
    MakeTwoToned(photos / "b.jpg", 64, 48, kBlue, kBlue);
    testing_support::WriteFileBytes(photos / "notes.txt", "not shown");
    Module module(kBin / "SourceLantern/Brisel.so");
    ASSERT_TRUE(module.Loaded());
    auto getInterface = module.Get<ISourceModule* (*)()>("GetSourceLanternInterface");
    auto setPhotoPath = module.Get<void (*)(const wchar_t*)>("SetMyPhotoPath");
    ASSERT_TRUE(getInterface && setPhotoPath);

    FrameCatcher slot;  // outlives the source, whose thread writes into it until released
    SourcePtr source(getInterface());
    ASSERT_EQ(source->Connect(nullptr, &slot, 480, 360), 0);
    setPhotoPath(Wide(photos.path()).c_str());
    ASSERT_EQ(source->Start(), 0);
    Frame frame;
    ASSERT_TRUE(slot.WaitFor([](const Frame& f) { return f.width == 480; }, &frame));
    EXPECT_EQ(frame.height, 360);
    EXPECT_TRUE(IsColour(frame.At(240, 180), kRed)) << "the first picture by name";

    EXPECT_NE(source->SetFrameSize(640, 480), 0);
    ASSERT_TRUE(slot.WaitFor([](const Frame& f) { return f.width == 640 && f.height == 480; }, &frame));
    EXPECT_TRUE(IsColour(frame.At(320, 240), kRed));

    // After its show time the next picture takes over, fading in.
    ASSERT_TRUE(
        slot.WaitFor([](const Frame& f) { return f.width == 640 && IsColour(f.At(320, 240), kBlue); }));
}

TEST_F(SlideShowModuleTest, PassesOverUnreadablePicturesAndMakesMissingThumbnailsWhenAsked) {
    TempDir photos;
    testing_support::WriteFileBytes(photos / "a-broken.png", "not a picture");
    MakeTwoToned(photos / "b.png", 64, 48, kGreen, kGreen);
    Module module(kBin / "SourceLantern/Brisel.so");
    ASSERT_TRUE(module.Loaded());
    module.Get<void (*)(int)>("SetUpdateThumbFlag")(1);
    module.Get<void (*)(const wchar_t*)>("SetMyPhotoPath")(Wide(photos.path()).c_str());
    FrameCatcher slot;  // outlives the source, whose thread writes into it until released
    SourcePtr source(module.Get<ISourceModule* (*)()>("GetSourceLanternInterface")());
    ASSERT_EQ(source->Connect(nullptr, &slot, 480, 360), 0);
    ASSERT_EQ(source->Start(), 0);
    Frame frame;
    ASSERT_TRUE(slot.WaitFor([](const Frame& f) { return f.width == 480; }, &frame));
    EXPECT_TRUE(IsColour(frame.At(240, 180), kGreen)) << "the unreadable first file is passed over";
    ASSERT_EQ(source->Stop(), 0);
    // The folder was read before the first picture, thumbnails included.
    EXPECT_TRUE(fs::exists(photos / "PicThumb" / "b.jpg"));
    EXPECT_FALSE(fs::exists(photos / "PicThumb" / "a-broken.jpg"));
}

TEST_F(SlideShowModuleTest, ItsPanelMakesTheThumbnailOfANewPhoto) {
    TempDir photos;
    MakeTwoToned(photos / "me.png", 200, 150, kGreen, kGreen);
    Module module(kBin / "SourceLantern/Brisel.so");
    ASSERT_TRUE(module.Loaded());
    SourcePtr source(module.Get<ISourceModule* (*)()>("GetSourceLanternInterface")());
    const HWND parent = MakeWindow();
    const HWND panel = source->CreatePanel(parent);
    ASSERT_TRUE(IsWindow(panel));
    EXPECT_EQ(source->CreatePanel(parent), panel) << "one panel per object";

    const fs::path thumb = photos / "PicThumb" / "me.jpg";
    auto record = std::make_unique<modules::PictureRecord>();
    *record = {};
    const std::u16string path = text::WideToUtf16(Wide(photos / "me.png"));
    const std::u16string thumbPath = text::WideToUtf16(Wide(thumb));
    std::copy(path.begin(), path.end(), record->path);
    std::copy(thumbPath.begin(), thumbPath.end(), record->thumbPath);
    record->value = 5;
    record->category = 1000;
    record->state = 2;
    EXPECT_EQ(SendMessage(panel, modules::WM_USER_ADD_PICTURE, 0, reinterpret_cast<LPARAM>(record.get())), 1);
    image::Picture picture;
    ASSERT_TRUE(image::Load(thumb.string(), picture));
    EXPECT_EQ(picture.format, image::ImageFormat::Jpeg);
    EXPECT_GT(picture.width, 0);

    // A record without a thumbnail path, or none at all, writes nothing.
    record->thumbPath[0] = 0;
    EXPECT_EQ(SendMessage(panel, modules::WM_USER_ADD_PICTURE, 0, reinterpret_cast<LPARAM>(record.get())), 0);
    EXPECT_EQ(SendMessage(panel, modules::WM_USER_ADD_PICTURE, 0, 0), 0);

    source.reset();
    EXPECT_FALSE(IsWindow(panel)) << "the panel goes with its object";
}

TEST(CameraModule, AFolderWithoutCaptureDevicesHasNone) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> fill;
    };
    const std::vector<Case> cases = {
        {"empty folder", [](const fs::path&) {}},
        {"files named like devices",
         [](const fs::path& folder) {
             testing_support::WriteFileBytes(folder / "video0", "not a device");
             fs::create_directory(folder / "video1");
         }},
        {"missing folder", [](const fs::path& folder) { fs::remove_all(folder); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir program, devices;
        c.fill(devices.path());
        // The module reads its device folder from Velto.ini beside it.
        fs::copy_file(kBin / "SourceCamera/Velto.so", program / "Velto.so");
        testing_support::WriteFileBytes(program / "Velto.ini",
                                        "[Devices]\r\nFolder=" + devices.path().string() + "\r\n");
        Module module(program / "Velto.so");
        ASSERT_TRUE(module.Loaded());
        module.Get<void (*)(const wchar_t*)>("SetExcludeDevices")(L"Dummy;loopback");
        EXPECT_EQ(module.Get<int (*)()>("DeviceNumber")(), 0);
        FrameCatcher slot;  // outlives the source, whose thread writes into it until released
        SourcePtr source(module.Get<ISourceModule* (*)()>("GetSourceCameraInterface")());
        ASSERT_EQ(source->Connect(nullptr, &slot, 480, 360), 0);
        EXPECT_EQ(source->Start(), 0);
        EXPECT_EQ(source->Stop(), 0) << "a camera without a device stops cleanly";
    }
}

// The source pages as a user meets them inside the right panel: each paints its own background over what lay
// there before (so the page it replaces does not show through); the camera page says plainly that no camera
// was found; the slide-show page lists the chosen list's pictures and starts the show as the active source;
// the media page announces its lists, lists my recordings and plays a double-clicked row.
class SourcePanelTest : public UiTest {
protected:
    static constexpr COLORREF kPage = RGB(245, 245, 245);
    static constexpr int kWidth = 380, kHeight = 300;

    // A parent painted green everywhere, so a page that paints nothing shows green.
    HWND MakeGreenParent() {
        const HWND parent = MakeWindow(nullptr, WS_OVERLAPPED | WS_VISIBLE);
        SetWindowPos(parent, nullptr, 0, 0, 500, 400, SWP_NOZORDER);
        Recorder::Get().On(parent, WM_ERASEBKGND, [parent](HWND, WPARAM wParam, LPARAM) -> LRESULT {
            RECT client{};
            GetClientRect(parent, &client);
            HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
            FillRect(reinterpret_cast<HDC>(wParam), &client, green);
            DeleteObject(green);
            return 1;
        });
        return parent;
    }
    static HWND ShowPage(ISourceModule& source, HWND parent) {
        const HWND panel = source.CreatePanel(parent);
        if (panel == nullptr) return nullptr;
        MoveWindow(panel, 10, 10, kWidth, kHeight, TRUE);
        ShowWindow(panel, SW_SHOWNORMAL);
        InvalidateRect(parent, nullptr, TRUE);
        Pump();
        return panel;
    }
    // The page's pixels that are not its background within the rectangle.
    static int InkIn(HWND panel, int left, int top, int right, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; y += 2) {
            for (int x = left; x < right; x += 2)
                ink += ui::headless::WindowPixel(panel, x, y) != kPage ? 1 : 0;
        }
        return ink;
    }
};

TEST_F(SourcePanelTest, EachPagePaintsItsBackgroundOverWhatLayBeneath) {
    struct Case {
        const char* module;
        const char* getter;
    };
    const Case cases[] = {{"SourceCamera/Velto.so", "GetSourceCameraInterface"},
                          {"SourceLantern/Brisel.so", "GetSourceLanternInterface"},
                          {"Player/Dumaro.so", "GetSourcePlayerInterface"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        Module module(kBin / c.module);
        ASSERT_TRUE(module.Loaded());
        SourcePtr source(module.Get<ISourceModule* (*)()>(c.getter)());
        const HWND parent = MakeGreenParent();
        const HWND panel = ShowPage(*source, parent);
        ASSERT_TRUE(IsWindow(panel));
        // The margins around the page's controls: corners and edges.
        const POINT points[] = {
            {2, 2}, {kWidth - 3, 2}, {2, kHeight - 3}, {kWidth - 3, kHeight - 3}, {2, 150}};
        for (const POINT& p : points) {
            EXPECT_EQ(ui::headless::WindowPixel(panel, p.x, p.y), kPage) << p.x << "," << p.y;
        }
        source.reset();
        DestroyWindow(parent);
    }
}

TEST_F(SourcePanelTest, TheCameraPageSaysSoWhenNoCameraIsFound) {
    TempDir program, devices;
    fs::copy_file(kBin / "SourceCamera/Velto.so", program / "Velto.so");
    testing_support::WriteFileBytes(program / "Velto.ini",
                                    "[Devices]\r\nFolder=" + devices.path().string() + "\r\n");
    Module module(program / "Velto.so");
    ASSERT_TRUE(module.Loaded());
    SourcePtr source(module.Get<ISourceModule* (*)()>("GetSourceCameraInterface")());
    const HWND panel = ShowPage(*source, MakeGreenParent());
    ASSERT_TRUE(IsWindow(panel));
    // The notice's lines at the top of the page; the rest stays plain.
    EXPECT_GT(InkIn(panel, 8, 12, kWidth - 8, 60), 40);
    EXPECT_EQ(InkIn(panel, 8, 120, kWidth - 8, kHeight - 8), 0);
}

TEST_F(SourcePanelTest, TheMediaPageAnnouncesItsListsAndPlaysADoubleClickedRecording) {
    TempDir videos;
    for (const char* name : {"b.mp4", "a.wmv", "notes.txt"})
        testing_support::WriteFileBytes(videos / name, "x");
    Module module(kBin / "Player/Dumaro.so");
    ASSERT_TRUE(module.Loaded());
    SourcePtr source(module.Get<ISourceModule* (*)()>("GetSourcePlayerInterface")());
    const HWND parent = MakeGreenParent();
    std::vector<std::pair<WPARAM, HWND>> lists;
    std::vector<std::wstring> played;
    std::vector<WPARAM> switches;
    Recorder::Get().On(parent, modules::WM_USER_PANEL_MEDIA_LISTS,
                       [&](HWND, WPARAM which, LPARAM list) -> LRESULT {
                           lists.emplace_back(which, reinterpret_cast<HWND>(list));
                           return 0;
                       });
    Recorder::Get().On(parent, modules::WM_USER_PANEL_SWITCH_SOURCE, [&](HWND, WPARAM id, LPARAM) -> LRESULT {
        switches.push_back(id);
        return 0;
    });
    Recorder::Get().On(
        parent, modules::WM_USER_PANEL_MEDIA_PLAY_ROW, [&](HWND, WPARAM, LPARAM list) -> LRESULT {
            // What the right panel reads: the focused row's kept path.
            const HWND window = reinterpret_cast<HWND>(list);
            const int row =
                static_cast<int>(SendMessage(window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
            wchar_t path[512] = {};
            LVITEM item{};
            item.iSubItem = modules::kMediaListPathColumn;
            item.pszText = path;
            item.cchTextMax = 512;
            SendMessage(window, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
            played.emplace_back(path);
            return 0;
        });
    const HWND panel = ShowPage(*source, parent);
    ASSERT_TRUE(IsWindow(panel));
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].first, 0u);
    EXPECT_EQ(lists[1].first, 1u);
    ASSERT_TRUE(IsWindow(lists[0].second) && IsWindow(lists[1].second));
    EXPECT_EQ(SendMessage(lists[0].second, LVM_GETITEMCOUNT, 0, 0), 1) << "the add row leads the material";

    module.Get<void (*)(const wchar_t*)>("SetMyVideoPath")(Wide(videos.path()).c_str());
    module.Get<void (*)()>("LoadMyVideo")();
    module.Get<void (*)(int)>("VisibleVideoList")(1);
    Pump();
    const HWND recordings = lists[1].second;
    EXPECT_TRUE(IsWindowVisible(recordings));
    EXPECT_FALSE(IsWindowVisible(lists[0].second));
    ASSERT_EQ(SendMessage(recordings, LVM_GETITEMCOUNT, 0, 0), 2) << "media files only, by name";

    RECT row{};
    row.left = LVIR_BOUNDS;
    ASSERT_NE(SendMessage(recordings, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)), 0);
    POINT at{row.left + 10, (row.top + row.bottom) / 2};
    ClientToScreen(recordings, &at);
    ui::headless::MouseMove(at.x, at.y);
    ui::headless::Click();
    ui::headless::Click();
    Pump();
    EXPECT_EQ(switches, (std::vector<WPARAM>{3}));
    EXPECT_EQ(played, (std::vector<std::wstring>{Wide(videos / "b.mp4")}));
    DestroyWindow(parent);
}

// A recording saved under a name of the user's while the program runs joins my recordings at once, only once,
// in place of the row of the name it was written with; the folder read again lists each file once.
TEST_F(SourcePanelTest, ASavedRecordingTakesItsRowInMyRecordingsAtOnce) {
    TempDir videos;
    testing_support::WriteFileBytes(videos / "a.wmv", "x");
    Module module(kBin / "Player/Dumaro.so");
    ASSERT_TRUE(module.Loaded());
    SourcePtr source(module.Get<ISourceModule* (*)()>("GetSourcePlayerInterface")());
    const HWND parent = MakeGreenParent();
    HWND recordings = nullptr;
    Recorder::Get().On(parent, modules::WM_USER_PANEL_MEDIA_LISTS,
                       [&](HWND, WPARAM which, LPARAM list) -> LRESULT {
                           if (which == 1) recordings = reinterpret_cast<HWND>(list);
                           return 0;
                       });
    const HWND panel = ShowPage(*source, parent);
    ASSERT_TRUE(IsWindow(panel));
    ASSERT_TRUE(IsWindow(recordings));
    module.Get<void (*)(const wchar_t*)>("SetMyVideoPath")(Wide(videos.path()).c_str());
    module.Get<void (*)()>("LoadMyVideo")();
    const auto paths = [&] {
        std::vector<std::wstring> listed;
        const int rows = static_cast<int>(SendMessage(recordings, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < rows; ++row) {
            wchar_t path[512] = {};
            LVITEM item{};
            item.iSubItem = modules::kMediaListPathColumn;
            item.pszText = path;
            item.cchTextMax = 512;
            SendMessage(recordings, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&item));
            listed.emplace_back(path);
        }
        return listed;
    };
    ASSERT_EQ(paths(), (std::vector<std::wstring>{Wide(videos / "a.wmv")}));

    // Saved under the name the user gave: the file the list read goes by that name now.
    std::filesystem::rename(videos / "a.wmv", videos / "Mine.wmv");
    testing_support::WriteFileBytes(videos / "b.wmv", "x");
    const std::wstring mine = Wide(videos / "Mine.wmv");
    for (int time = 0; time < 2; ++time)
        EXPECT_EQ(SendMessage(panel, modules::WM_USER_ADD_VIDEO, 0, reinterpret_cast<LPARAM>(mine.c_str())),
                  0);
    EXPECT_EQ(paths(), (std::vector<std::wstring>{mine})) << "listed at once, once, the old name gone";

    // Read again from the folder, the list holds each file once.
    module.Get<void (*)()>("LoadMyVideo")();
    EXPECT_EQ(paths(), (std::vector<std::wstring>{mine, Wide(videos / "b.wmv")}));
    DestroyWindow(parent);
}

TEST_F(SourcePanelTest, TheSlideShowPageListsMyPhotosAndStartsTheShowAsTheSource) {
    TempDir photos;
    MakeTwoToned(photos / "a.png", 64, 48, kBlue, kBlue);
    Module module(kBin / "SourceLantern/Brisel.so");
    ASSERT_TRUE(module.Loaded());
    FrameCatcher slot;  // outlives the source, whose thread writes into it until released
    SourcePtr source(module.Get<ISourceModule* (*)()>("GetSourceLanternInterface")());
    ASSERT_EQ(source->Connect(nullptr, &slot, 480, 360), 0);
    const HWND parent = MakeGreenParent();
    std::vector<WPARAM> switches;
    bool runningAtSwitch = false;
    Recorder::Get().On(parent, modules::WM_USER_PANEL_SWITCH_SOURCE, [&](HWND, WPARAM id, LPARAM) -> LRESULT {
        switches.push_back(id);
        runningAtSwitch = source->IsRunning() != 0;
        return 0;
    });
    module.Get<void (*)(const wchar_t*)>("SetMyPhotoPath")(Wide(photos.path()).c_str());
    const HWND panel = ShowPage(*source, parent);
    ASSERT_TRUE(IsWindow(panel));
    const HWND list = FindWindowEx(panel, nullptr, WC_LISTVIEW, nullptr);
    ASSERT_TRUE(IsWindow(list));
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 0) << "nothing picked yet";
    module.Get<void (*)(int)>("VisiblePicList")(1);
    Pump();
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 1) << "my photos";
    module.Get<void (*)(int)>("VisiblePicList")(0);
    Pump();
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 0);
    module.Get<void (*)(int)>("VisiblePicList")(1);
    Pump();

    const HWND start = FindWindowEx(panel, nullptr, WC_BUTTON, L"开始幻灯片");
    ASSERT_TRUE(IsWindow(start));
    RECT button{};
    GetClientRect(start, &button);
    POINT at{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    ClientToScreen(start, &at);
    ui::headless::MouseMove(at.x, at.y);
    ui::headless::Click();
    Pump();
    EXPECT_EQ(switches, (std::vector<WPARAM>{2}));
    EXPECT_TRUE(runningAtSwitch) << "the show runs before it becomes the source";
    EXPECT_TRUE(
        slot.WaitFor([](const Frame& f) { return f.width == 480 && IsColour(f.At(240, 180), kBlue); }));
    source.reset();
    DestroyWindow(parent);
}

// What the user picked on the slide show's and the media player's pages in an earlier run is listed again:
// each module keeps its material in a list file of the user's folder below the program folder, and lists
// the files that are still there. A user folder that would lead out of the program folder is not read.
TEST_F(SourcePanelTest, TheMaterialOfAnEarlierRunIsListedFromTheUsersFolder) {
    TempDir base;
    const fs::path root = base / "program";
    fs::create_directories(root / "bin");
    sys::SetExecutablePathOverride(CString((root / "bin" / "VexaVirtualCamera").string().c_str()));
    struct Reset {
        ~Reset() { sys::SetExecutablePathOverride(CString()); }
    } reset;
    TempDir files;
    MakeTwoToned(files / "kept.png", 32, 24, kRed, kRed);
    testing_support::WriteFileBytes(files / "kept.mp4", "x");
    const auto writeList = [&](const fs::path& folder, const char* name, const fs::path& kept) {
        fs::create_directories(folder);
        testing_support::WriteFileBytes(folder / name,
                                        kept.string() + "\n" + (files / "gone.png").string() + "\n");
    };
    writeList(root / "Users" / "DeFault", "PictureMaterial.lst", files / "kept.png");
    writeList(root / "Users" / "DeFault", "MediaMaterial.lst", files / "kept.mp4");
    writeList(base / "Outside", "PictureMaterial.lst", files / "kept.png");
    struct Case {
        const char* name;
        const char* module;
        const char* getter;
        const wchar_t* userFolder;  // given to the slide show as the program gives it; null: none
        int rows;                   // the media list leads with its add row
        const wchar_t* shown;       // the last row's text
    };
    const Case cases[] = {
        {"slide show", "SourceLantern/Brisel.so", "GetSourceLanternInterface", L"Users\\DeFault", 1,
         L"kept.png"},
        {"slide show, a folder outside", "SourceLantern/Brisel.so", "GetSourceLanternInterface",
         L"..\\Outside", 0, nullptr},
        {"media player", "Player/Dumaro.so", "GetSourcePlayerInterface", nullptr, 2, L"kept.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Module module(kBin / c.module);
        ASSERT_TRUE(module.Loaded());
        if (c.userFolder != nullptr)
            module.Get<void (*)(const wchar_t*)>("SendCurrentUserName")(c.userFolder);
        SourcePtr source(module.Get<ISourceModule* (*)()>(c.getter)());
        const HWND parent = MakeGreenParent();
        const HWND panel = ShowPage(*source, parent);
        ASSERT_TRUE(IsWindow(panel));
        const HWND list = FindWindowEx(panel, nullptr, WC_LISTVIEW, nullptr);
        ASSERT_TRUE(IsWindow(list));
        const int rows = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
        EXPECT_EQ(rows, c.rows);
        if (c.shown != nullptr && rows > 0) {
            wchar_t text[256] = {};
            LVITEM item{};
            item.pszText = text;
            item.cchTextMax = 256;
            SendMessage(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(rows - 1),
                        reinterpret_cast<LPARAM>(&item));
            EXPECT_EQ(std::wstring(text), c.shown);
        }
        if (c.userFolder != nullptr) module.Get<void (*)(const wchar_t*)>("SendCurrentUserName")(L"");
        source.reset();
        DestroyWindow(parent);
    }
}

namespace {

// An Xvfb of the test's own on a display number it picks itself (-displayfd), ended with the test. It keeps
// what was drawn when a client leaves (-noreset), so one client can paint the screen for another.
class OwnXvfb {
public:
    OwnXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb",       "-displayfd", fd,    "-screen", "0",
                                         "320x240x24", "-nolisten",  "tcp", "-noreset"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) m_pid = 0;
        close(fds[1]);
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        char c = 0;
        while (m_pid != 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) m_display = ":" + number;
    }
    ~OwnXvfb() {
        if (m_pid != 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = 0;
    std::string m_display;
};

bool HaveXvfb() {
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        if (fs::exists(fs::path(folder) / "Xvfb")) return true;
    }
    return false;
}

}  // namespace

TEST(ScreenCaptureModule, CapturesTheScreenOfItsOwnXvfbUprightAndItsRegionInShape) {
    VEXA_NEED_INSTALLED(HaveXvfb(), "Xvfb");
    OwnXvfb xvfb;
    ASSERT_FALSE(xvfb.Display().empty());
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    // The upper half of the 320 x 240 screen red, the lower half black.
    ASSERT_TRUE(testing_support::PaintScreenBands(320, 240, 120, kRed, 0x000000));

    Module module(kBin / "SourceVSCap/Skendi.so");
    ASSERT_TRUE(module.Loaded());
    FrameCatcher slot;  // outlives the source, whose thread writes into it until released
    SourcePtr source(module.Get<ISourceModule* (*)()>("GetSourceVSCapInterface")());
    auto fastCapture = module.Get<int (*)()>("FastCapture");
    auto stopCapture = module.Get<int (*)()>("StopCapture");
    auto isRecording = module.Get<int (*)()>("IsRecording");
    auto setCaptureRect = module.Get<void (*)(int, int, int, int)>("SetCaptureRect");
    ASSERT_EQ(source->Connect(nullptr, &slot, 480, 360), 0);
    ASSERT_EQ(fastCapture(), 0);
    EXPECT_EQ(isRecording(), 1);
    Frame frame;
    ASSERT_TRUE(slot.WaitFor([](const Frame& f) { return f.width == 480 && f.height == 360; }, &frame));
    EXPECT_TRUE(IsColour(frame.At(240, 350), kRed)) << "the top of the screen is the last row";
    EXPECT_TRUE(IsColour(frame.At(240, 10), 0x000000));
    EXPECT_EQ(stopCapture(), 0);
    EXPECT_EQ(isRecording(), 0);

    // The red region (8:3) fills the picture's width and keeps its shape: 480 x 180 in the middle, black
    // bars of 90 rows above and below.
    setCaptureRect(0, 0, 320, 120);
    ASSERT_EQ(fastCapture(), 0);
    ASSERT_TRUE(slot.WaitFor([](const Frame& f) { return IsColour(f.At(240, 100), kRed); }, &frame));
    for (const int row : {95, 180, 265}) EXPECT_TRUE(IsColour(frame.At(10, row), kRed)) << row;
    for (const int row : {5, 85, 275, 355}) EXPECT_TRUE(IsColour(frame.At(240, row), 0x000000)) << row;
    EXPECT_EQ(stopCapture(), 0);

    unsetenv("DISPLAY");
}

// While a capture runs, a red frame shows the user the region captured: just outside it, hollow (the region
// itself stays clear), and gone when the capture stops.
TEST(ScreenCaptureModule, ARegionWindowFramesTheCaptureWhileItRuns) {
    VEXA_NEED_INSTALLED(HaveXvfb(), "Xvfb");
    OwnXvfb xvfb;
    ASSERT_FALSE(xvfb.Display().empty());
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    Module module(kBin / "SourceVSCap/Skendi.so");
    ASSERT_TRUE(module.Loaded());
    FrameCatcher slot;  // outlives the source, whose thread writes into it until released
    SourcePtr source(module.Get<ISourceModule* (*)()>("GetSourceVSCapInterface")());
    ASSERT_EQ(source->Connect(nullptr, &slot, 480, 360), 0);
    module.Get<void (*)(int, int, int, int)>("SetCaptureRect")(40, 30, 200, 100);
    EXPECT_EQ(FindWindow(nullptr, L"屏幕录制区域"), nullptr);
    ASSERT_EQ(module.Get<int (*)()>("FastCapture")(), 0);
    Pump();
    const HWND frame = FindWindow(nullptr, L"屏幕录制区域");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(IsWindowVisible(frame));
    RECT rect{};
    GetWindowRect(frame, &rect);
    EXPECT_EQ(rect.left, 37);
    EXPECT_EQ(rect.top, 27);
    EXPECT_EQ(rect.right, 243);
    EXPECT_EQ(rect.bottom, 133);
    const std::uint32_t border = ui::headless::ShownPixel(frame, 1, 50);
    EXPECT_EQ(border & 0xFFFFFF, 0xE62828u) << std::hex << border;
    EXPECT_EQ(ui::headless::ShownPixel(frame, 100, 50), 0u) << "the captured region stays clear";
    EXPECT_EQ(module.Get<int (*)()>("StopCapture")(), 0);
    EXPECT_FALSE(IsWindow(frame));
    source.reset();
    unsetenv("DISPLAY");
}

// 录制屏幕 lets the user choose the region: the screen, dimmed, covers the display until the user drags the
// region out; the capture of that region starts as the button is let go. Esc (forwarded by the program as
// the key's text) or the right button gives up, and the render panel, the parent of the module's panel, is
// told that no capture runs. The program's own record key starts the same choice.
TEST(ScreenCaptureModule, TheUserDragsOutTheRegionOrGivesUp) {
    VEXA_NEED_INSTALLED(HaveXvfb(), "Xvfb");
    OwnXvfb xvfb;
    ASSERT_FALSE(xvfb.Display().empty());
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    // Red above row 120, black below: a region inside the red part captures red alone.
    ASSERT_TRUE(testing_support::PaintScreenBands(320, 240, 120, kRed, 0x000000));
    Module module(kBin / "SourceVSCap/Skendi.so");
    ASSERT_TRUE(module.Loaded());
    RegisterRecordingClass();
    const HWND renderPanel = MakeWindow();
    ASSERT_NE(renderPanel, nullptr);
    FrameCatcher slot;
    SourcePtr source(module.Get<ISourceModule* (*)()>("GetSourceVSCapInterface")());
    ASSERT_EQ(source->Connect(nullptr, &slot, 480, 360), 0);
    ASSERT_NE(source->CreatePanel(renderPanel), nullptr);
    auto startCapture = module.Get<int (*)()>("StartCapture");
    auto stopCapture = module.Get<int (*)()>("StopCapture");
    auto isRecording = module.Get<int (*)()>("IsRecording");
    auto onKeyStart = module.Get<void (*)(const wchar_t*, int)>("OnKeyStart");
    const auto endedMessages = [&] {
        Pump();
        const int count = Recorder::Get().Count(renderPanel, modules::WM_USER_SCREEN_CAPTURE_ENDED);
        Recorder::Get().Clear();
        return count;
    };

    ASSERT_EQ(startCapture(), 0);
    Pump();
    HWND chooser = FindWindow(nullptr, L"选择录制区域");
    ASSERT_NE(chooser, nullptr);
    RECT covered{};
    GetWindowRect(chooser, &covered);
    EXPECT_EQ(covered.right - covered.left, 320);
    EXPECT_EQ(covered.bottom - covered.top, 240);
    EXPECT_EQ(isRecording(), 1) << "choosing counts as capturing for the program";
    EXPECT_EQ(FindWindow(nullptr, L"屏幕录制区域"), nullptr) << "no frame before a region is chosen";
    // Dimmed: the red of the screen shows darker.
    const std::uint32_t dimmed = ui::headless::ShownPixel(chooser, 300, 100) & 0xFFFFFF;
    EXPECT_LT(dimmed >> 16, 0xC0u) << std::hex << dimmed;
    EXPECT_GT(dimmed >> 16, 0x40u) << std::hex << dimmed;

    ui::headless::MouseMove(40, 30);
    ui::headless::MouseDown(ui::headless::Button::Left);
    ui::headless::MouseMove(120, 60);
    ui::headless::MouseMove(240, 90);
    Pump();
    EXPECT_EQ(ui::headless::ShownPixel(chooser, 100, 50) & 0xFFFFFF,
              static_cast<std::uint32_t>(kRed) & 0xFFFFFF)
        << "the region being chosen shows at full brightness";
    ui::headless::MouseUp(ui::headless::Button::Left);
    Pump();
    EXPECT_FALSE(IsWindow(chooser));
    const HWND frame = FindWindow(nullptr, L"屏幕录制区域");
    ASSERT_NE(frame, nullptr);
    RECT rect{};
    GetWindowRect(frame, &rect);
    EXPECT_EQ(rect.left, 37);
    EXPECT_EQ(rect.top, 27);
    EXPECT_EQ(rect.right, 243);
    EXPECT_EQ(rect.bottom, 93);
    Frame picture;
    ASSERT_TRUE(slot.WaitFor([](const Frame& f) { return IsColour(f.At(240, 180), kRed); }, &picture));
    EXPECT_EQ(endedMessages(), 0);
    EXPECT_EQ(stopCapture(), 0);
    EXPECT_EQ(isRecording(), 0);

    // Giving up: Esc as the program forwards it, and the right button.
    for (const char* way : {"Esc", "right button"}) {
        SCOPED_TRACE(way);
        ASSERT_EQ(startCapture(), 0);
        Pump();
        chooser = FindWindow(nullptr, L"选择录制区域");
        ASSERT_NE(chooser, nullptr);
        if (std::string(way) == "Esc") {
            onKeyStart(L"Esc", (27 << 16) | 83);
        } else {
            ui::headless::MouseMove(100, 100);
            ui::headless::Click(ui::headless::Button::Right);
        }
        Pump();
        EXPECT_FALSE(IsWindow(chooser));
        EXPECT_EQ(isRecording(), 0);
        EXPECT_EQ(FindWindow(nullptr, L"屏幕录制区域"), nullptr);
        EXPECT_EQ(endedMessages(), 1) << "the render panel is not told";
    }

    // The program's record key (its code equals the record code) starts the choice; a click chooses the
    // whole screen.
    onKeyStart(L"Alt + A", ((65 + 18) << 16) | (65 + 18));
    Pump();
    chooser = FindWindow(nullptr, L"选择录制区域");
    ASSERT_NE(chooser, nullptr);
    ui::headless::MouseMove(100, 100);
    ui::headless::Click();
    Pump();
    EXPECT_FALSE(IsWindow(chooser));
    EXPECT_EQ(isRecording(), 1);
    ASSERT_TRUE(slot.WaitFor(
        [](const Frame& f) { return IsColour(f.At(240, 350), kRed) && IsColour(f.At(240, 10), 0x000000); },
        &picture));
    // Another key while it runs changes nothing.
    onKeyStart(L"Q", (81 << 16) | 83);
    EXPECT_EQ(isRecording(), 1);
    EXPECT_EQ(stopCapture(), 0);

    ui::headless::ResetInput();
    source.reset();
    DestroyWindow(renderPanel);
    unsetenv("DISPLAY");
}

TEST(ScreenCaptureModule, WithoutADisplayACaptureFailsCleanly) {
    unsetenv("DISPLAY");
    Module module(kBin / "SourceVSCap/Skendi.so");
    ASSERT_TRUE(module.Loaded());
    auto startCapture = module.Get<int (*)()>("StartCapture");
    auto fastCapture = module.Get<int (*)()>("FastCapture");
    auto isRecording = module.Get<int (*)()>("IsRecording");
    EXPECT_EQ(startCapture(), -1) << "no object yet";
    FrameCatcher slot;  // outlives the source, whose thread writes into it until released
    SourcePtr source(module.Get<ISourceModule* (*)()>("GetSourceVSCapInterface")());
    ASSERT_EQ(source->Connect(nullptr, &slot, 480, 360), 0);
    // The render panel that started them hears that no capture runs, so its buttons do not stay on.
    RegisterRecordingClass();
    const HWND renderPanel = MakeWindow();
    ASSERT_NE(source->CreatePanel(renderPanel), nullptr);
    Recorder::Get().Clear();
    EXPECT_EQ(startCapture(), -1);
    EXPECT_EQ(fastCapture(), -1);
    EXPECT_EQ(isRecording(), 0);
    Pump();
    EXPECT_EQ(Recorder::Get().Count(renderPanel, modules::WM_USER_SCREEN_CAPTURE_ENDED), 2);
    source.reset();
    DestroyWindow(renderPanel);
}

namespace {

struct Writer {
    explicit Writer(const Module& m)
        : initialize(m.Get<int (*)()>("VideoWriterInitialize")),
          unInitialize(m.Get<int (*)()>("VideoWriterUnInitialize")),
          setFileName(m.Get<int (*)(const wchar_t*)>("VideoWriterSetFileName")),
          setInputFormat(m.Get<int (*)(int, int)>("VideoWriterSetInputFormat")),
          setOutputFormat(m.Get<int (*)(int, int, int, int)>("VideoWriterSetOutputFormat")),
          setAudioInputFormat(m.Get<int (*)(int, int, int)>("VideoWriterSetAudioInputFormat")),
          open(m.Get<int (*)()>("VideoWriterOpen")),
          close(m.Get<int (*)()>("VideoWriterClose")),
          start(m.Get<int (*)()>("VideoWriterStart")),
          stop(m.Get<int (*)()>("VideoWriterStop")),
          pause(m.Get<int (*)()>("VideoWriterPause")),
          resume(m.Get<int (*)()>("VideoWriterResume")),
          putVideo(m.Get<int (*)(const unsigned char*, int)>("VideoWriterPutVideoData")),
          putAudio(m.Get<int (*)(const unsigned char*, int)>("VideoWriterPutAudioData")) {}
    int (*initialize)();
    int (*unInitialize)();
    int (*setFileName)(const wchar_t*);
    int (*setInputFormat)(int, int);
    int (*setOutputFormat)(int, int, int, int);
    int (*setAudioInputFormat)(int, int, int);
    int (*open)();
    int (*close)();
    int (*start)();
    int (*stop)();
    int (*pause)();
    int (*resume)();
    int (*putVideo)(const unsigned char*, int);
    int (*putAudio)(const unsigned char*, int);
};

// The clock driven for the length of a test.
struct DrivenClock {
    DrivenClock() { sys::Clock::SetDriven(1'700'000'000'000, 1000); }
    ~DrivenClock() { sys::Clock::SetReal(); }
};

// A 480 x 360 picture, bottom-up: the lower half black, the upper half white.
std::vector<unsigned char> UprightTestPicture() {
    std::vector<unsigned char> picture(480 * 360 * 3, 0);
    std::fill(picture.begin() + 480 * 180 * 3, picture.end(), 255);
    return picture;
}

}  // namespace

TEST(VideoWriterModule, PicturesGivenAt15FramesASecondEachBecomeAFrame) {
    DrivenClock clock;
    TempDir out;
    Module module(kBin / "Record/ScrivoDll.so");
    ASSERT_TRUE(module.Loaded());
    Writer w(module);
    ASSERT_EQ(w.initialize(), 0);
    const std::vector<unsigned char> picture = UprightTestPicture();
    EXPECT_EQ(w.putVideo(picture.data(), int(picture.size())), -1) << "nothing is open yet";
    const fs::path file = out / "Vexa_7.wmv";
    ASSERT_EQ(w.setFileName(Wide(file).c_str()), 0);
    ASSERT_EQ(w.setInputFormat(480, 360), 0);
    ASSERT_EQ(w.setOutputFormat(480, 360, 15, 1), 0);
    ASSERT_EQ(w.open(), 0);
    ASSERT_EQ(w.start(), 0);
    constexpr int kFrames = 30;
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_EQ(w.putVideo(picture.data(), int(picture.size())), 0) << i;
        if (i == kFrames / 2) {
            // While paused the pictures are taken and dropped, and the time does not count.
            ASSERT_EQ(w.pause(), 0);
            sys::Clock::Advance(500);
            EXPECT_EQ(w.putVideo(picture.data(), int(picture.size())), 0);
            ASSERT_EQ(w.resume(), 0);
        }
        sys::Clock::Advance(67);
    }
    EXPECT_EQ(w.putVideo(picture.data(), int(picture.size()) - 3), -1) << "a picture of the wrong length";
    ASSERT_EQ(w.stop(), 0);
    ASSERT_EQ(w.close(), 0);
    ASSERT_EQ(w.unInitialize(), 0);

    const auto back = testing_support::ReadMediaBack(file.string());
    ASSERT_TRUE(back.opened);
    EXPECT_EQ(back.container, "asf");
    const auto* video = back.First(AVMEDIA_TYPE_VIDEO);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->codec, AV_CODEC_ID_WMV2);
    EXPECT_EQ(video->width, 480);
    EXPECT_EQ(video->height, 360);
    EXPECT_EQ(video->decodedFrames, kFrames);
    ASSERT_EQ(video->packetMs.size(), std::size_t(kFrames));
    for (std::size_t i = 1; i < video->packetMs.size(); ++i) {
        EXPECT_NEAR(double(video->packetMs[i] - video->packetMs[0]), i * 1000.0 / 15, 1.0) << "frame " << i;
    }
    EXPECT_GT(video->firstTopLuma, 200) << "the picture is upright: white on top";
    EXPECT_LT(video->firstBottomLuma, 60);
    EXPECT_EQ(back.First(AVMEDIA_TYPE_AUDIO), nullptr) << "no sound format, no sound stream";
}

// The frame tick and the sound mix as the program drives them, on the driven clock: a picture every tick,
// a block of the mix whenever one is due (the sound may start late and both may stall). Whatever the tick's
// rate, the video and the sound each last as long as the time recorded, within a frame, and start together.
TEST(VideoWriterModule, TheFileLastsAsLongAsTheTimeRecordedAtAnyTickRate) {
    const struct {
        const char* name;
        int tickMs;
        int recordMs;
        int soundFromMs;  // when the mix's first block comes
        int stallAtMs;    // neither ticks nor sound for stallMs from here (0: no stall)
        int stallMs;
        bool catchUp;  // after the stall the mix delivers the blocks it owes at once, else they are lost
    } cases[] = {
        {"the program's 42 ms tick", 42, 10'400, 0, 0, 0, false},
        {"a tick at the output rate", 67, 4'000, 0, 0, 0, false},
        {"a fast tick", 20, 3'000, 0, 0, 0, false},
        {"the sound starts late", 42, 4'000, 400, 0, 0, false},
        {"a stall after which the mix catches up", 42, 5'000, 0, 2'000, 700, true},
        {"a stall that loses sound", 42, 5'000, 0, 2'000, 700, false},
    };
    constexpr int kRate = 48000;
    constexpr int kBlockSamples = 960;  // the mix's 20 ms blocks
    const std::vector<unsigned char> picture = UprightTestPicture();
    std::vector<unsigned char> block(kBlockSamples * 4);
    for (std::size_t i = 0; i < block.size(); i += 2) block[i + 1] = static_cast<unsigned char>((i / 2) % 64);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrivenClock clock;
        TempDir out;
        Module module(kBin / "Record/ScrivoDll.so");
        ASSERT_TRUE(module.Loaded());
        Writer w(module);
        ASSERT_EQ(w.initialize(), 0);
        const fs::path file = out / "timed.wmv";
        ASSERT_EQ(w.setFileName(Wide(file).c_str()), 0);
        ASSERT_EQ(w.setInputFormat(480, 360), 0);
        ASSERT_EQ(w.setOutputFormat(480, 360, 15, 1), 0);
        ASSERT_EQ(w.setAudioInputFormat(kRate, 2, 16), 0);
        ASSERT_EQ(w.open(), 0);
        ASSERT_EQ(w.start(), 0);
        int nextTick = 0;
        int nextBlockEnd = c.soundFromMs + kBlockSamples * 1000 / kRate;
        int ticks = 0;
        for (int now = 0; now < c.recordMs; ++now) {
            const bool stalled = c.stallMs > 0 && now >= c.stallAtMs && now < c.stallAtMs + c.stallMs;
            if (!stalled && now >= nextTick) {
                ASSERT_EQ(w.putVideo(picture.data(), int(picture.size())), 0) << now;
                ++ticks;
                nextTick = now + c.tickMs;
            }
            if (!stalled && !c.catchUp) {
                while (nextBlockEnd + kBlockSamples * 1000 / kRate <= now)
                    nextBlockEnd += kBlockSamples * 1000 / kRate;
            }
            while (!stalled && now >= nextBlockEnd) {
                ASSERT_EQ(w.putAudio(block.data(), int(block.size())), 0) << now;
                nextBlockEnd += kBlockSamples * 1000 / kRate;
            }
            sys::Clock::Advance(1);
        }
        ASSERT_EQ(w.stop(), 0);
        ASSERT_EQ(w.close(), 0);
        ASSERT_EQ(w.unInitialize(), 0);

        const auto back = testing_support::ReadMediaBack(file.string());
        ASSERT_TRUE(back.opened);
        const auto* video = back.First(AVMEDIA_TYPE_VIDEO);
        const auto* audio = back.First(AVMEDIA_TYPE_AUDIO);
        ASSERT_NE(video, nullptr);
        ASSERT_NE(audio, nullptr);
        ASSERT_FALSE(video->packetMs.empty());
        ASSERT_FALSE(audio->packetMs.empty());
        constexpr double kFrameMs = 1000.0 / 15;
        // Both from the first picture: the sound's first packet lies one codec frame earlier, the encoder's
        // priming, and its content starts with the picture.
        const double videoMs = video->endMs - double(video->packetMs.front());
        const double audioMs = audio->endMs - double(video->packetMs.front());
        EXPECT_NEAR(videoMs, c.recordMs, kFrameMs) << "video against the time recorded";
        EXPECT_NEAR(audioMs, c.recordMs, kFrameMs) << "sound against the time recorded";
        EXPECT_NEAR(videoMs, audioMs, kFrameMs) << "video against sound";
        // A frame for every output frame a picture came in, never more than the output rate allows.
        const double expectedFrames = std::min<double>(ticks, (c.recordMs - c.stallMs) / kFrameMs);
        EXPECT_NEAR(double(video->decodedFrames), expectedFrames, 2.0);
    }
}

// The sound mix's own format (44.1 kHz, blocks of 2048 frames) and the program's 42 ms tick, stopped at every
// point of an output frame: the sound lasts as long as the time recorded to within half a codec frame (the
// encoder's frame nearest the end), its last sound included, and the video to within a frame (the last
// picture lasts its frame). The encoder hands out a frame of sound only with the next one, so without the
// silence after the end the stream lost its last codec frame and ended up to 70 ms early.
TEST(VideoWriterModule, BothStreamsEndWithTheRecordingWhereverTheStopFalls) {
    constexpr int kRate = 44100;
    constexpr int kBlockSamples = 2048;
    constexpr double kBlockMs = kBlockSamples * 1000.0 / kRate;
    constexpr double kFrameMs = 1000.0 / 15;
    const std::vector<unsigned char> picture = UprightTestPicture();
    std::vector<unsigned char> block(kBlockSamples * 4);
    for (std::size_t i = 0; i < block.size(); i += 2) block[i + 1] = static_cast<unsigned char>((i / 2) % 64);
    for (int recordMs = 1000; recordMs < 1000 + 67; recordMs += 3) {
        SCOPED_TRACE("stopped after " + std::to_string(recordMs) + " ms");
        DrivenClock clock;
        TempDir out;
        Module module(kBin / "Record/ScrivoDll.so");
        ASSERT_TRUE(module.Loaded());
        Writer w(module);
        ASSERT_EQ(w.initialize(), 0);
        const fs::path file = out / "stopped.wmv";
        ASSERT_EQ(w.setFileName(Wide(file).c_str()), 0);
        ASSERT_EQ(w.setInputFormat(480, 360), 0);
        ASSERT_EQ(w.setOutputFormat(480, 360, 15, 1), 0);
        ASSERT_EQ(w.setAudioInputFormat(kRate, 2, 16), 0);
        ASSERT_EQ(w.open(), 0);
        ASSERT_EQ(w.start(), 0);
        double nextBlockEnd = kBlockMs;
        int nextTick = 20;
        for (int now = 0; now < recordMs; ++now) {
            if (now >= nextTick) {
                ASSERT_EQ(w.putVideo(picture.data(), int(picture.size())), 0) << now;
                nextTick += 42;
            }
            for (; now >= nextBlockEnd; nextBlockEnd += kBlockMs)
                ASSERT_EQ(w.putAudio(block.data(), int(block.size())), 0) << now;
            sys::Clock::Advance(1);
        }
        ASSERT_EQ(w.stop(), 0);
        ASSERT_EQ(w.close(), 0);
        ASSERT_EQ(w.unInitialize(), 0);

        const auto back = testing_support::ReadMediaBack(file.string());
        ASSERT_TRUE(back.opened);
        const auto* video = back.First(AVMEDIA_TYPE_VIDEO);
        const auto* audio = back.First(AVMEDIA_TYPE_AUDIO);
        ASSERT_TRUE(video != nullptr && audio != nullptr && !video->packetMs.empty());
        const double videoMs = video->endMs - double(video->packetMs.front());
        const double audioMs = audio->endMs - double(video->packetMs.front());
        EXPECT_NEAR(audioMs, recordMs, kBlockMs / 2 + 1) << "sound against the time recorded";
        EXPECT_GE(videoMs, recordMs - kFrameMs / 2 - 1) << "video against the time recorded";
        EXPECT_LE(videoMs, recordMs + kFrameMs + 1) << "video against the time recorded";
    }
}

TEST(VideoWriterModule, TheMixedSoundGoesIntoAWma2Stream) {
    DrivenClock clock;
    TempDir out;
    Module module(kBin / "Record/ScrivoDll.so");
    ASSERT_TRUE(module.Loaded());
    Writer w(module);
    ASSERT_EQ(w.initialize(), 0);
    for (const auto& [rate, channels, bits] :
         std::vector<std::tuple<int, int, int>>{{48000, 2, 8}, {48000, 6, 16}, {0, 2, 16}}) {
        EXPECT_EQ(w.setAudioInputFormat(rate, channels, bits), -1) << rate << "/" << channels << "/" << bits;
    }
    const fs::path file = out / "with-sound.wmv";
    ASSERT_EQ(w.setFileName(Wide(file).c_str()), 0);
    ASSERT_EQ(w.setInputFormat(480, 360), 0);
    ASSERT_EQ(w.setOutputFormat(480, 360, 15, 1), 0);
    ASSERT_EQ(w.setAudioInputFormat(48000, 2, 16), 0);
    ASSERT_EQ(w.open(), 0);
    ASSERT_EQ(w.start(), 0);
    const std::vector<unsigned char> picture = UprightTestPicture();
    // One second: 15 pictures and the sound mix's blocks of 13824 bytes (3456 stereo samples).
    std::vector<unsigned char> block(13824);
    for (std::size_t i = 0; i < block.size(); i += 2) block[i + 1] = static_cast<unsigned char>((i / 2) % 64);
    for (int i = 0; i < 15; ++i) {
        ASSERT_EQ(w.putVideo(picture.data(), int(picture.size())), 0);
        if (i < 14) {
            ASSERT_EQ(w.putAudio(block.data(), int(block.size())), 0);
        }
        sys::Clock::Advance(67);
    }
    ASSERT_EQ(w.close(), 0);

    const auto back = testing_support::ReadMediaBack(file.string());
    ASSERT_TRUE(back.opened);
    const auto* audio = back.First(AVMEDIA_TYPE_AUDIO);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->codec, AV_CODEC_ID_WMAV2);
    EXPECT_GT(audio->decodedFrames, 0);
    EXPECT_NEAR(double(audio->packetMs.back()), 1000.0, 120.0) << "about one second of sound";
    EXPECT_EQ(back.First(AVMEDIA_TYPE_VIDEO)->decodedFrames, 15);
}
