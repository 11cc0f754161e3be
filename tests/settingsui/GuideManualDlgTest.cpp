// The first-run guide over the default skin's three pages and over guide files written by the tests: the
// pages turn forward by the first hot spot, either hot spot closes the last page and the guide tells its
// closing once; clicks outside the hot spots and system commands change nothing; one page; a missing section;
// a guide without pages closes itself once the queued messages are handled; a missing or broken picture
// leaves the background with working hot spots; the page count is capped. Each default page is rendered and
// carries its words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "settingsui/GuideManualDlg.h"
#include "tests/common/BuildPaths.h"
#include "tests/skin/SkinUiFixture.h"

namespace fs = std::filesystem;

namespace {

// Where the default skin puts the hot spots.
const CPoint kNext(490, 323);
const CPoint kClose(536, 24);
constexpr int kGuideWidth = 560;
constexpr int kGuideHeight = 360;

std::string RenderPath(const std::string& name) {
    const fs::path dir(testing_support::SkinRenderDir());
    fs::create_directories(dir);
    return (dir / name).string();
}

// A guide page section with the two hot spots at the default skin's places.
std::string PageSection(int number, const std::string& picture) {
    return "[Path" + std::to_string(number) + "]\nPic=" + picture +
           "\nx=440\ny=306\nwidth=100\nHeight=34\nx2=522\ny2=10\nWidth2=28\nHeight2=28\n\n";
}

// Pixels of a dark ink (text on the page's light ground) inside a band of the guide's client area.
int DarkPixels(HWND guide, const CRect& band) {
    int dark = 0;
    for (int y = band.top; y < band.bottom; ++y)
        for (int x = band.left; x < band.right; ++x) {
            const COLORREF c = ui::headless::WindowPixel(guide, x, y);
            dark += GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11 < 100 * 110 ? 1 : 0;
        }
    return dark;
}

class GuideManualDlgTest : public skintest::SkinUiTest {
protected:
    void SetUp() override {
        skintest::SkinUiTest::SetUp();
        ui::headless::SetScreenSize(1024, 768);
    }
    void TearDown() override {
        CGuideManualDlg::Release();
        uitest::Pump();
        skintest::SkinUiTest::TearDown();
    }

    fs::path GuideFolder() const { return m_app.root() / "SkinFile/GuideRes"; }
    // Replaces the guide file: the default background keys and the given count and sections.
    void WriteGuideFile(const std::string& count, const std::string& sections) {
        std::ofstream(GuideFolder() / "Dialog.ini")
            << "[Background]\nMinWidth=560\nMinHeight=360\nBackground=GuideBackground.bmp\n\n[Count]"
               "\nPicCount="
            << count << "\n\n"
            << sections;
    }

    // Creates and shows the guide at (40, 30) as the main window does, and lets its queued messages run
    // unless asked not to.
    CGuideManualDlg& Show(bool pump = true) {
        CGuideManualDlg* guide = CGuideManualDlg::Instance();
        guide->SetPlacement(40, 30);
        guide->SetClosedHandler([this](BOOL keep) { closes.push_back(keep); });
        EXPECT_TRUE(guide->Create(IDD_GUIDE_MANUAL, nullptr));
        guide->ShowWindow(SW_SHOW);
        if (pump) uitest::Pump();
        return *guide;
    }
    static void ClickAt(CGuideManualDlg& guide, CPoint point) {
        guide.ClientToScreen(&point);
        ui::headless::MouseMove(point.x, point.y);
        ui::headless::Click();
        uitest::Pump();
    }

    std::vector<BOOL> closes;
};

TEST_F(GuideManualDlgTest, ThreePagesTurnByTheFirstHotSpotAndTheLastClosesOnce) {
    for (const CPoint last : {kNext, kClose}) {
        SCOPED_TRACE(last == kNext ? "closed by the first hot spot" : "closed by the second hot spot");
        closes.clear();
        CGuideManualDlg& guide = Show();
        ASSERT_EQ(guide.GetPageCount(), 3);
        CRect window;
        guide.GetWindowRect(&window);
        EXPECT_EQ(window, CRect(40, 30, 40 + kGuideWidth, 30 + kGuideHeight));
        EXPECT_EQ(::GetWindowLongPtr(guide.m_hWnd, GWL_EXSTYLE), static_cast<LONG_PTR>(WS_EX_TOOLWINDOW));
        for (int page = 0; page < 3; ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(guide.GetCurrentPage(), page);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(guide.GetPage(i)->current, i == page ? 1 : 0) << i;
            EXPECT_TRUE(guide.HasPicture());
            EXPECT_TRUE(::IsWindowVisible(guide.m_hWnd));
            if (last == kNext) {
                ASSERT_TRUE(ui::headless::SaveWindowPng(
                    guide.m_hWnd, RenderPath("GuidePage" + std::to_string(page + 1) + ".png")));
                // Each page says what it shows: a heading above its picture and a line below it.
                EXPECT_GT(DarkPixels(guide.m_hWnd, CRect(20, 12, 510, 54)), 150) << "no heading";
                EXPECT_GT(DarkPixels(guide.m_hWnd, CRect(16, 284, 436, 314)), 150) << "no line of text";
            }
            EXPECT_TRUE(closes.empty());
            ClickAt(guide, page < 2 ? kNext : last);
        }
        EXPECT_EQ(closes, std::vector<BOOL>{FALSE});
        EXPECT_FALSE(::IsWindowVisible(guide.m_hWnd));
        EXPECT_TRUE(guide.IsClosed());
        // The hidden guide tells nothing more.
        ::SendMessage(guide.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(kClose.x, kClose.y));
        EXPECT_EQ(closes.size(), 1u);
        CGuideManualDlg::Release();
    }
}

TEST_F(GuideManualDlgTest, ClicksOutsideTheHotSpotsAndSystemCommandsChangeNothing) {
    CGuideManualDlg& guide = Show();
    // The hot spots' right and bottom edges lie outside them.
    const CPoint outside[] = {
        {0, 0},    {439, 320}, {540, 320}, {490, 305}, {490, 340},
        {521, 24}, {550, 24},  {536, 38},  {280, 180}, {kGuideWidth - 1, kGuideHeight - 1}};
    for (const CPoint point : outside) {
        ClickAt(guide, point);
        EXPECT_EQ(guide.GetCurrentPage(), 0) << point.x << "," << point.y;
    }
    for (const UINT command : {SC_CLOSE, SC_MINIMIZE, SC_MOVE, SC_MAXIMIZE}) {
        guide.SendMessage(WM_SYSCOMMAND, command);
        EXPECT_TRUE(::IsWindowVisible(guide.m_hWnd)) << command;
        EXPECT_FALSE(guide.IsIconic()) << command;
    }
    EXPECT_TRUE(closes.empty());
    // The hand shows over a hot spot only.
    struct CursorCase {
        CPoint point;
        bool hand;
    };
    for (const CursorCase& c :
         {CursorCase{kNext, true}, CursorCase{kClose, true}, CursorCase{{280, 180}, false}}) {
        CPoint screen = c.point;
        guide.ClientToScreen(&screen);
        ui::headless::MouseMove(screen.x, screen.y);
        uitest::Pump();
        EXPECT_EQ(::GetCursor() == ::LoadCursor(nullptr, IDC_HAND), c.hand) << c.point.x << "," << c.point.y;
    }
    // The first page's second hot spot closes the guide at once.
    ClickAt(guide, CPoint(522, 10));
    EXPECT_EQ(closes, std::vector<BOOL>{FALSE});
    EXPECT_EQ(guide.GetCurrentPage(), 0);
}

TEST_F(GuideManualDlgTest, ASinglePageIsTheLastAndEitherHotSpotClosesIt) {
    for (const CPoint spot : {kNext, kClose}) {
        closes.clear();
        WriteGuideFile("1", PageSection(1, "Guide3.bmp"));
        CGuideManualDlg& guide = Show();
        ASSERT_EQ(guide.GetPageCount(), 1);
        ClickAt(guide, spot);
        EXPECT_EQ(closes, std::vector<BOOL>{FALSE}) << spot.x;
        CGuideManualDlg::Release();
    }
}

TEST_F(GuideManualDlgTest, AMissingSectionGivesAnEmptyPage) {
    WriteGuideFile("2", PageSection(2, "Guide2.jpg"));
    CGuideManualDlg& guide = Show();
    ASSERT_EQ(guide.GetPageCount(), 2);
    const GuidePage* first = guide.GetPage(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->picturePath, CString((GuideFolder().string() + "/").c_str()));
    EXPECT_EQ(CRect(first->x, first->y, first->width, first->height), CRect(0, 0, 0, 0));
    EXPECT_EQ(CRect(first->x2, first->y2, first->width2, first->height2), CRect(0, 0, 0, 0));
    EXPECT_FALSE(guide.HasPicture());
    // Empty hot spots match no click, not even at their own corner.
    for (const CPoint point : {CPoint(0, 0), kNext, kClose}) ClickAt(guide, point);
    EXPECT_EQ(guide.GetCurrentPage(), 0);
    EXPECT_TRUE(closes.empty());
    EXPECT_EQ(guide.GetPage(1)->x, 440);
}

TEST_F(GuideManualDlgTest, AGuideWithoutPagesClosesItselfOnceTheQueuedMessagesAreHandled) {
    struct Case {
        const char* name;
        std::string count;
    };
    for (const Case& c : {Case{"no pages", "0"}, Case{"a negative count", "-3"}, Case{"no count", ""}}) {
        SCOPED_TRACE(c.name);
        closes.clear();
        WriteGuideFile(c.count, PageSection(1, "Guide1.png"));
        CGuideManualDlg& guide = Show(false);
        EXPECT_EQ(guide.GetPageCount(), 0);
        // Not during its creation: the main window that made it goes on with its own set-up first.
        EXPECT_TRUE(closes.empty());
        uitest::Pump();
        EXPECT_EQ(closes, std::vector<BOOL>{FALSE});
        EXPECT_FALSE(::IsWindowVisible(guide.m_hWnd));
        CGuideManualDlg::Release();
    }
}

TEST_F(GuideManualDlgTest, AMissingOrBrokenPictureShowsTheBackgroundAndItsHotSpotsWork) {
    std::ofstream(GuideFolder() / "Broken.png") << "\x89PNG\r\n\x1a\n not really a picture";
    WriteGuideFile("3", PageSection(1, "NoSuchPicture.png") + PageSection(2, "Broken.png") +
                            PageSection(3, "Guide1.png"));
    CGuideManualDlg& guide = Show();
    const COLORREF background = ui::headless::WindowPixel(guide.m_hWnd, 280, 180);
    // The skin's light surface, not an unpainted window.
    EXPECT_GT(GetRValue(background), 200);
    EXPECT_GT(GetBValue(background), 200);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        EXPECT_FALSE(guide.HasPicture());
        // The background's gradient at the same height: no picture drawn over it.
        EXPECT_EQ(ui::headless::WindowPixel(guide.m_hWnd, 280, 180), background);
        ClickAt(guide, kNext);
    }
    EXPECT_EQ(guide.GetCurrentPage(), 2);
    EXPECT_TRUE(guide.HasPicture());
    // The picture's preview lies where the background was plain.
    EXPECT_NE(ui::headless::WindowPixel(guide.m_hWnd, 200, 180), background);
    ClickAt(guide, kClose);
    EXPECT_EQ(closes, std::vector<BOOL>{FALSE});
}

TEST_F(GuideManualDlgTest, ThePageCountIsCappedAtSixtyFour) {
    std::string sections;
    for (int i = 1; i <= 70; ++i) sections += PageSection(i, "Guide3.bmp");
    WriteGuideFile("70", sections);
    CGuideManualDlg& guide = Show();
    EXPECT_EQ(guide.GetPageCount(), CGuideManualDlg::kMaxPages);
    EXPECT_NE(guide.GetPage(63), nullptr);
    EXPECT_EQ(guide.GetPage(64), nullptr);
    for (int page = 0; page < 63; ++page) ClickAt(guide, kNext);
    EXPECT_EQ(guide.GetCurrentPage(), 63);
    EXPECT_TRUE(closes.empty());
    ClickAt(guide, kNext);
    EXPECT_EQ(closes, std::vector<BOOL>{FALSE});
}

}  // namespace
