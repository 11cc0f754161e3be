// The scrolling link control on the driven clock: entries re-enter after a 10-pixel gap, a line pauses 3 s in
// the middle, the pointer holds the lines and leaving resumes them (or restarts an interrupted pause), only
// linked lines highlight and open, and only web addresses are handed to the desktop (a stand-in opener on
// PATH writes what it was given into a FIFO that the test polls).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/TextConv.h"
#include "platform/controls/CommonControls.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Mouse.h"
#include "skin/ScrollLink.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

constexpr COLORREF kHover = RGB(220, 0, 0);
constexpr COLORREF kLink = RGB(0, 0, 200);
constexpr COLORREF kBack = RGB(250, 250, 240);

class ScrollLinkTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        sys::Clock::SetDriven(1700000000000);
        (void)ui::RegisterStandardControls();
        ASSERT_TRUE(m_parent.CreateEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 100, 100, 260, 160,
                                      nullptr, nullptr));
    }
    void TearDown() override {
        m_link.reset();
        m_parent.DestroyWindow();
        ui::headless::ResetInput();
        uitest::UiTest::TearDown();
        sys::Clock::SetReal();
    }

    // A fresh control of the given height holding the entries (text, link).
    CScrollLink& Make(int height, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> entries) {
        if (m_link) m_link->DestroyWindow();
        m_link = std::make_unique<CScrollLink>();
        HWND hwnd =
            CreateWindowEx(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 10, 10, 200, height, m_parent.m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(50)), nullptr, nullptr);
        EXPECT_TRUE(m_link->SubclassWindow(hwnd));
        m_link->SetBkColor(kBack).SetLinkColor(kLink).SetHoverColor(kHover);
        for (const auto& [text, link] : entries) EXPECT_TRUE(m_link->AddTextFrame(text, link));
        return *m_link;
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            sys::Clock::Advance(CScrollLink::kStepMs);
            uitest::Pump();
        }
    }
    void Wait(DWORD ms) {
        sys::Clock::Advance(ms);
        uitest::Pump();
    }
    int Top(int entry, int copy = 0) const { return m_link->GetTextFrame(entry).lineTops.at(copy); }

    // Steps until the first line is wholly inside the text area and at least 20 pixels above the middle.
    void StepUntilShown() {
        const CRect area = m_link->GetTextArea();
        for (int i = 0; i < 400 && Top(0) + m_link->GetTextFrame(0).height > area.bottom - 4; ++i) Steps(1);
    }

    void PointAt(int entry) {
        const CTextFrame& f = m_link->GetTextFrame(entry);
        POINT p{m_link->GetTextArea().CenterPoint().x, Top(entry) + f.height / 2};
        m_link->ClientToScreen(&p);
        ui::headless::MouseMove(p.x, p.y);
        uitest::Pump();
        ui::headless::MouseMove(p.x + 1, p.y);
        uitest::Pump();
    }
    void PointAway() {
        ui::headless::MouseMove(100 + 250, 100 + 150);
        uitest::Pump();
    }

    int HoverPixels() const {
        int count = 0;
        const CRect area = m_link->GetTextArea();
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += m_link->GetCanvasPixel(x, y) == kHover ? 1 : 0;
        return count;
    }

    CWnd m_parent;
    std::unique_ptr<CScrollLink> m_link;
};

TEST_F(ScrollLinkTest, AnEntryReentersAfterATenPixelGapAndATallControlShowsTwoCopies) {
    CScrollLink& link = Make(100, {{L"Breaking news", L""}});
    ASSERT_TRUE(link.StartScroll(TRUE));
    const CRect area = link.GetTextArea();
    const int h = link.GetTextFrame(0).height;
    ASSERT_GT(h, 0);
    EXPECT_EQ(Top(0), area.bottom) << "the first line starts just below the visible area";
    int steps = 0;
    while (link.GetLines().size() < 2 && steps < 200) {
        Steps(1);
        ++steps;
    }
    ASSERT_EQ(link.GetLines().size(), 2u);
    EXPECT_EQ(link.GetLines()[1], 0);
    EXPECT_EQ(Top(0, 0) + h + 10, area.bottom - 1) << "the copy enters once the gap is wider than 10 pixels";
    EXPECT_EQ(Top(0, 1), area.bottom);
    EXPECT_EQ(steps, area.bottom - Top(0, 0));
}

TEST_F(ScrollLinkTest, ALineHoldsThreeSecondsWhenItReachesTheMiddle) {
    CScrollLink& link = Make(100, {{L"Middle", L""}});
    ASSERT_TRUE(link.StartScroll(TRUE));
    const int areaHeight = link.GetTextArea().Height();
    const int h = link.GetTextFrame(0).height;
    int before = Top(0);
    for (int i = 0; i < 200 && !link.IsCentrePaused(); ++i) {
        before = Top(0);
        Steps(1);
    }
    ASSERT_TRUE(link.IsCentrePaused());
    EXPECT_EQ((areaHeight - h) / 2, before - h / 2 + 3);
    if (areaHeight % 2 == 0 && h % 2 == 0) {
        EXPECT_EQ(before, areaHeight / 2 - 3);
    }
    const int held = Top(0);
    EXPECT_EQ(held, before - 1) << "the step that starts the pause still moves";
    Wait(1500);
    Wait(1499);
    EXPECT_EQ(Top(0), held);
    EXPECT_TRUE(link.IsCentrePaused());
    Wait(1);
    EXPECT_FALSE(link.IsCentrePaused()) << "two pause ticks, 3000 ms";
    EXPECT_EQ(Top(0), held);
    Steps(1);
    EXPECT_EQ(Top(0), held - 1);
}

TEST_F(ScrollLinkTest, ThePointerHoldsTheLinesAndLeavingResumesOrRestartsThePause) {
    CScrollLink& link = Make(100, {{L"Linked entry", L"https://example.com/a"}});
    ASSERT_TRUE(link.StartScroll(TRUE));
    StepUntilShown();
    ASSERT_FALSE(link.IsCentrePaused());
    PointAt(0);
    ASSERT_TRUE(link.IsHovering());
    EXPECT_EQ(link.GetHotEntry(), 0);
    EXPECT_GT(HoverPixels(), 0) << "a linked line under the pointer is drawn in the hover colour";
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    const int held = Top(0);
    Wait(5000);
    EXPECT_EQ(Top(0), held) << "nothing moves while the pointer is over a line";
    {
        const std::filesystem::path dir(testing_support::SkinRenderDir());
        std::filesystem::create_directories(dir);
        link.Invalidate(FALSE);
        uitest::Pump();
        EXPECT_TRUE(ui::headless::SaveWindowPng(link.m_hWnd, (dir / "ScrollLinks.png").string()));
    }
    PointAway();
    EXPECT_FALSE(link.IsHovering());
    Steps(1);
    EXPECT_EQ(Top(0), held - 1) << "leaving resumes at once";

    // Hovering during the middle pause, then leaving, restarts the whole pause.
    for (int i = 0; i < 200 && !link.IsCentrePaused(); ++i) Steps(1);
    ASSERT_TRUE(link.IsCentrePaused());
    Wait(1500);  // half the pause is over
    PointAt(0);
    ASSERT_TRUE(link.IsHovering());
    const int paused = Top(0);
    Wait(4000);
    PointAway();
    Wait(1500);
    Wait(1499);
    EXPECT_TRUE(link.IsCentrePaused()) << "the pause runs its full 3 s again";
    Wait(1);
    EXPECT_FALSE(link.IsCentrePaused());
    Steps(1);
    EXPECT_EQ(Top(0), paused - 1);
}

TEST_F(ScrollLinkTest, OnlyLinkedLinesHighlightAndOnlyWebAddressesOpen) {
    testing_support::TempDir folder;
    const std::filesystem::path bin = folder / "bin";
    std::filesystem::create_directory(bin);
    const std::string fifo = (folder / "opened").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        std::ofstream out(bin / "xdg-open");
        out << "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
            << fifo << "'\n";
    }
    ::chmod((bin / "xdg-open").c_str(), 0700);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", bin.c_str(), 1);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    const struct {
        const wchar_t* link;
        bool highlights;
    } cases[] = {
        {L"", false},
        {L"file:///etc/passwd", true},
        {L"javascript:alert(1)", true},
        {L"https://example.com/news?id=7", true},
    };
    for (const auto& c : cases) {
        CScrollLink& link = Make(100, {{L"An entry", c.link}});
        ASSERT_TRUE(link.StartScroll(TRUE));
        StepUntilShown();
        PointAt(0);
        ASSERT_TRUE(link.IsHovering());
        EXPECT_EQ(HoverPixels() > 0, c.highlights) << text::WideToUtf8(c.link);
        ui::headless::Click();
        uitest::Pump();
    }
    // Only the web address reached the opener, as its one argument.
    pollfd p{reader, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 20000), 1);
    std::string got;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, static_cast<std::size_t>(n));
            if (got.find("id=7\n") != std::string::npos) break;
        } else if (n == 0 || ::poll(&p, 1, 20000) != 1) {
            break;
        }
    }
    ::close(reader);
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(got, "1\nhttps://example.com/news?id=7\n");
}

TEST_F(ScrollLinkTest, StartScrollWithoutEntriesFailsAndStartsNothing) {
    CScrollLink& link = Make(100, {});
    EXPECT_FALSE(link.StartScroll(TRUE));
    EXPECT_FALSE(link.StartScroll(FALSE));
    Steps(10);
    EXPECT_EQ(link.GetCanvasPixel(5, 5), CLR_INVALID) << "no step ran";
}

TEST_F(ScrollLinkTest, ATwelvePixelControlKeepsScrolling) {
    // The text area is 8 pixels high, shorter than a line plus the gap: a line leaves before a gap opens
    // below it, and the next entry enters at once.
    CScrollLink& link = Make(12, {{L"One", L"https://example.com/1"}, {L"Two", L""}});
    ASSERT_TRUE(link.StartScroll(TRUE));
    bool sawSecond = false, sawFirstAgain = false;
    for (int i = 0; i < 400; ++i) {
        Steps(1);
        if (link.IsCentrePaused()) Wait(3000);
        ASSERT_FALSE(link.GetLines().empty()) << "step " << i;
        sawSecond = sawSecond || link.GetLines().back() == 1;
        sawFirstAgain = sawFirstAgain || (sawSecond && link.GetLines().back() == 0);
    }
    EXPECT_TRUE(sawSecond);
    EXPECT_TRUE(sawFirstAgain);
}

}  // namespace
