// The tray icon as the main window uses it: the icon is added on the first call with an icon and changed on
// the next, removed once (a second removal does not reach the shell), and by the destructor; a failed add
// leaves no icon recorded, so the next call adds again; balloons set their texts and kind, and any later
// SetIcon takes them away; texts longer than their fields are cut; the callback messages for other icons or
// other mouse messages, or without a menu, are left to the caller; a right click shows the menu at the
// cursor with its first item as default, and a double click sends the first item's command.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/StringTable.h"
#include "platform/image/ImageEncoder.h"
#include "platform/mfc/CMenu.h"
#include "platform/mfc/CWnd.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TrayIcon.h"
#include "platform/ui/WindowGeometry.h"
#include "shell/TrayBalloon.h"
#include "shell/TrayIcon.h"
#include "tests/common/BuildPaths.h"
#include "tests/ui/UiTestSupport.h"

using uitest::Recorder;

namespace {

// The number does double duty: it is the tray icon's id in most tests, and in the id overload test
// it also names a string and an application icon. Changing it needs both resources under the new
// number.
constexpr UINT kTrayId = 5;
constexpr UINT kCallback = WM_USER + 1;
// This is the first item of the fixture's menu, so it is the command a double click must send and
// the item a right click must show as default.
constexpr UINT kShowCommand = 32771;
constexpr UINT kAboutCommand = 32772;
constexpr UINT kExitCommand = 32773;

// Gives a test a recorded window wrapped in a CWnd, a popup menu of three items and two icon
// handles. The CTrayIcon objects are locals of the test bodies, so their destructors run before
// TearDown, while the window still exists.
class TrayIconTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        m_window = uitest::MakeWindow();
        ASSERT_NE(m_window, nullptr);
        m_wnd.Attach(m_window);
        ASSERT_TRUE(m_menu.CreatePopupMenu());
        m_menu.AppendMenu(MF_STRING, kShowCommand, L"显示");
        m_menu.AppendMenu(MF_STRING, kAboutCommand, L"关于...");
        m_menu.AppendMenu(MF_STRING, kExitCommand, L"退出");
        m_icon = ::LoadIcon(nullptr, IDI_APPLICATION);
        m_otherIcon = ::LoadIcon(nullptr, IDI_INFORMATION);
    }
    void TearDown() override {
        m_menu.DestroyMenu();
        // The wrapper gives up the handle before the window is destroyed by hand, so m_wnd holds
        // no dead handle when the fixture itself is destructed.
        m_wnd.Detach();
        if (IsWindow(m_window)) DestroyWindow(m_window);
        ui::headless::ResetInput();
        uitest::UiTest::TearDown();
    }
    // The tray's record of this window's icon, or null.
    static const ui::TrayIconState* Find(const std::vector<ui::TrayIconState>& icons, HWND window) {
        // Matches on both window and id, since an icon is identified by the pair. The result
        // points into the caller's vector: after that vector is reassigned it must be looked up
        // again, and a call on a temporary is good for a null check alone.
        for (const auto& icon : icons)
            if (icon.window == window && icon.id == kTrayId) return &icon;
        return nullptr;
    }
    // Reads the recorder and returns the command ids in the order they arrived. Commands are
    // posted or sent to the window, so a test pumps first; otherwise a queued command would not be
    // in the list yet.
    std::vector<UINT> Commands() const {
        std::vector<UINT> ids;
        for (const uitest::Call& call : Recorder::Get().Calls())
            if (call.hwnd == m_window && call.message == WM_COMMAND) ids.push_back(LOWORD(call.wParam));
        return ids;
    }

    HWND m_window = nullptr;
    CWnd m_wnd;
    CMenu m_menu;
    HICON m_icon = nullptr;
    HICON m_otherIcon = nullptr;
};

TEST_F(TrayIconTest, AddsThenChangesThenRemovesOnceAndTheDestructorRemovesToo) {
    {
        // The inner block ends the tray's life inside the test, so the check after it sees what
        // the destructor did.
        CTrayIcon tray(kTrayId);
        tray.SetNotificationWnd(&m_wnd, kCallback);
        EXPECT_FALSE(tray.HasIcon());
        EXPECT_EQ(Find(ui::TrayIcons(), m_window), nullptr) << "nothing is shown after construction";

        ASSERT_TRUE(tray.SetIcon(m_icon, L"QOVI"));
        // This is a snapshot, not a live view. After the second SetIcon it is taken again and the
        // pointer is looked up anew, because the assignment invalidates the old one.
        auto icons = ui::TrayIcons();
        const ui::TrayIconState* shown = Find(icons, m_window);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->icon, m_icon);
        EXPECT_EQ(shown->tip, L"QOVI");
        EXPECT_EQ(shown->callbackMessage, kCallback);

        // The second call changes the icon in place (an add of an existing icon would fail); the tip stays.
        ASSERT_TRUE(tray.SetIcon(m_otherIcon, nullptr));
        icons = ui::TrayIcons();
        shown = Find(icons, m_window);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->icon, m_otherIcon);
        EXPECT_EQ(shown->tip, L"QOVI");

        EXPECT_TRUE(tray.SetIcon(nullptr, nullptr));
        EXPECT_FALSE(tray.HasIcon());
        EXPECT_EQ(Find(ui::TrayIcons(), m_window), nullptr);
        // A delete of a missing icon would fail: TRUE shows the shell was not asked again.
        EXPECT_TRUE(tray.SetIcon(0u));

        // Adds the icon once more so that the destructor has something to remove. Without this the
        // final check would pass even if the destructor did nothing.
        ASSERT_TRUE(tray.SetIcon(m_icon, nullptr));
        ASSERT_NE(Find(ui::TrayIcons(), m_window), nullptr);
    }
    EXPECT_EQ(Find(ui::TrayIcons(), m_window), nullptr) << "the destructor removes the icon";
}

TEST_F(TrayIconTest, TheIdOverloadTakesTheStringAndTheApplicationIconOfThatId) {
    // The id 629 differs from kTrayId on purpose: the tip starts as string 629 and must become
    // string 5 after SetIcon(5). Find accepts kTrayId alone, so this test takes the record by
    // position, after checking that there is exactly one.
    CTrayIcon tray(629);
    EXPECT_EQ(CString(tray.GetIconData().szTip), LoadResString(629)) << "the tip starts as the id's string";
    tray.SetNotificationWnd(&m_wnd, kCallback);
    ASSERT_TRUE(tray.SetIcon(kTrayId));
    const auto icons = ui::TrayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].icon, ::LoadIcon(nullptr, MAKEINTRESOURCEW(kTrayId)));
    EXPECT_NE(icons[0].icon, nullptr) << "the application icon 5 is a resource of the program";
    EXPECT_EQ(CString(icons[0].tip.c_str()), LoadResString(kTrayId));

    // The icon as the notification area shows it, kept for review; the balloon is the desktop's to draw.
    constexpr int kSize = 24;
    const std::vector<std::uint32_t> picture = ui::TrayIconPicture(icons[0].icon, kSize);
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(kSize * kSize));
    // A null icon yields the empty panel, which serves as the reference: a picture equal to it
    // would mean that nothing was drawn.
    const std::vector<std::uint32_t> panel = ui::TrayIconPicture(nullptr, kSize);
    EXPECT_NE(picture, panel) << "the icon is drawn over the panel";
    image::ImageView view;
    // The view borrows the pixels, so picture must live until SavePng returns. With 4 bytes a
    // pixel a row takes 24 * 4 = 96 bytes, with no padding between rows.
    view.pixels = reinterpret_cast<const std::uint8_t*>(picture.data());
    view.width = view.height = kSize;
    view.bytesPerPixel = 4;
    view.stride = kSize * 4;
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    const image::ImageStatus saved = image::SavePng((dir / "TrayIcon.png").string(), view, false);
    EXPECT_TRUE(saved.ok()) << saved.message;

    // Id 0 removes the icon, as a null handle does in the other overload.
    EXPECT_TRUE(tray.SetIcon(0u));
    EXPECT_TRUE(ui::TrayIcons().empty());
}

TEST_F(TrayIconTest, AFailedAddLeavesNoIconAndTheNextCallAddsAgain) {
    CTrayIcon tray(kTrayId);
    const HWND gone = uitest::MakeWindow();
    CWnd goneWnd;
    goneWnd.Attach(gone);
    // The window is alive when the tray is told about it and gone by the time of SetIcon, so it is
    // the add that fails and not the setup.
    tray.SetNotificationWnd(&goneWnd, kCallback);
    goneWnd.Detach();
    DestroyWindow(gone);
    EXPECT_FALSE(tray.SetIcon(m_icon, L"QOVI")) << "the shell refuses an icon of a window that is gone";
    EXPECT_FALSE(tray.HasIcon());

    tray.SetNotificationWnd(&m_wnd, kCallback);
    EXPECT_TRUE(tray.SetIcon(m_icon, nullptr)) << "an add, not a change of an icon that never was";
    EXPECT_TRUE(tray.HasIcon());
}

TEST_F(TrayIconTest, BalloonsCarryTheirKindAndAnyLaterSetIconTakesThemAway) {
    CTrayIcon tray(kTrayId);
    tray.SetNotificationWnd(&m_wnd, kCallback);
    ASSERT_TRUE(tray.SetIcon(m_icon, L"QOVI"));

    // The info argument selects the kind: TRUE must give NIIF_INFO and FALSE NIIF_WARNING. The
    // cases run on one icon without a SetIcon between them, so each balloon also has to replace
    // the one before it.
    const struct {
        const wchar_t* title;
        const wchar_t* text;
        BOOL info;
        DWORD flags;
    } cases[] = {
        {L"提示", L"反馈已发送", TRUE, NIIF_INFO},
        {L"提示", L"反馈发送失败", FALSE, NIIF_WARNING},
        {L"", L"", TRUE, NIIF_INFO},  // how the main window takes a balloon away after 3 s
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(tray.ShowBalloon(c.title, c.text, c.info)) << c.text;
        const auto icons = ui::TrayIcons();
        const ui::TrayIconState* shown = Find(icons, m_window);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->balloonTitle, c.title);
        EXPECT_EQ(shown->balloonText, c.text);
        EXPECT_EQ(shown->balloonFlags, c.flags) << c.text;
    }

    // The last case left an empty balloon, so a new one is shown first. Otherwise the check that
    // SetIcon clears the text would prove nothing.
    ASSERT_TRUE(tray.ShowBalloon(L"提示", L"反馈已发送", TRUE));
    ASSERT_TRUE(tray.SetIcon(m_otherIcon, nullptr));
    const auto icons = ui::TrayIcons();
    const ui::TrayIconState* shown = Find(icons, m_window);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->balloonText.empty()) << "changing the icon clears the balloon";
    EXPECT_EQ(shown->balloonTimeout, 3u);

    // A balloon on an icon that is not shown reaches nothing.
    ASSERT_TRUE(tray.SetIcon(nullptr, nullptr));
    EXPECT_FALSE(tray.ShowBalloon(L"提示", L"反馈已发送", TRUE));
}

TEST_F(TrayIconTest, TextsLongerThanTheirFieldsAreCutAndTerminated) {
    CTrayIcon tray(kTrayId);
    tray.SetNotificationWnd(&m_wnd, kCallback);
    // Each length exceeds its field: 300 against 128 characters for the tip, 100 against 64 for
    // the title and 400 against 256 for the text.
    const std::wstring tip(300, L'歌');
    const std::wstring title(100, L'T');
    const std::wstring text(400, L'x');
    ASSERT_TRUE(tray.SetIcon(m_icon, tip.c_str()));
    ASSERT_TRUE(tray.ShowBalloon(title.c_str(), text.c_str(), TRUE));
    const auto icons = ui::TrayIcons();
    const ui::TrayIconState* shown = Find(icons, m_window);
    ASSERT_NE(shown, nullptr);
    // One character of each field goes to the terminator, so 127, 63 and 255 characters remain.
    EXPECT_EQ(shown->tip, tip.substr(0, 127));
    EXPECT_EQ(shown->balloonTitle, title.substr(0, 63));
    EXPECT_EQ(shown->balloonText, text.substr(0, 255));
}

TEST_F(TrayIconTest, CallbacksForOtherIconsOrMessagesOrWithoutAMenuAreNotHandled) {
    CTrayIcon tray(kTrayId);
    tray.SetNotificationWnd(&m_wnd, kCallback);
    ASSERT_TRUE(tray.SetIcon(m_icon, L"QOVI"));
    EXPECT_EQ(tray.OnTrayNotification(kTrayId, WM_RBUTTONUP), 0) << "no menu yet";
    EXPECT_EQ(tray.OnTrayNotification(kTrayId, WM_LBUTTONDBLCLK), 0) << "no menu yet";
    EXPECT_FALSE(tray.SetMenu(nullptr));
    ASSERT_TRUE(tray.SetMenu(&m_menu));

    // The first two cases pair a wrong id with the two messages that are otherwise handled. The
    // other six pair the right id with messages the tray ignores, among them the press that
    // precedes a right-button release.
    const struct {
        WPARAM id;
        LPARAM message;
    } cases[] = {
        {kTrayId + 1, WM_RBUTTONUP}, {kTrayId + 1, WM_LBUTTONDBLCLK},
        {kTrayId, WM_LBUTTONUP},     {kTrayId, WM_LBUTTONDOWN},
        {kTrayId, WM_RBUTTONDOWN},   {kTrayId, WM_MOUSEMOVE},
        {kTrayId, WM_RBUTTONDBLCLK}, {kTrayId, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tray.OnTrayNotification(c.id, c.message), 0) << "id " << c.id << ", message " << c.message;
    // Delivers whatever may have been posted, so that the empty command list means that nothing
    // was sent and not that it is still queued.
    uitest::Pump();
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(ui::PopupWindowOf(m_menu.m_hMenu), nullptr);
}

TEST_F(TrayIconTest, ADoubleClickOnTheIconSendsTheFirstItemsCommand) {
    CTrayIcon tray(kTrayId);
    tray.SetNotificationWnd(&m_wnd, kCallback);
    ASSERT_TRUE(tray.SetMenu(&m_menu));
    ASSERT_TRUE(tray.SetIcon(m_icon, L"QOVI"));
    // The window forwards its callback message as the main window does.
    Recorder::Get().On(m_window, kCallback,
                       [&](HWND, WPARAM id, LPARAM message) { return tray.OnTrayNotification(id, message); });
    // Goes the whole way round: the notification reaches the window as kCallback, the handler
    // above passes it to the tray, and the tray's command comes back to the window.
    ASSERT_TRUE(ui::NotifyTrayIcon(m_window, kTrayId, WM_LBUTTONDBLCLK));
    uitest::Pump();
    EXPECT_EQ(Commands(), std::vector<UINT>{kShowCommand});
}

TEST_F(TrayIconTest, ARightClickShowsTheMenuAtTheCursorWithTheFirstItemAsDefault) {
    CTrayIcon tray(kTrayId);
    tray.SetNotificationWnd(&m_wnd, kCallback);
    ASSERT_TRUE(tray.SetMenu(&m_menu));
    ASSERT_TRUE(tray.SetIcon(m_icon, L"QOVI"));
    ui::headless::MouseMove(300, 200);

    // These are filled in while the menu is open and compared after it has closed, when its window
    // can no longer be asked.
    RECT popup{};
    UINT defaultItem = 0;
    HWND foreground = nullptr;
    // Runs inside the menu's own loop: look at it, then choose the last item.
    Recorder::Get().On(m_window, WM_USER + 50, [&](HWND, WPARAM, LPARAM) {
        const HWND window = ui::PopupWindowOf(m_menu.m_hMenu);
        EXPECT_NE(window, nullptr);
        GetWindowRect(window, &popup);
        // TRUE asks for the position instead of the command id, so the expected 0 means the first
        // item.
        defaultItem = GetMenuDefaultItem(m_menu.m_hMenu, TRUE, 0);
        foreground = GetForegroundWindow();
        const int height = popup.bottom - popup.top;
        // With three items of about equal height, five sixths of the way down is the middle of the
        // last one: in a menu 60 high, y = 50 lies within 40 to 60.
        ui::headless::MouseMove((popup.left + popup.right) / 2, popup.top + height * 5 / 6);
        ui::headless::Click();
        return 0;
    });
    // Must be queued before the notification: OnTrayNotification does not return until the menu
    // closes, and it is the menu's own loop that delivers this message and closes it.
    PostMessage(m_window, WM_USER + 50, 0, 0);
    // A result of 1 tells the window that the message was handled, against the 0 of the ignored
    // messages.
    EXPECT_EQ(tray.OnTrayNotification(kTrayId, WM_RBUTTONUP), 1);
    uitest::Pump();

    EXPECT_EQ(popup.right, 300) << "right-aligned at the cursor";
    EXPECT_EQ(popup.top, 200);
    EXPECT_EQ(defaultItem, 0u);
    EXPECT_EQ(foreground, m_window);
    EXPECT_EQ(Commands(), std::vector<UINT>{kExitCommand}) << "the chosen command reaches the window";
}

TEST_F(TrayIconTest, ASecondResultWithinThreeSecondsChangesTheBalloonButNotWhenItGoes) {
    // With a driven clock, time moves when the test advances it, so the 3 s limit can be checked
    // to the millisecond.
    sys::Clock::SetDriven(1'700'000'000'000);
    CTrayIcon tray(kTrayId);
    tray.SetNotificationWnd(&m_wnd, kCallback);
    ASSERT_TRUE(tray.SetIcon(m_icon, L"QOVI"));
    // The id of the running timer, or 0 when none runs. The test passes it to ShowTrayBalloon and
    // stores the result, and the timer handler stores what EndTrayBalloon returns, as the owning
    // window has to.
    UINT timer = 0;
    int fired = 0;
    // The window's timer handler, as the main window's.
    Recorder::Get().On(m_window, WM_TIMER, [&](HWND, WPARAM id, LPARAM) {
        if (id == kTrayBalloonTimer) {
            ++fired;
            timer = shell::EndTrayBalloon(tray, m_window);
        }
        return 0;
    });
    // A missing icon gets a text of its own, so it cannot be mistaken for an icon whose balloon is
    // empty.
    const auto balloon = [&]() {
        const auto icons = ui::TrayIcons();
        const ui::TrayIconState* shown = Find(icons, m_window);
        return shown != nullptr ? shown->balloonText : std::wstring(L"<no icon>");
    };
    // Advancing alone changes nothing the test can see: the due WM_TIMER reaches the handler when
    // messages are pumped.
    const auto wait = [](std::uint64_t ms) {
        sys::Clock::Advance(ms);
        uitest::Pump();
    };

    timer = shell::ShowTrayBalloon(tray, m_window, timer, L"提示", L"反馈已发送", TRUE);
    EXPECT_EQ(timer, kTrayBalloonTimer);
    wait(1000);
    // The non-zero timer tells the function that one is already running. The second result comes
    // at 1000 ms, the waits lead to 2999 and 3000, and the balloon goes at 3000; a restarted timer
    // would have kept it until 4000.
    timer = shell::ShowTrayBalloon(tray, m_window, timer, L"提示", L"反馈发送失败", FALSE);
    EXPECT_EQ(timer, kTrayBalloonTimer);
    EXPECT_EQ(balloon(), L"反馈发送失败") << "the text changes at once";
    wait(1999);
    EXPECT_EQ(balloon(), L"反馈发送失败");
    wait(1);
    EXPECT_EQ(balloon(), L"") << "3 s after the first result, not after the second";
    EXPECT_EQ(timer, 0u);
    // A timer left running would fire three more times in these 10 s, and fired would no longer be
    // 1.
    wait(10000);
    EXPECT_EQ(fired, 1) << "the timer ends with its balloon";

    // The next result arms it again.
    timer = shell::ShowTrayBalloon(tray, m_window, timer, L"提示", L"反馈已发送", TRUE);
    // The handler had set timer back to 0, so this balloon gets a new timer and its full 3 s.
    wait(3000);
    EXPECT_EQ(balloon(), L"");
    EXPECT_EQ(fired, 2);
    sys::Clock::SetReal();
}

}  // namespace
