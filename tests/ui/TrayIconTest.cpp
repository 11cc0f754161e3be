// Tray icons: adding, changing and removing by window and id, balloons, the callback message a click makes,
// icons of dead windows, a backend that refuses to show an icon, and the picture the notification area
// shows for an icon (saved as a PNG for review).
#include "platform/ui/TrayIcon.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <filesystem>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icons.h"
#include "platform/image/ImageEncoder.h"
#include "tests/common/BuildPaths.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

constexpr UINT kCallback = WM_USER + 1;
// These two handles are plain numbers cast to HICON, not icons made through gdi. The tests that
// use them only compare the handle that was passed in with the one the tray reports.
const HICON kIcon = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0x1C0));
const HICON kOtherIcon = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0x1C1));

// Gives each test one live window as the owner of its icons. The list of icons outlasts a single
// test, so the teardown has to empty it.
class TrayIconTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_window = MakeWindow();
    }
    void TearDown() override {
        // Comes first, so that a backend installed by a test, such as the refusing one, is gone
        // before the remaining icons are deleted and before the next test.
        ui::SetTrayBackend(nullptr);
        // Tests may leave icons behind; the click test ends with ids 5 and 9 still added. They are
        // deleted by window and id before the base teardown runs.
        for (const ui::TrayIconState& icon : ui::TrayIcons()) {
            NOTIFYICONDATA data;
            data.hWnd = icon.window;
            data.uID = icon.id;
            Shell_NotifyIcon(NIM_DELETE, &data);
        }
        UiTest::TearDown();
    }
    // Fills in the tip, icon and callback message whatever the flags say. A test can therefore
    // pass a field without its flag and show that the field is not used.
    NOTIFYICONDATA Data(UINT flags) const {
        NOTIFYICONDATA data;
        data.hWnd = m_window;
        data.uID = 5;
        data.uFlags = flags;
        data.uCallbackMessage = kCallback;
        data.hIcon = kIcon;
        std::wcscpy(data.szTip, L"Camera");
        return data;
    }
    HWND m_window = nullptr;
};

TEST_F(TrayIconTest, AddModifyDeleteAndTheirFailures) {
    NOTIFYICONDATA data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &data)) << "nothing to change yet";
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data)) << "the icon exists";
    auto icons = ui::TrayIcons();
    ASSERT_EQ(icons.size(), 1u);
    // All three flags were given at the add, so all three fields must have arrived.
    EXPECT_EQ(icons[0].icon, kIcon);
    EXPECT_EQ(icons[0].tip, L"Camera");
    EXPECT_EQ(icons[0].callbackMessage, kCallback);

    // Only the fields the flags name change; a balloon comes and goes with NIF_INFO.
    NOTIFYICONDATA change = Data(NIF_ICON | NIF_INFO);
    change.hIcon = kOtherIcon;
    // NIF_TIP is not among the flags of this change, so this text must not replace "Camera".
    std::wcscpy(change.szTip, L"ignored");
    std::wcscpy(change.szInfoTitle, L"Note");
    std::wcscpy(change.szInfo, L"Recording saved");
    change.dwInfoFlags = NIIF_WARNING;
    change.uTimeout = 3;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &change));
    // Fetched again, because the list taken before the change is a separate copy.
    icons = ui::TrayIcons();
    EXPECT_EQ(icons[0].icon, kOtherIcon);
    EXPECT_EQ(icons[0].tip, L"Camera");
    EXPECT_EQ(icons[0].balloonTitle, L"Note");
    EXPECT_EQ(icons[0].balloonText, L"Recording saved");
    EXPECT_EQ(icons[0].balloonFlags, NIIF_WARNING);
    // NIF_INFO is still set, so the empty text is itself the change: it takes the balloon away.
    change.szInfo[0] = L'\0';
    change.szInfoTitle[0] = L'\0';
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &change));
    EXPECT_TRUE(ui::TrayIcons()[0].balloonText.empty());

    // A tip without its terminator is cut to its array.
    std::wmemset(change.szTip, L'x', 128);
    // Replaces the earlier flags, so this call changes the tip alone. All 128 characters were
    // overwritten, leaving no terminator to stop at, and the expected length is therefore exactly
    // 128.
    change.uFlags = NIF_TIP;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &change));
    EXPECT_EQ(ui::TrayIcons()[0].tip.size(), 128u);

    ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &data));
    // The first delete removed the entry for this window and id, so the same request now finds
    // nothing.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_TRUE(ui::TrayIcons().empty());

    NOTIFYICONDATA orphan = Data(NIF_ICON);
    orphan.hWnd = reinterpret_cast<HWND>(0x7777);
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &orphan));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, nullptr));
}

TEST_F(TrayIconTest, AClickPostsTheCallbackMessageWithTheIdAndTheMouseMessage) {
    NOTIFYICONDATA data = Data(NIF_MESSAGE | NIF_ICON);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    ASSERT_TRUE(ui::NotifyTrayIcon(m_window, 5, WM_RBUTTONUP));
    EXPECT_FALSE(ui::NotifyTrayIcon(m_window, 6, WM_RBUTTONUP)) << "no such icon";
    // The click is posted, not sent, so the window procedure sees it only once the queue is
    // pumped.
    Pump();
    const auto calls = Recorder::Get().Calls();
    int seen = 0;
    for (const Call& call : calls) {
        // The recorder also holds other messages the window received, so these are skipped.
        if (call.message != kCallback) continue;
        ++seen;
        EXPECT_EQ(call.hwnd, m_window);
        EXPECT_EQ(call.wParam, 5u);
        EXPECT_EQ(call.lParam, static_cast<LPARAM>(WM_RBUTTONUP));
    }
    // Exactly one: the refused click on id 6 must not have posted anything either.
    EXPECT_EQ(seen, 1);

    // The structure still carries kCallback; only the missing NIF_MESSAGE makes the click below
    // fail.
    NOTIFYICONDATA silent = Data(NIF_ICON);
    silent.uID = 9;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &silent));
    EXPECT_FALSE(ui::NotifyTrayIcon(m_window, 9, WM_LBUTTONDBLCLK)) << "added without NIF_MESSAGE";
}

TEST_F(TrayIconTest, IconsOfDeadWindowsDisappear) {
    HWND doomed = MakeWindow();
    NOTIFYICONDATA data = Data(NIF_ICON);
    data.hWnd = doomed;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    DestroyWindow(doomed);
    // No NIM_DELETE was issued; destroying the owner is enough.
    EXPECT_TRUE(ui::TrayIcons().empty());
}

struct RefusingBackend : ui::TrayBackend {
    bool Show(const ui::TrayIconState&) override { return false; }
    void Remove(HWND, UINT) override {}
};

TEST_F(TrayIconTest, AnIconTheDesktopCannotShowIsNotKept) {
    ui::SetTrayBackend(std::make_unique<RefusingBackend>());
    NOTIFYICONDATA data = Data(NIF_ICON);
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_TRUE(ui::TrayIcons().empty());
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &data)) << "so a later add is an add again";
}

// A round red badge with a white dot, on a transparent ground: what a program puts in the tray.
HICON MakeBadgeIcon(int size) {
    std::vector<std::uint8_t> keep(static_cast<std::size_t>(size * size));
    std::vector<std::uint32_t> colours(keep.size());
    // Distances are measured between pixel centres. For size 24 both centre and radius are 11.5:
    // corner (0, 0) lies about 16.3 away and is outside, while the white dot reaches to about 3.8.
    const double centre = (size - 1) / 2.0, radius = size / 2.0 - 0.5;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * size + x);
            const double d = std::hypot(x - centre, y - centre);
            // A 1 keeps what lies behind the icon. It is paired with colour 0 below, so that the
            // panel shows through unchanged.
            keep[i] = d > radius ? 1 : 0;
            colours[i] = d > radius ? 0 : (d < radius / 3 ? 0xFFFFFFu : 0xD02020u);
        }
    }
    return gdi::CreateIconFromPlanes(size, size, keep.data(), colours.data(), true, POINT{0, 0});
}

TEST(TrayIconPictureTest, TheIconIsDrawnScaledOverThePanelColour) {
    constexpr int kSize = 24;
    // Converted to the pixel layout of the picture, with the top byte cleared because the
    // picture's pixels are compared with that byte at zero.
    const std::uint32_t panel = gdi::ColorToPixel(GetSysColor(COLOR_3DFACE)) & 0xFFFFFFu;
    const auto at = [](const std::vector<std::uint32_t>& picture, int x, int y) {
        return picture[static_cast<std::size_t>(y * kSize + x)];
    };

    // The badge at the tray's own size and scaled up from a small icon: red ring, white centre, panel in
    // the corners the AND plane keeps.
    for (int iconSize : {kSize, 16}) {
        SCOPED_TRACE(testing::Message() << "icon of " << iconSize);
        HICON badge = MakeBadgeIcon(iconSize);
        ASSERT_NE(badge, nullptr);
        const std::vector<std::uint32_t> picture = ui::TrayIconPicture(badge, kSize);
        ASSERT_EQ(picture.size(), static_cast<std::size_t>(kSize * kSize));
        EXPECT_EQ(at(picture, 0, 0), panel);
        EXPECT_EQ(at(picture, kSize - 1, kSize - 1), panel);
        EXPECT_EQ(at(picture, kSize / 2, kSize / 2), 0xFFFFFFu);
        // At size 24, (12, 2) lies about 9.5 from the centre, between the dot's 3.8 and the rim's
        // 11.5, so it is red. The point stays well inside the ring for the scaled icon too.
        EXPECT_EQ(at(picture, kSize / 2, 2), 0xD02020u);
        EXPECT_EQ(at(picture, 2, kSize / 2), 0xD02020u);
        if (iconSize == kSize) {
            const std::filesystem::path dir(testing_support::SkinRenderDir());
            std::filesystem::create_directories(dir);
            std::vector<std::uint32_t> opaque = picture;
            // The picture leaves the top byte at zero, which would read as fully transparent in a
            // BGRA image, so the copy to be saved is made opaque.
            for (std::uint32_t& p : opaque) p |= 0xFF000000u;
            EXPECT_TRUE(
                image::SavePng((dir / "tray-icon.png").string(),
                               image::ImageView::Bgra(reinterpret_cast<const std::uint8_t*>(opaque.data()),
                                                      kSize, kSize),
                               false)
                    .ok());
        }
        DestroyIcon(badge);
    }

    // An icon with its own alpha is blended over the panel.
    std::vector<std::uint32_t> half(static_cast<std::size_t>(kSize * kSize), 0x80FF0000u);
    HICON translucent = gdi::CreateIconFromPixels(kSize, kSize, half.data(), true, POINT{0, 0});
    ASSERT_NE(translucent, nullptr);
    const std::uint32_t blended = at(ui::TrayIconPicture(translucent, kSize), 5, 5);
    // Alpha 0x80 weighs the icon's red by 128/255 and the panel by 127/255. A panel red of 192
    // would give (32640 + 24384) / 255 = 223. The tolerance of 2 leaves room for different
    // rounding.
    const int expectedRed = (0xFF * 0x80 + static_cast<int>((panel >> 16) & 0xFF) * 0x7F) / 0xFF;
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), expectedRed, 2);
    // The icon has no blue, so only the panel's share remains.
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), static_cast<int>(panel & 0xFF) * 0x7F / 0xFF, 2);
    DestroyIcon(translucent);

    // No icon, or one that is gone: the panel alone.
    for (HICON none : {static_cast<HICON>(nullptr), translucent}) {
        // The second handle was destroyed just above, so it stands for an icon that is gone.
        const std::vector<std::uint32_t> picture = ui::TrayIconPicture(none, kSize);
        EXPECT_EQ(std::count(picture.begin(), picture.end(), panel), kSize * kSize);
    }
}

}  // namespace
