// The skinned statics: the coloured label's own text (the same text repaints nothing, an empty one shows the
// creation text again), the link's fallbacks from its link to the string of its control id to its caption
// (through a stand-in opener on PATH that records what it was given), the notify flag, the statics a link
// never recolours, and the marquee's steps against the driven clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "core/StringTable.h"
#include "platform/base/TextConv.h"
#include "platform/controls/Static.h"
#include "platform/mfc/CPaintDC.h"
#include "skin/ColorStatic.h"
#include "skin/StaticLink.h"
#include "skin/StaticScroll.h"
#include "tests/skin/SkinControlTestSupport.h"

using namespace skintest;
using uitest::Pump;

namespace {

class CCountingStatic : public CColorStatic {
public:
    int paints = 0;

protected:
    void OnPaint() override {
        ++paints;
        CColorStatic::OnPaint();
    }
};

using SkinStaticTest = SkinControlTest;

TEST_F(SkinStaticTest, ColorStaticDrawsItsOwnTextAndTheSameTextRepaintsNothing) {
    CCountingStatic label;
    ASSERT_TRUE(
        label.Create(L"Label", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 110, 30), &m_parentWnd, 70));
    label.SetTextColor(RGB(200, 0, 0)).SetBkColor(RGB(0, 0, 90));
    Pump();
    EXPECT_EQ(label.GetText(), CString(L"Label"));
    EXPECT_EQ(Pixel(label.m_hWnd, 99, 18), RGB(0, 0, 90));

    const int before = label.paints;
    label.SetWindowText(L"Label");
    Pump();
    EXPECT_EQ(label.paints, before);

    label.SetWindowText(L"Volume");
    Pump();
    EXPECT_GT(label.paints, before);
    EXPECT_EQ(label.GetText(), CString(L"Volume"));
    CString text;
    label.GetWindowText(text);
    EXPECT_EQ(text, CString(L"Label")) << "the window text keeps its creation value";

    label.SetWindowText(L"");
    label.Invalidate();
    Pump();
    EXPECT_EQ(label.GetText(), CString(L"Label")) << "an empty text shows the creation text again";
    label.DestroyWindow();
}

// A stand-in opener on PATH that writes its arguments into a FIFO the test reads (blocking until it ran).
class SkinLinkTest : public SkinControlTest {
protected:
    void SetUp() override {
        SkinControlTest::SetUp();
        const std::filesystem::path bin = m_folder / "bin";
        std::filesystem::create_directory(bin);
        m_fifo = (m_folder / "opened").string();
        ASSERT_EQ(::mkfifo(m_fifo.c_str(), 0600), 0);
        const std::string script = (bin / "xdg-open").string();
        {
            std::ofstream out(script);
            out << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << m_fifo << "'\n";
        }
        ::chmod(script.c_str(), 0700);
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        ::setenv("PATH", bin.c_str(), 1);
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
        m_oldCwd = cwd;
        ASSERT_EQ(::chdir(m_folder.path().c_str()), 0);
    }
    void TearDown() override {
        (void)::chdir(m_oldCwd.c_str());
        ::setenv("PATH", m_oldPath.c_str(), 1);
        SkinControlTest::TearDown();
    }
    std::string NextOpened() const {
        std::ifstream in(m_fifo);
        std::string line;
        std::getline(in, line);
        return line;
    }
    void MakeLink(CStaticLink& link, const wchar_t* caption, int id, DWORD type = SS_LEFT) {
        ASSERT_TRUE(
            link.Create(caption, WS_CHILD | WS_VISIBLE | type, CRect(10, 10, 160, 30), &m_parentWnd, id));
        Pump();
    }

    testing_support::TempDir m_folder;
    std::string m_fifo;
    std::string m_oldPath;
    std::string m_oldCwd;
};

TEST_F(SkinLinkTest, ALinkFallsBackToItsControlIdsStringThenToItsCaption) {
    // The string of id 512 names a file in the current folder: the opener is handed that file.
    const CString text = LoadResString(512);
    ASSERT_FALSE(text.IsEmpty());
    const std::string name = text::WideToUtf8(text.GetString());
    std::ofstream(m_folder / name) << "x";

    CStaticLink byString(L"javascript:alert(1)");
    MakeLink(byString, L"https://example.org/caption", 512);
    EXPECT_TRUE(byString.OpenLink());
    EXPECT_NE(NextOpened().find("file://"), std::string::npos);
    EXPECT_EQ(byString.GetLink(), text);
    byString.DestroyWindow();

    // No string for this id: the caption is opened, and becomes the link.
    CStaticLink byCaption(L"not a link");
    MakeLink(byCaption, L"https://example.org/songs", 9);
    MoveTo(byCaption.m_hWnd, 5, 5);
    ui::headless::Click();
    Pump();
    EXPECT_EQ(NextOpened(), "https://example.org/songs");
    EXPECT_EQ(byCaption.GetLink(), CString(L"https://example.org/songs"));

    // Nothing opens: FALSE (and a beep).
    CStaticLink none;
    MakeLink(none, L"plain words", 9);
    EXPECT_FALSE(none.OpenLink());
    none.m_openOnClick = FALSE;
    EXPECT_FALSE(none.OpenLink());
    for (CStaticLink* link : {&byCaption, &none}) link->DestroyWindow();
}

TEST_F(SkinLinkTest, TheNotifyFlagPostsToTheParentInsteadOfOpening) {
    CStaticLink link(L"https://example.org/login");
    link.m_notifyParent = TRUE;
    MakeLink(link, L"Log in", 9);
    MoveTo(link.m_hWnd, 5, 5);
    ui::headless::Click();
    Pump();
    EXPECT_EQ(uitest::Recorder::Get().Count(m_parent, 3011), 1);
    EXPECT_EQ(WM_USER_LINK_CLICKED, 3011u);
    EXPECT_EQ(link.GetLink(), CString(L"https://example.org/login"));
    link.DestroyWindow();
}

TEST_F(SkinLinkTest, OnlyTextStaticsTakeTheLinkColours) {
    struct Case {
        DWORD type;
        bool recoloured;
    };
    const Case cases[] = {{SS_LEFT, true}, {SS_CENTER, true}, {SS_RIGHT, true}, {SS_ICON, false}};
    for (const Case& c : cases) {
        CStaticLink link(L"https://example.org/");
        MakeLink(link, L"Link", 9, c.type);
        Canvas canvas(10, 10, 0);
        canvas.dc.SetTextColor(RGB(1, 2, 3));
        const HBRUSH brush = link.CtlColor(&canvas.dc);
        EXPECT_EQ(brush != nullptr, c.recoloured) << c.type;
        EXPECT_EQ(canvas.dc.GetTextColor(), c.recoloured ? COLORREF{0xFF0000} : RGB(1, 2, 3)) << c.type;
        link.DestroyWindow();
    }
}

class SkinMarqueeTest : public SkinControlTest {
protected:
    void MakeMarquee(int width, int mode) {
        ASSERT_TRUE(m_marquee.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, 20), &m_parentWnd, 80));
        m_marquee.SetScrollMode(mode);
        m_marquee.SetInterval(kInterval);
    }
    void TearDown() override {
        m_marquee.DestroyWindow();
        SkinControlTest::TearDown();
    }
    // Lets the timer run once per interval.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            sys::Clock::Advance(kInterval);
            Pump();
        }
    }

    static constexpr int kInterval = 60;
    CStaticScroll m_marquee;
};

TEST_F(SkinMarqueeTest, ATextThatFitsNeverMoves) {
    for (int mode : {0, 1}) {
        MakeMarquee(300, mode);
        m_marquee.SetText(L"短");
        m_marquee.StartScroll();
        Steps(80);
        EXPECT_FALSE(m_marquee.IsWide());
        EXPECT_EQ(m_marquee.GetOffset(), 0) << "mode " << mode;
        m_marquee.DestroyWindow();
    }
}

TEST_F(SkinMarqueeTest, BackAndForthWaitsAFullPauseFirstAndTheSameTextKeepsItsPlace) {
    MakeMarquee(40, 1);
    m_marquee.SetText(L"A title much wider than forty pixels");
    ASSERT_TRUE(m_marquee.IsWide());
    m_marquee.StartScroll();
    Steps(1800 / kInterval);
    EXPECT_EQ(m_marquee.GetOffset(), 0) << "still waiting at 1800 ms";
    Steps(1);
    EXPECT_EQ(m_marquee.GetOffset(), -1);
    Steps(5);
    EXPECT_EQ(m_marquee.GetOffset(), -6);

    m_marquee.SetText(L"A title much wider than forty pixels");
    Steps(1);
    EXPECT_EQ(m_marquee.GetOffset(), -7) << "the same text keeps scrolling from where it was";
    m_marquee.SetText(L"Another title wider than forty pixels");
    EXPECT_EQ(m_marquee.GetOffset(), 0);
}

TEST_F(SkinMarqueeTest, ContinuousScrollingReentersFromTheRight) {
    MakeMarquee(40, 0);
    m_marquee.SetText(L"A title much wider than forty pixels");
    m_marquee.StartScroll();
    const int width = m_marquee.GetTextWidth();
    Steps(width);
    EXPECT_EQ(m_marquee.GetOffset(), -width);
    Steps(1);
    EXPECT_EQ(m_marquee.GetOffset(), 40) << "gone out on the left: back in from the right";
    Steps(39);
    EXPECT_EQ(m_marquee.GetOffset(), 1);
    Steps(1);
    EXPECT_EQ(m_marquee.GetOffset(), 0);
}

}  // namespace
